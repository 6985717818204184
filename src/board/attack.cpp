// Attack and check detection, worked outward from the target square.
#include "board.h"

namespace {

inline int step(int sq, int d) { return mailbox[mailbox64[sq] + d]; }

// One-step attackers of code p found with the movement row of code p.
inline int leaper_attacks(int sq, int by, int p) {
    for (int j = 0; j < 8; ++j) {
        int t = step(sq, offsets[p][j]);
        if (t != -1 && board.color[t] == by && board.piece[t] == p) return 1;
    }
    return 0;
}

inline int ray_attacks(int sq, int by, int dir_piece, int slider) {
    for (int j = 0; j < offset_count[dir_piece]; ++j) {
        int d = offsets[dir_piece][j];
        int t = step(sq, d);
        while (t != -1 && board.color[t] == EMPTY) t = step(t, d);
        if (t != -1 && board.color[t] == by && (board.piece[t] == slider || board.piece[t] == QUEEN))
            return 1;
    }
    return 0;
}

}  // namespace

int knight_attacks(int sq, int by) { return leaper_attacks(sq, by, KNIGHT); }
int diagonal_attacks(int sq, int by) { return ray_attacks(sq, by, BISHOP, BISHOP); }
int straight_attacks(int sq, int by) { return ray_attacks(sq, by, ROOK, ROOK); }
int king_attacks(int sq, int by) { return leaper_attacks(sq, by, KING); }

int square_attacked(int sq, int by) {
    if (board.pawn_attacks[by][sq]) return 1;
    if (knight_attacks(sq, by)) return 1;
    if (diagonal_attacks(sq, by)) return 1;
    if (straight_attacks(sq, by)) return 1;
    return king_attacks(sq, by);
}

int in_check(int c) { return square_attacked(board.king_square[c], c ^ 1); }
