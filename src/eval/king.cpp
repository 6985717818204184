// King terms: closeness of pieces to the enemy king (tropism), the pawn
// shield and king safety.
#include <array>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include "eval.h"

int closeness[64][64];
int closeness_queen[64][64];
int closeness_half[64][64];
int closeness_bishop[64][64];

namespace {

constexpr int B1 = 57, C1 = 58, F1 = 61, G1 = 62;
constexpr int B8 = 1, C8 = 2, F8 = 5, G8 = 6;

constexpr int SAFETY_DIVISOR = 3225;
constexpr int SHUT_IN_ROOK = 25;
constexpr int CENTRE_OPEN_FILE = LEAN ? 10 : 20;
constexpr int UNMOVED_WING = 10;

// Shield score of one file by the row of the own and of the enemy rearmost
// pawn there (rows 0 and 7 stand for no pawn), kept as a table per colour.
constexpr int shield_file_score_white(int own, int enemy) {
    int score = own == 6 ? 0 : own == 5 ? -10 : own == NO_WHITE_PAWN_ROW ? -25 : -20;
    if (enemy == NO_BLACK_PAWN_ROW) score -= 15;
    else if (enemy == 5) score -= 10;
    else if (enemy == 4) score -= 5;
    return score;
}

constexpr int shield_file_score_black(int own, int enemy) {
    int score = own == 1 ? 0 : own == 2 ? -10 : own == NO_BLACK_PAWN_ROW ? -25 : -20;
    if (enemy == NO_WHITE_PAWN_ROW) score -= 15;
    else if (enemy == 2) score -= 10;
    else if (enemy == 3) score -= 5;
    return score;
}

using ShieldTable = std::array<std::array<int8_t, 8>, 8>;

constexpr ShieldTable shield_table(int (*score)(int, int)) {
    ShieldTable t{};
    for (int own = 0; own < 8; ++own)
        for (int enemy = 0; enemy < 8; ++enemy) t[own][enemy] = static_cast<int8_t>(score(own, enemy));
    return t;
}

constexpr ShieldTable SHIELD_WHITE = shield_table(shield_file_score_white);
constexpr ShieldTable SHIELD_BLACK = shield_table(shield_file_score_black);

// Bonus for two squares on the same or a nearby diagonal (knightmate bishops).
int diagonal_bonus(int a, int b) {
    static constexpr int BY_GAP[3] = {5, 4, 2};
    const int gaps[2] = {std::abs((row_of(a) + file_of(a)) - (row_of(b) + file_of(b))),
                         std::abs((row_of(a) - file_of(a)) - (row_of(b) - file_of(b)))};
    int bonus = 0;
    for (int gap : gaps)
        if (gap < 3) bonus += BY_GAP[gap];
    return bonus;
}

// Files from the king's file - 1 to + 1 that hold no pawn of either colour.
int open_files_around(int k) {
    int open = 0;
    for (int slot = file_of(k); slot <= file_of(k) + 2; ++slot)
        if (no_pawn_of(WHITE, slot) && no_pawn_of(BLACK, slot)) ++open;
    return open;
}

// True when the three wing files of the shield still have their own
// rearmost pawn on the home row.
bool wing_unmoved(int c, int s1, int s2, int s3) {
    const int home = c == WHITE ? 6 : 1;
    const int* rear = rear_pawn_row[c];
    return rear[s1] == home && rear[s2] == home && rear[s3] == home;
}

bool rook_on_any(int c, std::initializer_list<int> squares) {
    for (int sq : squares)
        if (piece_at(c, ROOK, sq)) return true;
    return false;
}

// A rook left in the corner by a king that stepped aside without castling.
int shut_in_rook_white(int k) {
    if ((k == F1 || k == G1) && rook_on_any(WHITE, {G1, 63, 54, 55})) return SHUT_IN_ROOK;
    if ((k == B1 || k == C1) && rook_on_any(WHITE, {B1, 56, 49, 48})) return SHUT_IN_ROOK;
    return 0;
}

int shut_in_rook_black(int k) {
    if ((k == F8 || k == G8) && rook_on_any(BLACK, {G8, 7, 14, 15})) return SHUT_IN_ROOK;
    if ((k == B8 || k == C8) && rook_on_any(BLACK, {B8, 0, 9, 8})) return SHUT_IN_ROOK;
    return 0;
}

}  // namespace

void init_closeness() {
    for (int a = 0; a < 64; ++a) {
        for (int b = 0; b < 64; ++b) {
            const int near = 14 - std::abs(file_of(a) - file_of(b)) - std::abs(row_of(a) - row_of(b));
            closeness[a][b] = near;
            if constexpr (KNIGHTMATE) {
                closeness_queen[a][b] = near * 5 / 2;
                closeness_half[a][b] = near / 2;
                closeness_bishop[a][b] = near / 2 + diagonal_bonus(a, b);
            }
        }
    }
}

static int shield_file_white(int slot) {
    return SHIELD_WHITE[rear_pawn_row[WHITE][slot]][rear_pawn_row[BLACK][slot]];
}

static int shield_file_black(int slot) {
    return SHIELD_BLACK[rear_pawn_row[BLACK][slot]][rear_pawn_row[WHITE][slot]];
}

int pawn_shield_white(int k) {
    const int file = file_of(k);
    if (file <= 2) {
        const int score = shield_file_white(1) + shield_file_white(2) + shield_file_white(3) / 2;
        return wing_unmoved(WHITE, 1, 2, 3) ? score - UNMOVED_WING : score;
    }
    if (file >= 5) {
        const int score = shield_file_white(8) + shield_file_white(7) + shield_file_white(6) / 2;
        return wing_unmoved(WHITE, 8, 7, 6) ? score - UNMOVED_WING : score;
    }
    return -CENTRE_OPEN_FILE * open_files_around(k);
}

int pawn_shield_black(int k) {
    const int file = file_of(k);
    if (file <= 2) {
        const int score = shield_file_black(1) + shield_file_black(2) + shield_file_black(3) / 2;
        return wing_unmoved(BLACK, 1, 2, 3) ? score - UNMOVED_WING : score;
    }
    if (file >= 5) {
        const int score = shield_file_black(8) + shield_file_black(7) + shield_file_black(6) / 2;
        return wing_unmoved(BLACK, 8, 7, 6) ? score - UNMOVED_WING : score;
    }
    return -CENTRE_OPEN_FILE * open_files_around(k);
}

// The sum is scaled by the enemy's attacking material; C++ division
// truncates toward zero, which the scores rely on.
int king_safety_white(int k) {
    const int t = king_table[WHITE][k] - tropism[BLACK] + pawn_shield_white(k);
    king_safety[WHITE] = t * board.piece_mat[BLACK] / SAFETY_DIVISOR - shut_in_rook_white(k);
    return king_safety[WHITE];
}

int king_safety_black(int k) {
    const int t = king_table[BLACK][k] - tropism[WHITE] + pawn_shield_black(k);
    king_safety[BLACK] = t * board.piece_mat[WHITE] / SAFETY_DIVISOR - shut_in_rook_black(k);
    return king_safety[BLACK];
}
