// Evaluation: static score of the position, its terms and reports.
#pragma once
#include <cstdint>
#include "../board/board.h"
#include "tables.h"

// Per-call evaluation state, rebuilt by every call of evaluate.
inline constexpr int EVAL_LIST_SIZE = 32;  // more than any legal position holds
extern int side_score[2];
extern int material_adjust[2];
extern int pawn_structure[2];
extern int tropism[2];
extern int mobility[2];
extern int king_safety[2];
extern int pawn_list[EVAL_LIST_SIZE];
extern int pawn_list_len;
extern int piece_list[EVAL_LIST_SIZE];
extern int piece_list_len;
extern int rear_pawn_row[2][10];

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

int evaluate(int alpha, int beta);
void reset_eval_terms();
void scan_board();
bool piece_at(int c, int p, int sq);
void evaluate_pawns();
int pawn_term_white(int sq);
int pawn_term_black(int sq);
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

// Reports.
void show_eval();
void show_pawn_attacks();
