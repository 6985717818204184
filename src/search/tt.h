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
// The table: a power of two of slots (TT_SIZE at most, TT_MIN_SLOTS at
// least), all zero at first. Searches that share a table share its entries.
class TranspositionTable {
public:
    TranspositionTable();
    ~TranspositionTable();
    TranspositionTable(const TranspositionTable&) = delete;
    TranspositionTable& operator=(const TranspositionTable&) = delete;

    // The slot of a key.
    int index(int32_t key) const {
        return static_cast<int>(key_magnitude(key) & static_cast<uint32_t>(slots_ - 1));
    }
    // The entry of a slot, to read (an unused slot reads as a zero entry)
    // and to write. The reference holds until the next write or clear.
    const TTEntry& read(int slot) const;
    TTEntry& write(int slot);
    // Starts fetching the memory of the slot.
    void prefetch(int slot) const;
    // Every slot back to zero.
    void clear();
    // Empties the table and gives it the most slots that fit in mib MiB,
    // within the bounds; returns the new size in MiB.
    int resize_mib(int mib);
    int size_mib() const;

private:
    struct MapEntry;
    uint32_t home(int slot) const;
    MapEntry& find(int slot) const;
    void grow();

    TTEntry* whole_table_;
    MapEntry* map_;
    MapEntry* spare_;
    int slots_ = TT_SIZE;   // a power of two
    int map_bits_;
    int map_used_ = 0;
    bool in_whole_table_ = false;
};

// The table's size in MiB: the default (and largest) and the smallest.
inline constexpr int TT_MIB = static_cast<int>(TT_SIZE * sizeof(TTEntry) >> 20);
inline constexpr int TT_MIN_MIB = 1;
