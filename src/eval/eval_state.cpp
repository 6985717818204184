// Per-call evaluation state: the lists of pawns and pieces and the rearmost
// pawn of every file, rebuilt from the squares on every call.
#include "eval.h"

int side_score[2];
int material_adjust[2];
int pawn_structure[2];
int tropism[2];
int mobility[2];
int king_safety[2];
int pawn_list[EVAL_LIST_SIZE];
int pawn_list_len;
int piece_list[EVAL_LIST_SIZE];
int piece_list_len;
int rear_pawn_row[2][10];

void reset_eval_terms() {
    pawn_list_len = piece_list_len = 0;
    for (int c = 0; c < 2; ++c) {
        pawn_structure[c] = tropism[c] = mobility[c] = material_adjust[c] = 0;
    }
    for (int slot = 0; slot < 10; ++slot) {
        rear_pawn_row[WHITE][slot] = NO_WHITE_PAWN_ROW;
        rear_pawn_row[BLACK][slot] = NO_BLACK_PAWN_ROW;
    }
}

// Both lists run in square order across the two colours.
void scan_board() {
    const Bitboard pawns = board.pieces[WHITE][PAWN] | board.pieces[BLACK][PAWN];
    for (Bitboard b = pawns; b; b &= b - 1) {
        const int sq = lowest_square(b);
        pawn_list[pawn_list_len++] = sq;
        const int slot = file_of(sq) + 1;
        const int r = row_of(sq);
        int& rear = rear_pawn_row[board.color[sq]][slot];
        // White pawns advance towards row 0, black ones towards row 7.
        if (board.color[sq] == WHITE ? r > rear : r < rear) rear = r;
    }
    const Bitboard kings = board.pieces[WHITE][KING] | board.pieces[BLACK][KING];
    for (Bitboard b = all_occupied() & ~pawns & ~kings; b; b &= b - 1)
        piece_list[piece_list_len++] = lowest_square(b);
}
