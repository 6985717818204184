// Transposition table: a power of two of slots, TT_SIZE at most (the
// default) and 2^16 at least, one entry each, no buckets, all zero at the
// start. The slot is the key's magnitude modulo the number of slots, so it
// gives at least the key's low 16 bits, and the top 16 bits that an entry
// keeps tell apart all the keys of one slot.
// Scores stay within +-INF_SCORE and depths within MAX_PLY. An entry takes
// 8 bytes (16 with the second key) and the table starts on a huge page:
// no entry straddles two cache lines.
#pragma once
#include <cstdint>
#include "../board/board.h"

inline constexpr int TT_EXACT = 0;
inline constexpr int TT_LOWER = 1;
inline constexpr int TT_UPPER = 2;
inline constexpr int TT_SIZE = 1 << 24;
inline constexpr int TT_MIN_SLOTS = 1 << 16;
struct alignas(HAS_LOCK_KEY ? 16 : 8) TTEntry {
#if defined(TARN_KNIGHTMATE)
    int32_t lock;     // second key, told apart from key by independent draws
#endif
    int16_t score;
    int8_t depth;     // 0 in an entry never stored
    uint8_t from;
    uint8_t to;
    uint8_t bound;
    int16_t check;    // the key's top 16 bits
};
static_assert(sizeof(TTEntry) == (HAS_LOCK_KEY ? 16 : 8));
inline int16_t tt_key_check(int32_t key) { return static_cast<int16_t>(key >> 16); }
// True when the entry in the slot of key belongs to that key.
inline bool tt_same_key(const TTEntry& e, int32_t key) { return e.check == tt_key_check(key); }
// The entry of a slot, to read (an unused slot reads as a zero entry) and
// to write. The reference holds until the next tt_write or tt_clear.
const TTEntry& tt_read(int slot);
TTEntry& tt_write(int slot);
// Starts fetching the memory of the slot.
void tt_prefetch(int slot);
// Every slot back to zero.
void tt_clear();
int tt_index(int32_t key);
// The table's size in MiB: the default (and largest), the smallest, and
// the one in force. tt_resize_mib empties the table and gives it the most
// slots that fit in mib MiB, within those bounds; it returns the new size.
inline constexpr int TT_MIB = static_cast<int>(TT_SIZE * sizeof(TTEntry) >> 20);
inline constexpr int TT_MIN_MIB = 1;
int tt_resize_mib(int mib);
int tt_size_mib();
// Probe of a non-PV node: narrows the window; returns 1 when the entry ends
// the node, with the score to return in score.
int tt_probe(int slot, int depth, int& alpha, int& beta, int& score);
// Store at the end of a node, unless a deeper result for the key is kept.
void tt_store(int slot, int depth, int alpha, int beta, int entry_alpha, Move best);
