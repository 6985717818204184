// Attack and check detection, worked outward from the target square with
// the square sets of the attacking side.
#include "board.h"

namespace {

// True when the first man met from sq along one of the directions is in
// the set of sliders. Directions holding no slider at all are skipped.
inline int ray_attacks(int sq, const int (&dirs)[4], Bitboard sliders) {
    const Bitboard occupied = all_occupied();
    for (int d : dirs) {
        if (!(RAYS[d][sq] & sliders)) continue;
        if (sliders & square_bit(first_blocker(d, sq, occupied))) return 1;
    }
    return 0;
}

inline int leaper_attacks(int sq, int by, int p) {
    return (leaper_targets(p)[sq] & board.pieces[by][p]) != 0;
}

}  // namespace

int knight_attacks(int sq, int by) { return leaper_attacks(sq, by, KNIGHT); }
int king_attacks(int sq, int by) { return leaper_attacks(sq, by, KING); }

int diagonal_attacks(int sq, int by) {
    return ray_attacks(sq, DIAGONAL_DIRS, board.pieces[by][BISHOP] | board.pieces[by][QUEEN]);
}

int straight_attacks(int sq, int by) {
    return ray_attacks(sq, STRAIGHT_DIRS, board.pieces[by][ROOK] | board.pieces[by][QUEEN]);
}

int square_attacked(int sq, int by) {
    if (board.pawn_attacks[by][sq]) return 1;
    if (knight_attacks(sq, by)) return 1;
    if (diagonal_attacks(sq, by)) return 1;
    if (straight_attacks(sq, by)) return 1;
    return king_attacks(sq, by);
}

int in_check(int c) { return square_attacked(board.king_square[c], c ^ 1); }
