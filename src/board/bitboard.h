// Sets of squares as 64-bit words: bit n stands for square n (a8 = bit 0,
// h1 = bit 63), so visiting the set bits from the lowest up walks the board
// in the same a8 ... h1 order as a loop over the squares.
#pragma once
#include <array>
#include <cstdint>

using Bitboard = uint64_t;

inline constexpr Bitboard square_bit(int sq) { return Bitboard{1} << sq; }
inline int lowest_square(Bitboard b) { return __builtin_ctzll(b); }
inline int highest_square(Bitboard b) { return 63 - __builtin_clzll(b); }

// Bit count without the popcnt instruction, which baseline x86-64 lacks.
inline int count_squares(Bitboard b) {
    b = b - ((b >> 1) & 0x5555555555555555ULL);
    b = (b & 0x3333333333333333ULL) + ((b >> 2) & 0x3333333333333333ULL);
    b = (b + (b >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
    return static_cast<int>((b * 0x0101010101010101ULL) >> 56);
}

inline constexpr Bitboard FILE_A = 0x0101010101010101ULL;
inline constexpr Bitboard FILE_H = FILE_A << 7;

// Squares attacked by the pawns in the set: white pawns take towards row 0.
inline constexpr Bitboard white_pawn_targets(Bitboard pawns) {
    return ((pawns & ~FILE_A) >> 9) | ((pawns & ~FILE_H) >> 7);
}
inline constexpr Bitboard black_pawn_targets(Bitboard pawns) {
    return ((pawns & ~FILE_A) << 7) | ((pawns & ~FILE_H) << 9);
}

namespace bitboard_detail {

struct Step {
    int rows, files;
};

constexpr Bitboard reach(int sq, const Step (&steps)[8], bool slides, int only = -1) {
    Bitboard set = 0;
    for (int i = 0; i < 8; ++i) {
        if (only >= 0 && i != only) continue;
        int r = sq / 8 + steps[i].rows, f = sq % 8 + steps[i].files;
        while (r >= 0 && r < 8 && f >= 0 && f < 8) {
            set |= square_bit(r * 8 + f);
            if (!slides) break;
            r += steps[i].rows;
            f += steps[i].files;
        }
    }
    return set;
}

constexpr Step JUMPS[8] = {{-2, -1}, {-2, 1}, {-1, -2}, {-1, 2}, {1, -2}, {1, 2}, {2, -1}, {2, 1}};
// The eight directions in the order of the queen's offsets: the first four
// lead to lower squares, the last four to higher ones.
constexpr Step LINES[8] = {{-1, -1}, {-1, 0}, {-1, 1}, {0, -1}, {0, 1}, {1, -1}, {1, 0}, {1, 1}};

constexpr std::array<Bitboard, 64> leaper_table(const Step (&steps)[8]) {
    std::array<Bitboard, 64> t{};
    for (int sq = 0; sq < 64; ++sq) t[sq] = reach(sq, steps, false);
    return t;
}

constexpr std::array<std::array<Bitboard, 64>, 8> ray_table() {
    std::array<std::array<Bitboard, 64>, 8> t{};
    for (int d = 0; d < 8; ++d)
        for (int sq = 0; sq < 64; ++sq) t[d][sq] = reach(sq, LINES, true, d);
    return t;
}

}  // namespace bitboard_detail

inline constexpr std::array<Bitboard, 64> KNIGHT_JUMP_SETS =
    bitboard_detail::leaper_table(bitboard_detail::JUMPS);
inline constexpr std::array<Bitboard, 64> KING_STEP_SETS =
    bitboard_detail::leaper_table(bitboard_detail::LINES);
// RAYS[d][sq]: the squares from sq outward in direction d, board edge included.
inline constexpr std::array<std::array<Bitboard, 64>, 8> RAYS = bitboard_detail::ray_table();

inline constexpr int DIAGONAL_DIRS[4] = {0, 2, 5, 7};   // the bishop's offsets, in order
inline constexpr int STRAIGHT_DIRS[4] = {1, 3, 4, 6};   // the rook's offsets, in order
inline constexpr bool leads_down(int d) { return d < 4; }

// Squares reached from sq in direction d up to and including the first
// occupied square.
inline Bitboard ray_reach(int d, int sq, Bitboard occupied) {
    const Bitboard ray = RAYS[d][sq];
    const Bitboard blockers = ray & occupied;
    if (!blockers) return ray;
    const int stop = leads_down(d) ? highest_square(blockers) : lowest_square(blockers);
    return ray ^ RAYS[d][stop];
}

// The first occupied square from sq in direction d, or -1.
inline int first_blocker(int d, int sq, Bitboard occupied) {
    const Bitboard blockers = RAYS[d][sq] & occupied;
    if (!blockers) return -1;
    return leads_down(d) ? highest_square(blockers) : lowest_square(blockers);
}
