// Evaluation: static score of the position, its terms and reports.
#pragma once
#include <cstdint>
#include "../board/board.h"
#include "tables.h"

// Per-call evaluation state. evaluate zeroes the terms on every call and
// fills the rest as far as its terms need them: the rearmost pawns from the
// first positional term on, the pawn list when the pawn table misses. The
// piece list (scan_board) serves the term functions called on their own;
// evaluate reads the pieces from the board's square sets. setup_fen refuses more than 8 pawns or 16 men (king included) per colour,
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

inline bool piece_at(int c, int p, int sq) { return (board.pieces[c][p] >> sq) & 1; }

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
// Eight bytes an entry: no entry straddles two cache lines. The pawn terms
// of a side stay far inside 16 bits.
struct alignas(8) PawnHashEntry {
    int32_t key;
    int16_t white;
    int16_t black;
};
static_assert(sizeof(PawnHashEntry) == 8);
extern PawnHashEntry pawn_hash_table[HAS_PAWN_HASH ? PAWN_HASH_SIZE : 1];
int pawn_hash_slot(int32_t key);

// Evaluation cache: the scores an evaluation reached at its lazy tests,
// by position. An entry holds the whole placement and the side to move, so
// a stored score is only ever given back for the very same position.
struct EvalStages {
    enum Known : uint8_t { NONE, DRAWN, FIRST, SECOND, FULL };
    int32_t first = 0;    // at the first lazy test
    int32_t second = 0;   // at the second lazy test
    int32_t full = 0;     // with every term
    uint8_t known = NONE; // the last stage reached
};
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
inline constexpr int EVAL_CACHE_SIZE = 1 << 17;
extern EvalCacheEntry eval_cache[HAS_EVAL_CACHE ? EVAL_CACHE_SIZE : 1];

inline EvalCacheEntry& eval_cache_entry() {
    return eval_cache[static_cast<uint32_t>(board.hash) & (EVAL_CACHE_SIZE - 1)];
}
// Set i of the placement as an entry keeps it.
inline Bitboard placement_set(int i) {
    return i == 0 ? board.occupied[WHITE] : board.pieces[WHITE][i - 1] | board.pieces[BLACK][i - 1];
}
inline bool entry_matches(const EvalCacheEntry& e) {
    if (e.side != board.side) return false;
    for (int i = 0; i < 7; ++i)
        if (e.sets[i] != placement_set(i)) return false;
    return true;
}
inline EvalStages entry_stages(const EvalCacheEntry& e) {
    return {e.first, e.second, e.full, e.known};
}
inline void store_entry(EvalCacheEntry& e, const EvalStages& stages) {
    for (int i = 0; i < 7; ++i) e.sets[i] = placement_set(i);
    e.side = static_cast<uint8_t>(board.side);
    e.first = static_cast<int16_t>(stages.first);
    e.second = static_cast<int16_t>(stages.second);
    e.full = static_cast<int16_t>(stages.full);
    e.known = stages.known;
}
void clear_eval_cache();

// The evaluation and its terms. evaluate answers from the cache where it
// can; evaluate_terms always computes, leaving every term it reached in
// the globals above (the "eval" report prints them).
int evaluate(int alpha, int beta);
int evaluate_terms(int alpha, int beta);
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
// Closeness of a piece of code p on sq to the enemy king on e. Inline: the
// evaluation calls it with a constant piece code.
inline int tropism_to(int p, int sq, int e) {
    switch (p) {
        case KNIGHT: return closeness[sq][e];
        case BISHOP: return KNIGHTMATE ? closeness_bishop[sq][e] : closeness[sq][e] / 2;
        case ROOK: return KNIGHTMATE ? closeness_half[sq][e] : closeness[sq][e] / 2;
        case QUEEN: return KNIGHTMATE ? closeness_queen[sq][e] : closeness[sq][e] * 2;
        default: return 0;
    }
}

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
