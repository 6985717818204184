// Placeholder until the evaluation lands: material and piece-square sums.
#include <cstdio>
#include "eval.h"
#include "../search/search.h"

int closeness[64][64];
int closeness_queen[64][64];
int closeness_half[64][64];
int closeness_bishop[64][64];
void init_closeness() {}
int evaluate(int, int) {
    ++eval_count;
    int w = board.pawn_mat[WHITE] + board.piece_mat[WHITE] + board.pst_sum[WHITE];
    int b = board.pawn_mat[BLACK] + board.piece_mat[BLACK] + board.pst_sum[BLACK];
    return board.side == WHITE ? w - b : b - w;
}
void show_eval() {}
void show_pawn_attacks() {}
