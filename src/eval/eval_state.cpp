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

void scan_board() {
    for (int sq = 0; sq < 64; ++sq) {
        const int c = board.color[sq];
        if (c == EMPTY) continue;
        const int p = board.piece[sq];
        if (p == PAWN) {
            pawn_list[pawn_list_len++] = sq;
            const int slot = file_of(sq) + 1;
            const int r = row_of(sq);
            int& rear = rear_pawn_row[c][slot];
            // White pawns advance towards row 0, black ones towards row 7.
            if (c == WHITE ? r > rear : r < rear) rear = r;
        } else if (p != KING) {
            piece_list[piece_list_len++] = sq;
        }
    }
}
