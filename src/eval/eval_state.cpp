// Per-call evaluation state: the list of pawns and the rearmost
// pawn of every file, read from the board's square sets.
#include "eval.h"

int side_score[2];
int material_adjust[2];
int pawn_structure[2];
int tropism[2];
int mobility[2];
int king_safety[2];
int pawn_list[EVAL_LIST_SIZE];
int pawn_list_len;
int rear_pawn_row[2][10];

void clear_eval_terms() {
    for (int c = 0; c < 2; ++c) {
        pawn_structure[c] = tropism[c] = mobility[c] = material_adjust[c] = 0;
    }
}

namespace {

// The pawn sets for which rear_pawn_row was last filled: consecutive
// evaluations mostly share their pawns. No position has these sets.
constexpr Bitboard NOT_FOUND = ~Bitboard{0};
Bitboard rear_rows_found_for[2] = {NOT_FOUND, NOT_FOUND};

}  // namespace

void reset_eval_terms() {
    rear_rows_found_for[WHITE] = rear_rows_found_for[BLACK] = NOT_FOUND;
    pawn_list_len = 0;
    clear_eval_terms();
    for (int slot = 0; slot < 10; ++slot) {
        rear_pawn_row[WHITE][slot] = NO_WHITE_PAWN_ROW;
        rear_pawn_row[BLACK][slot] = NO_BLACK_PAWN_ROW;
    }
}

// The rearmost pawn of every file, read from the pawn sets: a file's
// highest white square and lowest black square.
void find_rear_pawns() {
    const Bitboard white = board.pieces[WHITE][PAWN], black = board.pieces[BLACK][PAWN];
    if (white == rear_rows_found_for[WHITE] && black == rear_rows_found_for[BLACK]) return;
    rear_rows_found_for[WHITE] = white;
    rear_rows_found_for[BLACK] = black;
    for (int slot : {0, 9}) {
        rear_pawn_row[WHITE][slot] = NO_WHITE_PAWN_ROW;
        rear_pawn_row[BLACK][slot] = NO_BLACK_PAWN_ROW;
    }
    for (int f = 0; f < 8; ++f) {
        rear_pawn_row[WHITE][f + 1] = rear_pawn_row_on(WHITE, f);
        rear_pawn_row[BLACK][f + 1] = rear_pawn_row_on(BLACK, f);
    }
}

// A bit on row 0 (row 7) of the file stands in for a missing white (black)
// pawn, whose row reads the same.
int rear_pawn_row_on(int c, int file) {
    const Bitboard on_file = board.pieces[c][PAWN] & (FILE_A << file);
    return c == WHITE ? row_of(highest_square(on_file | square_bit(file)))
                      : row_of(lowest_square(on_file | square_bit(56 + file)));
}

// The pawn list, in square order across both colours.
void list_pawns() {
    pawn_list_len = 0;
    const Bitboard pawns = board.pieces[WHITE][PAWN] | board.pieces[BLACK][PAWN];
    for (Bitboard b = pawns; b; b &= b - 1) pawn_list[pawn_list_len++] = lowest_square(b);
}
