// The rearmost pawn of a file, read from the pawn sets.
#include "eval_terms.h"

// A bit on row 0 (row 7) of the file stands in for a missing white (black)
// pawn, whose row reads the same.
int rear_pawn_row_on(const Board& board, int c, int file) {
    const Bitboard on_file = board.pieces[c][PAWN] & (FILE_A << file);
    return c == WHITE ? row_of(highest_square(on_file | square_bit(file)))
                      : row_of(lowest_square(on_file | square_bit(56 + file)));
}
