// Per-call evaluation state: the terms of each colour, and the rearmost
// pawn of a file read from the pawn sets.
#include "eval_terms.h"

int side_score[2];
int material_adjust[2];
int pawn_structure[2];
int tropism[2];
int mobility[2];
int king_safety[2];

void clear_eval_terms() {
    for (int c = 0; c < 2; ++c) {
        pawn_structure[c] = tropism[c] = mobility[c] = material_adjust[c] = 0;
    }
}

// A bit on row 0 (row 7) of the file stands in for a missing white (black)
// pawn, whose row reads the same.
int rear_pawn_row_on(const Board& board, int c, int file) {
    const Bitboard on_file = board.pieces[c][PAWN] & (FILE_A << file);
    return c == WHITE ? row_of(highest_square(on_file | square_bit(file)))
                      : row_of(lowest_square(on_file | square_bit(56 + file)));
}
