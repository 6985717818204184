// The transposition table: one fixed array addressed by the position key.
#include "search.h"

TTEntry tt[HAS_TT ? TT_SIZE : 1];

int tt_index(int32_t key) {
    const int r = key % TT_SIZE;   // takes the key's sign
    return r < 0 ? -r : r;
}

namespace {

// The knightmate table also demands the second key before trusting a score.
inline bool same_position(const TTEntry& e) {
#if defined(TARN_KNIGHTMATE)
    return e.key == board.hash && e.lock == board.lock_key;
#else
    return e.key == board.hash;
#endif
}

}  // namespace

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
