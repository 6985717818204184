// The static evaluation: material and piece-square sums kept by the board,
// plus pawn, king, piece and mobility terms, each added to the score of the
// side that owns it. Lazy exits skip the costly terms when the score is far
// outside the caller's window.
#include "eval.h"

int eval_count;
int lazy_eval_count;

namespace {

constexpr int TEMPO = 5;
constexpr int LEAN_LAZY_MARGIN = 120;
// Enemy piece material above which a king is scored for safety.
constexpr int KING_SAFETY_MATERIAL = 1200;
constexpr int MINOR_PIECE_LIMIT = 400;
constexpr int BISHOP_PAIR = 50;
constexpr int ROOK_PAIR = -20;       // knightmate only
constexpr int COMMONER_PAIR = -10;   // knightmate only

// Closeness of a piece of code p on sq to the enemy king on e.
int tropism_to(int p, int sq, int e) {
    switch (p) {
        case KNIGHT: return closeness[sq][e];
        case BISHOP: return KNIGHTMATE ? closeness_bishop[sq][e] : closeness[sq][e] / 2;
        case ROOK: return KNIGHTMATE ? closeness_half[sq][e] : closeness[sq][e] / 2;
        case QUEEN: return KNIGHTMATE ? closeness_queen[sq][e] : closeness[sq][e] * 2;
        default: return 0;
    }
}

int score_for_side_to_move() {
    const int diff = side_score[WHITE] - side_score[BLACK];
    return board.side == WHITE ? diff : -diff;
}

// A side with no pawns and at most one minor piece is never scored as winning.
bool drawish_material() {
    for (int c = 0; c < 2; ++c) {
        if (board.pawn_mat[c] == 0 && board.piece_mat[c] < MINOR_PIECE_LIMIT &&
            side_score[c] > side_score[c ^ 1])
            return true;
    }
    return false;
}

void add_material_and_pawns() {
    for (int c = 0; c < 2; ++c)
        side_score[c] = board.pawn_mat[c] + board.piece_mat[c] + board.pst_sum[c];
    evaluate_pawns();
    for (int c = 0; c < 2; ++c) side_score[c] += pawn_structure[c];
}

void add_piece_group_adjustments() {
    for (int c = 0; c < 2; ++c) {
        if (board.bishop_count[c] > 1) material_adjust[c] += BISHOP_PAIR;
        if constexpr (KNIGHTMATE) {
            if (board.rook_count[c] > 1) material_adjust[c] += ROOK_PAIR;
            if (board.knight_count[c] > 1) material_adjust[c] += COMMONER_PAIR;
        }
    }
}

// Tropism, pawn-count adjustments and patterns of the pieces of colour c,
// each kind read from its square set (the terms are plain sums).
void add_piece_terms(int c) {
    const int e = board.king_square[c ^ 1];
    for (Bitboard b = board.pieces[c][KNIGHT]; b; b &= b - 1) {
        const int sq = lowest_square(b);
        if constexpr (!KNIGHTMATE && !LEAN)
            material_adjust[c] += knight_pawn_adjust[board.pawn_count[c]];
        tropism[c] += tropism_to(KNIGHT, sq, e);
        if constexpr (!KNIGHTMATE) side_score[c] -= trapped_knight_penalty(c, sq);
    }
    for (Bitboard b = board.pieces[c][BISHOP]; b; b &= b - 1) {
        const int sq = lowest_square(b);
        tropism[c] += tropism_to(BISHOP, sq, e);
        side_score[c] -= trapped_bishop_penalty(c, sq);
    }
    for (Bitboard b = board.pieces[c][ROOK]; b; b &= b - 1) {
        const int sq = lowest_square(b);
        if constexpr (!LEAN) material_adjust[c] += rook_pawn_adjust[board.pawn_count[c]];
        tropism[c] += tropism_to(ROOK, sq, e);
        if constexpr (!LEAN) tropism[c] += rook_file_bonus(c, sq);
        side_score[c] += open_file_bonus(c, sq);
    }
    for (Bitboard b = board.pieces[c][QUEEN]; b; b &= b - 1)
        tropism[c] += tropism_to(QUEEN, lowest_square(b), e);
}

void add_piece_terms() {
    add_piece_terms(WHITE);
    add_piece_terms(BLACK);
}

// Safety while the enemy can still attack, else centralisation.
void add_king_terms() {
    const int wk = board.king_square[WHITE], bk = board.king_square[BLACK];
    side_score[WHITE] += board.piece_mat[BLACK] > KING_SAFETY_MATERIAL ? king_safety_white(wk)
                                                                       : king_endgame_table[wk];
    side_score[BLACK] += board.piece_mat[WHITE] > KING_SAFETY_MATERIAL ? king_safety_black(bk)
                                                                       : king_endgame_table[bk];
}

void add_mobility() {
    evaluate_mobility();
    for (int c = 0; c < 2; ++c) side_score[c] += mobility[c];
}

int evaluate_lean(int alpha, int beta) {
    add_material_and_pawns();
    add_piece_terms();
    add_king_terms();
    if (drawish_material()) return 0;
    for (int c = 0; c < 2; ++c) side_score[c] += centre_pawn_bonus(c);
    early_patterns();
    side_score[board.side] += TEMPO;
    const int result = score_for_side_to_move();
    if (outside_window(result, alpha, beta, LEAN_LAZY_MARGIN)) {
        ++lazy_eval_count;
        return result;
    }
    add_mobility();
    for (int c = 0; c < 2; ++c) side_score[c] += unmoved_centre_penalty(c);
    late_patterns();
    return score_for_side_to_move();
}

// The pieces are read from the board's square sets and the pawn list is
// built only when the pawn table misses; the rearmost pawns are found
// before the first term that needs them. `stages` records the score at
// each lazy test, so that the evaluation cache can replay them.
int evaluate_full(int alpha, int beta, EvalStages& stages) {
    const bool pawns_stored = pawn_hash_hit();
    if (!pawns_stored) {
        list_pawns();
        find_rear_pawns();
    }
    add_material_and_pawns();
    if (drawish_material()) {
        stages.known = EvalStages::DRAWN;
        return 0;
    }
    add_piece_group_adjustments();
    int result = score_for_side_to_move();
    stages.first = result;
    stages.known = EvalStages::FIRST;
    if (outside_window(result, alpha, beta, FIRST_LAZY_MARGIN)) {
        ++lazy_eval_count;
        return result;
    }
    if (pawns_stored) find_rear_pawns();
    add_piece_terms();
    for (int c = 0; c < 2; ++c) side_score[c] += material_adjust[c];
    add_king_terms();
    early_patterns();
    side_score[board.side] += TEMPO;
    result = score_for_side_to_move();
    stages.second = result;
    stages.known = EvalStages::SECOND;
    if (outside_window(result, alpha, beta, SECOND_LAZY_MARGIN)) {
        ++lazy_eval_count;
        return result;
    }
    add_mobility();
    late_patterns();
    result = score_for_side_to_move();
    stages.full = result;
    stages.known = EvalStages::FULL;
    return result;
}

}  // namespace

int compute_evaluation(int alpha, int beta, EvalStages& stages) {
    clear_eval_terms();
    if constexpr (LEAN) {
        list_pawns();
        find_rear_pawns();
        return evaluate_lean(alpha, beta);
    }
    return evaluate_full(alpha, beta, stages);
}

int evaluate_terms(int alpha, int beta) {
    ++eval_count;
    EvalStages stages;
    return compute_evaluation(alpha, beta, stages);
}
