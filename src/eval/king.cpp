// King terms: closeness of pieces to the enemy king (tropism), the pawn
// shield and king safety.
#include <array>
#include <cstdint>
#include <initializer_list>
#include "eval_terms.h"

namespace {

constexpr int SAFETY_DIVISOR = 3225;
constexpr int SHUT_IN_ROOK = 25;
constexpr int CENTRE_OPEN_FILE = LEAN ? 10 : 20;
constexpr int UNMOVED_WING = 10;

// Shield score of one file by the row of the own and of the enemy rearmost
// pawn there (rows 0 and 7 stand for no pawn), kept as a table per colour.
constexpr int shield_file_score_white(int own, int enemy) {
    int score = own == 6 ? 0 : own == 5 ? -10 : own == NO_WHITE_PAWN_ROW ? -25 : -20;
    if (enemy == NO_BLACK_PAWN_ROW) score -= 15;
    else if (enemy == 5) score -= 10;
    else if (enemy == 4) score -= 5;
    return score;
}

constexpr int shield_file_score_black(int own, int enemy) {
    int score = own == 1 ? 0 : own == 2 ? -10 : own == NO_BLACK_PAWN_ROW ? -25 : -20;
    if (enemy == NO_WHITE_PAWN_ROW) score -= 15;
    else if (enemy == 2) score -= 10;
    else if (enemy == 3) score -= 5;
    return score;
}

using ShieldTable = std::array<std::array<int8_t, 8>, 8>;

constexpr ShieldTable shield_table(int (*score)(int, int)) {
    ShieldTable t{};
    for (int own = 0; own < 8; ++own)
        for (int enemy = 0; enemy < 8; ++enemy) t[own][enemy] = static_cast<int8_t>(score(own, enemy));
    return t;
}

constexpr ShieldTable SHIELD_WHITE = shield_table(shield_file_score_white);
constexpr ShieldTable SHIELD_BLACK = shield_table(shield_file_score_black);

// Closeness of a piece of code p to the enemy king, by king square and
// piece square: one row of 64 per king square, so one evaluation reads one
// cache line per piece kind.
using ClosenessRows = std::array<std::array<ClosenessRow, 64>, QUEEN + 1>;

constexpr int manhattan_closeness(int a, int b) {
    const int files = file_of(a) > file_of(b) ? file_of(a) - file_of(b) : file_of(b) - file_of(a);
    const int rows = row_of(a) > row_of(b) ? row_of(a) - row_of(b) : row_of(b) - row_of(a);
    return 14 - files - rows;
}

// Knightmate bishops also earn for sharing or nearly sharing a diagonal.
constexpr int diagonal_closeness(int a, int b) {
    constexpr int BY_GAP[3] = {5, 4, 2};
    const int sums = (row_of(a) + file_of(a)) - (row_of(b) + file_of(b));
    const int diffs = (row_of(a) - file_of(a)) - (row_of(b) - file_of(b));
    int bonus = 0;
    for (int gap : {sums < 0 ? -sums : sums, diffs < 0 ? -diffs : diffs})
        if (gap < 3) bonus += BY_GAP[gap];
    return bonus;
}

constexpr int piece_closeness(int p, int sq, int e) {
    const int near = manhattan_closeness(sq, e);
    switch (p) {
        case KNIGHT: return near;
        case BISHOP: return KNIGHTMATE ? near / 2 + diagonal_closeness(sq, e) : near / 2;
        case ROOK: return near / 2;
        case QUEEN: return KNIGHTMATE ? near * 5 / 2 : near * 2;
        default: return 0;
    }
}

constexpr ClosenessRows closeness_rows() {
    ClosenessRows t{};
    for (int p = KNIGHT; p <= QUEEN; ++p)
        for (int e = 0; e < 64; ++e)
            for (int sq = 0; sq < 64; ++sq)
                t[p][e][sq] = static_cast<int8_t>(piece_closeness(p, sq, e));
    return t;
}

constexpr ClosenessRows CLOSENESS_TO_KING = closeness_rows();

// Files from the king's file - 1 to + 1 that hold no pawn of either colour
// (a file off the board holds none).
int open_files_around(const Board& board, int k) {
    const Bitboard pawns = board.pieces[WHITE][PAWN] | board.pieces[BLACK][PAWN];
    int open = 0;
    for (int file = file_of(k) - 1; file <= file_of(k) + 1; ++file)
        if (file < 0 || file > 7 || !(pawns & (FILE_A << file))) ++open;
    return open;
}

// Shield score of one file for a king of colour c.
int shield_file(const Board& board, int c, int file) {
    const ShieldTable& table = c == WHITE ? SHIELD_WHITE : SHIELD_BLACK;
    return table[rear_pawn_row_on(board, c, file)][rear_pawn_row_on(board, c ^ 1, file)];
}

// The shield of a king of colour c on a wing: the edge file and its
// neighbour in full, the third file halved (truncated toward zero); less
// while all three own pawns stand unmoved on their home squares.
int compute_wing_shield(const Board& board, int c, int edge, int next, int third, Bitboard home_squares) {
    const int score = shield_file(board, c, edge) + shield_file(board, c, next) + shield_file(board, c, third) / 2;
    return (board.pieces[c][PAWN] & home_squares) == home_squares ? score - UNMOVED_WING : score;
}

// Consecutive evaluations mostly share the pawns of a wing: the last shield
// of each colour and wing is kept with the wing's pawns it was scored for.
int wing_shield(const Board& board, EvalState& state, int c, int edge, int next, int third, Bitboard home_squares) {
    EvalState::ShieldMemo& memo = state.shield_memo[c][edge != 0];
    const Bitboard wing_files = (FILE_A << edge) | (FILE_A << next) | (FILE_A << third);
    if (memo.pawns.changed_to_board(board, wing_files))
        memo.score = compute_wing_shield(board, c, edge, next, third, home_squares);
    return memo.score;
}

// The home squares of the wing pawns: a2 b2 c2, f2 g2 h2, a7 b7 c7, f7 g7 h7.
constexpr Bitboard WHITE_QUEEN_WING_HOME = square_bit(48) | square_bit(49) | square_bit(50);
constexpr Bitboard WHITE_KING_WING_HOME = square_bit(53) | square_bit(54) | square_bit(55);
constexpr Bitboard BLACK_QUEEN_WING_HOME = square_bit(8) | square_bit(9) | square_bit(10);
constexpr Bitboard BLACK_KING_WING_HOME = square_bit(13) | square_bit(14) | square_bit(15);

bool rook_on_any(const Board& board, int c, Bitboard squares) { return board.pieces[c][ROOK] & squares; }

constexpr Bitboard squares_of(int a, int b, int c, int d) {
    return square_bit(a) | square_bit(b) | square_bit(c) | square_bit(d);
}

// A rook left in the corner by a king that stepped aside without castling.
int shut_in_rook_white(const Board& board, int k) {
    constexpr Bitboard KING_SIDE = squares_of(G1, H1, G2, H2);
    constexpr Bitboard QUEEN_SIDE = squares_of(B1, A1, B2, A2);
    if ((k == F1 || k == G1) && rook_on_any(board, WHITE, KING_SIDE)) return SHUT_IN_ROOK;
    if ((k == B1 || k == C1) && rook_on_any(board, WHITE, QUEEN_SIDE)) return SHUT_IN_ROOK;
    return 0;
}

int shut_in_rook_black(const Board& board, int k) {
    constexpr Bitboard KING_SIDE = squares_of(G8, H8, G7, H7);
    constexpr Bitboard QUEEN_SIDE = squares_of(B8, A8, B7, A7);
    if ((k == F8 || k == G8) && rook_on_any(board, BLACK, KING_SIDE)) return SHUT_IN_ROOK;
    if ((k == B8 || k == C8) && rook_on_any(board, BLACK, QUEEN_SIDE)) return SHUT_IN_ROOK;
    return 0;
}

}  // namespace

const ClosenessRow& closeness_to_king(int p, int e) { return CLOSENESS_TO_KING[p][e]; }

int pawn_shield_white(const Board& board, EvalState& state, int k) {
    const int file = file_of(k);
    if (file <= 2) return wing_shield(board, state, WHITE, 0, 1, 2, WHITE_QUEEN_WING_HOME);
    if (file >= 5) return wing_shield(board, state, WHITE, 7, 6, 5, WHITE_KING_WING_HOME);
    return -CENTRE_OPEN_FILE * open_files_around(board, k);
}

int pawn_shield_black(const Board& board, EvalState& state, int k) {
    const int file = file_of(k);
    if (file <= 2) return wing_shield(board, state, BLACK, 0, 1, 2, BLACK_QUEEN_WING_HOME);
    if (file >= 5) return wing_shield(board, state, BLACK, 7, 6, 5, BLACK_KING_WING_HOME);
    return -CENTRE_OPEN_FILE * open_files_around(board, k);
}

// The sum is scaled by the enemy's attacking material; C++ division
// truncates toward zero, which the scores rely on.
int king_safety_white(const Board& board, EvalTerms& terms, EvalState& state, int k) {
    const int t = king_table[WHITE][k] - terms.tropism[BLACK] + pawn_shield_white(board, state, k);
    terms.king_safety[WHITE] = t * board.piece_mat[BLACK] / SAFETY_DIVISOR - shut_in_rook_white(board, k);
    return terms.king_safety[WHITE];
}

int king_safety_black(const Board& board, EvalTerms& terms, EvalState& state, int k) {
    const int t = king_table[BLACK][k] - terms.tropism[WHITE] + pawn_shield_black(board, state, k);
    terms.king_safety[BLACK] = t * board.piece_mat[WHITE] / SAFETY_DIVISOR - shut_in_rook_black(board, k);
    return terms.king_safety[BLACK];
}
