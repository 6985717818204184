// The transposition table: one fixed array addressed by the position key.
#include <cstring>
#include <cstdlib>
#include "search.h"

namespace {

// The table of the default size is static; another size chosen by the
// interface lives on the heap.
TTEntry default_table[HAS_TT ? TT_SIZE : 1];
TTEntry* heap_table = nullptr;
uint32_t tt_entries = HAS_TT ? TT_SIZE : 1;
uint32_t tt_mask = tt_entries - 1;

constexpr long long MIB = 1 << 20;


// The knightmate table also demands the second key before trusting a score.
inline bool same_position(const TTEntry& e) {
#if defined(TARN_KNIGHTMATE)
    return e.key == board.hash && e.lock == board.lock_key;
#else
    return e.key == board.hash;
#endif
}

}  // namespace

TTEntry* tt = default_table;

// The slot is the magnitude of the key modulo the table size, as the sign
// of a signed remainder would give it.
int tt_index(int32_t key) {
    const uint32_t magnitude = key < 0 ? 0u - static_cast<uint32_t>(key) : static_cast<uint32_t>(key);
    return static_cast<int>(magnitude & tt_mask);
}

bool resize_tt(int mib) {
    if constexpr (!HAS_TT) return false;
    // The largest power of two of entries that fits, at least one.
    uint32_t entries = 1;
    while (entries < (1u << 31) && 2LL * entries * static_cast<long long>(sizeof(TTEntry)) <= mib * MIB)
        entries *= 2;
    if (entries == tt_entries) {
        clear_tt();
        return true;
    }
    TTEntry* table = default_table;
    if (entries != TT_SIZE) {
        // Zeroed pages from the system: nothing is touched before use.
        table = static_cast<TTEntry*>(std::calloc(entries, sizeof(TTEntry)));
        if (!table) return false;
    }
    std::free(heap_table);
    heap_table = table == default_table ? nullptr : table;
    tt = table;
    tt_entries = entries;
    tt_mask = entries - 1;
    if (table == default_table) clear_tt();
    return true;
}

void clear_tt() { std::memset(static_cast<void*>(tt), 0, tt_entries * sizeof(TTEntry)); }

int tt_probe(int slot, int depth, int& alpha, int& beta, int& score) {
    const TTEntry& e = tt[slot];
    if (!same_position(e) || e.depth < depth) return 0;
    ++hash_tries;
    score = e.score;
    if (e.bound == TT_EXACT) {
        ++hash_cuts;
        return 1;
    }
    if (e.bound == TT_LOWER) {
        if (e.score > alpha) alpha = e.score;
    } else if (e.score < beta) {
        beta = e.score;
    }
    if (alpha >= beta) {
        ++hash_cuts;
        return 1;
    }
    return 0;
}

void tt_store(int slot, int depth, int alpha, int beta, int entry_alpha, Move best) {
    TTEntry& e = tt[slot];
    if (e.key == board.hash && e.depth > depth) return;   // keep the deeper result
    e.key = board.hash;
#if defined(TARN_KNIGHTMATE)
    e.lock = board.lock_key;
#endif
    e.depth = static_cast<int16_t>(depth);
    e.from = static_cast<uint8_t>(move_from(best));
    e.to = static_cast<uint8_t>(move_to(best));
    e.bound = static_cast<uint8_t>(alpha >= beta ? TT_LOWER : alpha > entry_alpha ? TT_EXACT : TT_UPPER);
    e.score = alpha;
}
