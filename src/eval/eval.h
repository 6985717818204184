// Evaluation: static score of the position, its terms and reports.
#pragma once
#include <cstdint>
#include "../board/board.h"
#include "tables.h"

// Per-call evaluation state, rebuilt by every call of evaluate.
// setup_fen refuses more than 8 pawns or 16 men (king included) per colour,
// and moves never add men, so at most 16 pawns and 30 other pieces exist.
inline constexpr int EVAL_LIST_SIZE = 32;
extern int side_score[2];
extern int material_adjust[2];
extern int pawn_structure[2];
extern int tropism[2];
extern int mobility[2];
extern int king_safety[2];  // kept from the last call that computed it
extern int pawn_list[EVAL_LIST_SIZE];
extern int pawn_list_len;
extern int piece_list[EVAL_LIST_SIZE];
extern int piece_list_len;
// Row of each colour's rearmost pawn by file slot (file + 1; slots 0 and 9
// are empty sentinels). No pawn reads 0 for white and 7 for black.
extern int rear_pawn_row[2][10];

inline constexpr int NO_WHITE_PAWN_ROW = 0;
inline constexpr int NO_BLACK_PAWN_ROW = 7;

inline bool piece_at(int c, int p, int sq) {
    return board.color[sq] == c && board.piece[sq] == p;
}

// True when colour c has no pawn on the file of this slot.
inline bool no_pawn_of(int c, int slot) {
    return rear_pawn_row[c][slot] == (c == WHITE ? NO_WHITE_PAWN_ROW : NO_BLACK_PAWN_ROW);
}

// Closeness tables, filled once by init_closeness.
extern int closeness[64][64];
extern int closeness_queen[64][64];   // knightmate only
extern int closeness_half[64][64];    // knightmate only
extern int closeness_bishop[64][64];  // knightmate only
void init_closeness();

// Pawn hash table.
inline constexpr int PAWN_HASH_SIZE = 1 << 20;
struct PawnHashEntry {
    int32_t key;
    int32_t white;
    int32_t black;
};
extern PawnHashEntry pawn_hash_table[HAS_PAWN_HASH ? PAWN_HASH_SIZE : 1];
int pawn_hash_slot(int32_t key);

// The evaluation and its terms.
int evaluate(int alpha, int beta);
void reset_eval_terms();
void clear_eval_terms();
void scan_board();
void find_rear_pawns();
void list_pawns();
void scan_pieces();
// True when the pawn table already holds the pawn terms of the position.
bool pawn_hash_hit();
void evaluate_pawns();
int pawn_term_white(int sq);
int pawn_term_black(int sq);
int centre_pawn_bonus(int c);
int unmoved_centre_penalty(int c);
int piece_tropism(int c, int p, int sq);
int rook_file_bonus(int c, int sq);
int king_safety_white(int k);
int king_safety_black(int k);
int pawn_shield_white(int k);
int pawn_shield_black(int k);
int shield_file_white(int slot);
int shield_file_black(int slot);
void evaluate_mobility();
int knight_mobility(int c, int sq);
int commoner_mobility(int c, int sq);
int slider_mobility(int c, int p, int sq);
int trapped_knight_penalty(int c, int sq);
int trapped_bishop_penalty(int c, int sq);
int open_file_bonus(int c, int sq);
void early_patterns();
void late_patterns();

// Reports.
void show_eval();
void show_pawn_attacks();
