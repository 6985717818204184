// Per-call evaluation state: the lists of pawns and pieces and the rearmost
// pawn of every file, rebuilt from the board's square sets when a call
// needs them.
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

void clear_eval_terms() {
    for (int c = 0; c < 2; ++c) {
        pawn_structure[c] = tropism[c] = mobility[c] = material_adjust[c] = 0;
    }
}

void reset_eval_terms() {
    pawn_list_len = piece_list_len = 0;
    clear_eval_terms();
    for (int slot = 0; slot < 10; ++slot) {
        rear_pawn_row[WHITE][slot] = NO_WHITE_PAWN_ROW;
        rear_pawn_row[BLACK][slot] = NO_BLACK_PAWN_ROW;
    }
}

// The rearmost pawn of every file, read from the pawn sets: a file's
// highest white square and lowest black square.
void find_rear_pawns() {
    for (int slot : {0, 9}) {
        rear_pawn_row[WHITE][slot] = NO_WHITE_PAWN_ROW;
        rear_pawn_row[BLACK][slot] = NO_BLACK_PAWN_ROW;
    }
    const Bitboard white = board.pieces[WHITE][PAWN], black = board.pieces[BLACK][PAWN];
    for (int f = 0; f < 8; ++f) {
        const Bitboard w = white & (FILE_A << f), b = black & (FILE_A << f);
        rear_pawn_row[WHITE][f + 1] = w ? row_of(highest_square(w)) : NO_WHITE_PAWN_ROW;
        rear_pawn_row[BLACK][f + 1] = b ? row_of(lowest_square(b)) : NO_BLACK_PAWN_ROW;
    }
}

// The pawn list, in square order across both colours.
void list_pawns() {
    pawn_list_len = 0;
    const Bitboard pawns = board.pieces[WHITE][PAWN] | board.pieces[BLACK][PAWN];
    for (Bitboard b = pawns; b; b &= b - 1) pawn_list[pawn_list_len++] = lowest_square(b);
}

// The list of pieces other than pawns and kings, in square order.
void scan_pieces() {
    piece_list_len = 0;
    const Bitboard pawns = board.pieces[WHITE][PAWN] | board.pieces[BLACK][PAWN];
    const Bitboard kings = board.pieces[WHITE][KING] | board.pieces[BLACK][KING];
    for (Bitboard b = all_occupied() & ~pawns & ~kings; b; b &= b - 1)
        piece_list[piece_list_len++] = lowest_square(b);
}

void scan_board() {
    list_pawns();
    find_rear_pawns();
    scan_pieces();
}
