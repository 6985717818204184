// The evaluation's terms and the per-call state its files share; the unit
// tests read them too. The rest of the program uses eval.h alone.
#pragma once
#include <array>
#include <cstdint>
#include "eval.h"
#include "../board/tables.h"

// Per-call evaluation state: evaluate zeroes the terms on every call and
// fills them as far as the window calls for; the men are read from the
// board's square sets.
extern int side_score[2];
extern int material_adjust[2];
extern int pawn_structure[2];
extern int tropism[2];
extern int mobility[2];
extern int king_safety[2];  // kept from the last call that computed it

// Row of colour c's rearmost pawn on a file, read from the pawn set; no
// pawn reads 0 for white and 7 for black.
inline constexpr int NO_WHITE_PAWN_ROW = 0;
inline constexpr int NO_BLACK_PAWN_ROW = 7;
int rear_pawn_row_on(const Board& board, int c, int file);

// The pawn sets a remembered pawn-only result was computed for:
// consecutive evaluations mostly share their pawns.
struct PawnSets {
    Bitboard sets[2] = {~Bitboard{0}, ~Bitboard{0}};  // no position has these
    // True when the board's pawns on the squares of `area` differ from
    // these; they are taken then.
    bool changed_to_board(const Board& b, Bitboard area = ~Bitboard{0}) {
        const Bitboard white = b.pieces[WHITE][PAWN] & area;
        const Bitboard black = b.pieces[BLACK][PAWN] & area;
        if (sets[WHITE] == white && sets[BLACK] == black) return false;
        sets[WHITE] = white;
        sets[BLACK] = black;
        return true;
    }
};

// Closeness to the enemy king on e of a piece of code p (knight to queen),
// by the piece's square: the tropism of one piece.
using ClosenessRow = std::array<int8_t, 64>;
const ClosenessRow& closeness_to_king(int p, int e);

// The lazy tests: a score this far outside the window ends the evaluation.
inline constexpr int FIRST_LAZY_MARGIN = 700;
inline constexpr int SECOND_LAZY_MARGIN = 100;
inline bool outside_window(int result, int alpha, int beta, int margin) {
    return result < alpha - margin || result > beta + margin;
}
void clear_eval_terms();
void evaluate_pawns(const Board& board);
int centre_pawn_bonus(const Board& board, int c);
int unmoved_centre_penalty(const Board& board, int c);
int rook_file_bonus(const Board& board, int c, int sq);
int king_safety_white(const Board& board, int k);
int king_safety_black(const Board& board, int k);
int pawn_shield_white(const Board& board, int k);
int pawn_shield_black(const Board& board, int k);
void evaluate_mobility(const Board& board);
int knight_mobility(const Board& board, int c, int sq);
int commoner_mobility(const Board& board, int c, int sq);
int slider_mobility(const Board& board, int c, int p, int sq);
// Squares where a knight (bishop) may be trapped: elsewhere no penalty.
inline constexpr Bitboard KNIGHT_TRAP_SQUARES =
    square_bit(A8) | square_bit(H8) | square_bit(A7) | square_bit(H7) |
    square_bit(A2) | square_bit(H2) | square_bit(A1) | square_bit(H1);
inline constexpr Bitboard BISHOP_TRAP_SQUARES =
    square_bit(A7) | square_bit(H7) | square_bit(A6) | square_bit(H6) |
    square_bit(A3) | square_bit(H3) | square_bit(A2) | square_bit(H2);
int trapped_knight_penalty(const Board& board, int c, int sq);
int trapped_bishop_penalty(const Board& board, int c, int sq);
int open_file_bonus(const Board& board, int c, int sq);
void early_patterns(const Board& board);
void late_patterns(const Board& board);
