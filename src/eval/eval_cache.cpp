// The evaluation cache and the entry point that answers from it. An entry
// holds the whole placement and the side to move, so a stored score is only
// ever given back for the very same position. The table is
// zero-initialised: an empty entry holds no kings, so no position matches it.
#include "eval_terms.h"

namespace {

// One cache line an entry. The placement is kept as the white men and the
// men of each piece code: the black men are the rest of the occupied
// squares. Evaluations stay far inside 16 bits (at most 16 men a side).
struct alignas(64) EvalCacheEntry {
    Bitboard sets[7];     // white men, then each piece code of both colours
    int16_t first;
    int16_t second;
    int16_t full;
    uint8_t known;
    uint8_t side;
};
static_assert(sizeof(EvalCacheEntry) == 64);
// Half a MiB: the cache is probed at random at nearly every node, so it must
// stay in the processor's second-level cache. Eight MiB answered 2 % more
// evaluations but made a long search a third slower, waiting on memory.
constexpr int EVAL_CACHE_SIZE = 1 << 13;
EvalCacheEntry eval_cache[HAS_EVAL_CACHE ? EVAL_CACHE_SIZE : 1];

EvalCacheEntry& eval_cache_entry(int32_t key) {
    return eval_cache[static_cast<uint32_t>(key) & (EVAL_CACHE_SIZE - 1)];
}

// Set i of the placement as an entry keeps it.
Bitboard placement_set(int i) {
    return i == 0 ? board.occupied[WHITE] : board.pieces[WHITE][i - 1] | board.pieces[BLACK][i - 1];
}

bool entry_matches(const EvalCacheEntry& e) {
    if (e.side != board.side) return false;
    for (int i = 0; i < 7; ++i)
        if (e.sets[i] != placement_set(i)) return false;
    return true;
}

EvalStages entry_stages(const EvalCacheEntry& e) { return {e.first, e.second, e.full, e.known}; }

void store_entry(EvalCacheEntry& e, const EvalStages& stages) {
    for (int i = 0; i < 7; ++i) e.sets[i] = placement_set(i);
    e.side = static_cast<uint8_t>(board.side);
    e.first = static_cast<int16_t>(stages.first);
    e.second = static_cast<int16_t>(stages.second);
    e.full = static_cast<int16_t>(stages.full);
    e.known = stages.known;
}

// The score a stored evaluation gives for this window, counted as the
// computation would count it; false when a stage it needs was not reached.
bool replay(const EvalStages& stages, int alpha, int beta, int& result) {
    if (stages.known == EvalStages::DRAWN) {
        result = 0;
        return true;
    }
    if (outside_window(stages.first, alpha, beta, FIRST_LAZY_MARGIN)) {
        ++lazy_eval_count;
        result = stages.first;
        return true;
    }
    if (stages.known < EvalStages::SECOND) return false;
    if (outside_window(stages.second, alpha, beta, SECOND_LAZY_MARGIN)) {
        ++lazy_eval_count;
        result = stages.second;
        return true;
    }
    if (stages.known < EvalStages::FULL) return false;
    result = stages.full;
    return true;
}

}  // namespace

// The search meets the same positions again and again (iterations, null
// moves, transpositions): a position already scored far enough for this
// window is answered from the cache.
int evaluate(int alpha, int beta) {
    if constexpr (!HAS_EVAL_CACHE) return evaluate_terms(alpha, beta);
    ++eval_count;
    EvalCacheEntry& entry = eval_cache_entry(board.hash);
    int result;
    if (entry_matches(entry) && replay(entry_stages(entry), alpha, beta, result)) return result;
    EvalStages stages;
    result = compute_evaluation(alpha, beta, stages);
    store_entry(entry, stages);
    return result;
}

int eval_tables_mib() {
    const size_t cache = HAS_EVAL_CACHE ? sizeof eval_cache : 0;
    const size_t pawns = HAS_PAWN_HASH ? sizeof pawn_hash_table : 0;
    return static_cast<int>((cache + pawns) >> 20);
}

void prefetch_eval_cache(int32_t key) {
    if constexpr (HAS_EVAL_CACHE) prefetch(&eval_cache_entry(key));
}
