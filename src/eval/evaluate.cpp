// The static evaluation: material and piece-square sums kept by the board,
// plus pawn, king, piece and mobility terms, each added to the score of the
// side that owns it. Lazy exits skip the costly terms when the score is far
// outside the caller's window.
#include "eval_terms.h"

namespace {

constexpr int TEMPO = 5;
constexpr int LEAN_LAZY_MARGIN = 120;
// Enemy piece material above which a king is scored for safety.
constexpr int KING_SAFETY_MATERIAL = 1200;
constexpr int MINOR_PIECE_LIMIT = 400;
constexpr int BISHOP_PAIR = 50;
constexpr int ROOK_PAIR = -20;       // knightmate only
constexpr int COMMONER_PAIR = -10;   // knightmate only

int score_for_side_to_move(const Board& board, EvalState& state) {
    const int diff = state.side_score[WHITE] - state.side_score[BLACK];
    return board.side == WHITE ? diff : -diff;
}

// A side with no pawns and at most one minor piece is never scored as winning.
bool drawish_material(const Board& board, EvalState& state) {
    if (board.pawn_mat[WHITE] != 0 && board.pawn_mat[BLACK] != 0) return false;
    for (int c = 0; c < 2; ++c) {
        if (board.pawn_mat[c] == 0 && board.piece_mat[c] < MINOR_PIECE_LIMIT &&
            state.side_score[c] > state.side_score[c ^ 1])
            return true;
    }
    return false;
}

void add_material_and_pawns(const Board& board, EvalState& state) {
    for (int c = 0; c < 2; ++c)
        state.side_score[c] = board.pawn_mat[c] + board.piece_mat[c] + board.pst_sum[c];
    evaluate_pawns(board, state);
    for (int c = 0; c < 2; ++c) state.side_score[c] += state.pawn_structure[c];
}

void add_piece_group_adjustments(const Board& board, EvalState& state) {
    for (int c = 0; c < 2; ++c) {
        if (board.bishop_count[c] > 1) state.material_adjust[c] += BISHOP_PAIR;
        if constexpr (KNIGHTMATE) {
            if (board.rook_count[c] > 1) state.material_adjust[c] += ROOK_PAIR;
            if (board.knight_count[c] > 1) state.material_adjust[c] += COMMONER_PAIR;
        }
    }
}

// Sum of the closeness to the enemy king on e of the pieces of code p in set.
int closeness_sum(int p, Bitboard set, int e) {
    const ClosenessRow& to_king = closeness_to_king(p, e);
    int sum = 0;
    for (; set; set &= set - 1) sum += to_king[lowest_square(set)];
    return sum;
}

// Penalties of the pieces in set that stand where they may be trapped:
// most evaluations have none there.
template <int (*penalty)(const Board&, int, int)>
int trap_sum(const Board& board, int c, Bitboard set, Bitboard traps) {
    int sum = 0;
    for (set &= traps; set; set &= set - 1) sum += penalty(board, c, lowest_square(set));
    return sum;
}

// Tropism, pawn-count adjustments and patterns of the pieces of colour c,
// each kind read from its square set (the terms are plain sums).
void add_piece_terms(const Board& board, EvalState& state, int c) {
    const int e = board.king_square[c ^ 1];
    const Bitboard knights = board.pieces[c][KNIGHT], bishops = board.pieces[c][BISHOP];
    const int pawns = board.pawn_count[c];
    int near = 0, adjust = 0, score = 0;
    near += closeness_sum(KNIGHT, knights, e);
    if constexpr (!KNIGHTMATE && !LEAN) adjust += count_squares(knights) * knight_pawn_adjust[pawns];
    near += closeness_sum(BISHOP, bishops, e);
    for (Bitboard b = board.pieces[c][ROOK]; b; b &= b - 1) {
        const int sq = lowest_square(b);
        near += closeness_to_king(ROOK, e)[sq];
        if constexpr (!LEAN) {
            adjust += rook_pawn_adjust[pawns];
            near += rook_file_bonus(board, c, sq);
        }
        score += open_file_bonus(board, c, sq);
    }
    near += closeness_sum(QUEEN, board.pieces[c][QUEEN], e);
    if constexpr (!KNIGHTMATE)
        score -= trap_sum<trapped_knight_penalty>(board, c, knights, KNIGHT_TRAP_SQUARES);
    score -= trap_sum<trapped_bishop_penalty>(board, c, bishops, BISHOP_TRAP_SQUARES);
    state.tropism[c] += near;
    state.material_adjust[c] += adjust;
    state.side_score[c] += score;
}

void add_piece_terms(const Board& board, EvalState& state) {
    for (int c = 0; c < 2; ++c) add_piece_terms(board, state, c);
}

// Safety while the enemy can still attack, else centralisation.
void add_king_terms(const Board& board, EvalState& state) {
    const int wk = board.king_square[WHITE], bk = board.king_square[BLACK];
    state.side_score[WHITE] += board.piece_mat[BLACK] > KING_SAFETY_MATERIAL ? king_safety_white(board, state, wk)
                                                                       : king_endgame_table[wk];
    state.side_score[BLACK] += board.piece_mat[WHITE] > KING_SAFETY_MATERIAL ? king_safety_black(board, state, bk)
                                                                       : king_endgame_table[bk];
}

void add_mobility(const Board& board, EvalState& state) {
    evaluate_mobility(board, state);
    for (int c = 0; c < 2; ++c) state.side_score[c] += state.mobility[c];
}

BIT_INSTRUCTION_CLONES
int evaluate_lean(const Board& board, EvalState& state, int alpha, int beta) {
    add_material_and_pawns(board, state);
    add_piece_terms(board, state);
    add_king_terms(board, state);
    if (drawish_material(board, state)) return 0;
    for (int c = 0; c < 2; ++c) state.side_score[c] += centre_pawn_bonus(board, c);
    early_patterns(board, state);
    state.side_score[board.side] += TEMPO;
    const int result = score_for_side_to_move(board, state);
    if (outside_window(result, alpha, beta, LEAN_LAZY_MARGIN)) {
        ++state.lazy_eval_count;
        return result;
    }
    add_mobility(board, state);
    for (int c = 0; c < 2; ++c) state.side_score[c] += unmoved_centre_penalty(board, c);
    late_patterns(board, state);
    return score_for_side_to_move(board, state);
}

// The men are read from the board's square sets.
BIT_INSTRUCTION_CLONES
int evaluate_full(const Board& board, EvalState& state, int alpha, int beta) {
    add_material_and_pawns(board, state);
    if (drawish_material(board, state)) return 0;
    add_piece_group_adjustments(board, state);
    int result = score_for_side_to_move(board, state);
    if (outside_window(result, alpha, beta, FIRST_LAZY_MARGIN)) {
        ++state.lazy_eval_count;
        return result;
    }
    add_piece_terms(board, state);
    for (int c = 0; c < 2; ++c) state.side_score[c] += state.material_adjust[c];
    add_king_terms(board, state);
    early_patterns(board, state);
    state.side_score[board.side] += TEMPO;
    result = score_for_side_to_move(board, state);
    if (outside_window(result, alpha, beta, SECOND_LAZY_MARGIN)) {
        ++state.lazy_eval_count;
        return result;
    }
    add_mobility(board, state);
    late_patterns(board, state);
    return score_for_side_to_move(board, state);
}

}  // namespace

int evaluate(const Position& position, EvalState& state, int alpha, int beta) {
    ++state.eval_count;
    clear_eval_terms(state);
    if constexpr (LEAN) return evaluate_lean(position.board, state, alpha, beta);
    return evaluate_full(position.board, state, alpha, beta);
}
