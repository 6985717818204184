// The transposition table: one fixed array addressed by the position key.
#include "search.h"
#include "../eval/eval.h"

alignas(HUGE_PAGE_BYTES) TTEntry tt[HAS_TT ? TT_SIZE : 1];

namespace {
// Zero until first touched: the advice comes before any write.
[[maybe_unused]] const bool tt_on_huge_pages = advise_huge_pages(tt, sizeof tt);
}  // namespace

static_assert(TT_SIZE == 1 << 24, "the entries keep the key's top byte only");

int tt_index(int32_t key) {
    const int r = key % TT_SIZE;   // takes the key's sign
    return r < 0 ? -r : r;
}

namespace {

// The knightmate table also demands the second key before trusting a score.
inline bool same_position(const TTEntry& e) {
#if defined(TARN_KNIGHTMATE)
    return tt_same_key(e, board.hash) && e.lock == board.lock_key;
#else
    return tt_same_key(e, board.hash);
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
    if (tt_same_key(e, board.hash) && e.depth > depth) return;   // keep the deeper result
    e.check = tt_key_check(board.hash);
#if defined(TARN_KNIGHTMATE)
    e.lock = board.lock_key;
#endif
    e.depth = static_cast<int8_t>(depth);
    e.from = static_cast<uint8_t>(move_from(best));
    e.to = static_cast<uint8_t>(move_to(best));
    e.bound = static_cast<uint8_t>(alpha >= beta ? TT_LOWER : alpha > entry_alpha ? TT_EXACT : TT_UPPER);
    e.score = static_cast<int16_t>(alpha);
}

// The child's slot in each table the search will probe: the transposition
// table only when the child is searched full width.
void prefetch_position_entries(int in_quiesce) {
    if constexpr (HAS_TT) {
        if (!in_quiesce) prefetch(&tt[tt_index(board.hash)]);
    }
    if constexpr (HAS_EVAL_CACHE) prefetch(&eval_cache_entry());
    if constexpr (HAS_PAWN_HASH) prefetch(&pawn_hash_table[pawn_hash_slot(board.pawn_key)]);
}
