// Evaluation: the static score of the position, its pawn table and reports.
// The terms and the per-call state the evaluation files share (and the
// unit tests read) are in eval_terms.h.
#pragma once
#include <cstdint>
#include "../board/board.h"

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

// Memory of the pawn table, in MiB.
int eval_tables_mib();

// The evaluation: every term the window calls for, from cleared terms. It
// leaves each term it reached in the per-call state of eval_terms.h (the
// "eval" report prints them).
int evaluate(const Position& position, int alpha, int beta);
// Evaluations asked for, and those ended at a lazy test, since the search
// statistics were last cleared.
extern int eval_count;
extern int lazy_eval_count;

// Reports.
void show_eval(const Position& position);
void show_pawn_attacks(const Position& position);
