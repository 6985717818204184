// The evaluation cache and the entry point that answers from it. An entry
// holds the whole placement and the side to move, so a stored score is only
// ever given back for the very same position. The table is
// zero-initialised: an empty entry holds no kings, so no position matches it.
#include "eval.h"

namespace {

struct EvalCacheEntry {
    Bitboard sets[8];     // men of each colour, then each piece code of both
    EvalStages stages;
    uint8_t side;
};
constexpr int EVAL_CACHE_SIZE = 1 << 17;
EvalCacheEntry eval_cache[HAS_EVAL_CACHE ? EVAL_CACHE_SIZE : 1];

EvalCacheEntry& eval_cache_entry() {
    return eval_cache[static_cast<uint32_t>(board.hash) & (EVAL_CACHE_SIZE - 1)];
}

// Set i of the placement as an entry keeps it.
Bitboard placement_set(int i) {
    return i < 2 ? board.occupied[i] : board.pieces[WHITE][i - 2] | board.pieces[BLACK][i - 2];
}

bool entry_matches(const EvalCacheEntry& e) {
    if (e.side != board.side) return false;
    for (int i = 0; i < 8; ++i)
        if (e.sets[i] != placement_set(i)) return false;
    return true;
}

void store_entry(EvalCacheEntry& e, const EvalStages& stages) {
    for (int i = 0; i < 8; ++i) e.sets[i] = placement_set(i);
    e.side = static_cast<uint8_t>(board.side);
    e.stages = stages;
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
    EvalCacheEntry& entry = eval_cache_entry();
    int result;
    if (entry_matches(entry) && replay(entry.stages, alpha, beta, result)) return result;
    EvalStages stages;
    result = compute_evaluation(alpha, beta, stages);
    store_entry(entry, stages);
    return result;
}
