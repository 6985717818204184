// Pawn structure: doubled, isolated, backward and passed pawns, the centre
// pawn patterns, the pawn hash table and the pawn-attack display.
#include <array>
#include <cstdio>
#include "eval.h"

alignas(HUGE_PAGE_BYTES) PawnHashEntry pawn_hash_table[HAS_PAWN_HASH ? PAWN_HASH_SIZE : 1];

namespace {

// Zero until first touched: the advice comes before any write.
[[maybe_unused]] const bool pawn_table_on_huge_pages =
    advise_huge_pages(pawn_hash_table, sizeof pawn_hash_table);

// Penalty by file on ranks 2 to 7, 0 on ranks 1 and 8; the same for both colours.
constexpr std::array<int, 64> by_file_inner_ranks(const std::array<int, 8>& by_file) {
    std::array<int, 64> t{};
    for (int sq = 8; sq < 56; ++sq) t[sq] = by_file[file_of(sq)];
    return t;
}

constexpr std::array<int, 64> isolated_penalty =
    by_file_inner_ranks({16, 18, 20, 22, 22, 20, 18, 16});
constexpr std::array<int, 64> backward_penalty =
    by_file_inner_ranks({6, 8, 10, 12, 12, 10, 8, 6});

// The lean program charges the same on every file.
int isolated_cost(int sq) { return LEAN ? 20 : isolated_penalty[sq]; }
int backward_cost(int sq) { return LEAN ? 8 : backward_penalty[sq]; }

constexpr int D4 = 35, E4 = 36, C4 = 34, E3 = 44, C3 = 42, D2 = 51, E2 = 52;
constexpr int D5 = 27, E5 = 28, C5 = 26, E6 = 20, C6 = 18, D7 = 11, E7 = 12;
constexpr int C_PAWN_BONUS = KNIGHTMATE ? 12 : 10;

// The squares a pawn's terms look at, by colour and square.
struct PawnMasks {
    Bitboard own_behind;       // own file, behind the pawn: a pawn there makes it doubled
    Bitboard neighbours;       // neighbouring files: no own pawn there, isolated
    Bitboard neighbours_back;  // neighbouring files, level or behind: none there, backward
    Bitboard enemy_front;      // own and neighbouring files ahead: no enemy pawn there, passed
};

// Rows above (white's ahead) and below (white's behind) row r.
constexpr Bitboard rows_above(int r) { return (Bitboard{1} << (8 * r)) - 1; }
constexpr Bitboard rows_below(int r) { return r >= 7 ? 0 : ~Bitboard{0} << (8 * (r + 1)); }

constexpr Bitboard neighbour_files(int file) {
    return (file > 0 ? FILE_A << (file - 1) : 0) | (file < 7 ? FILE_A << (file + 1) : 0);
}

constexpr std::array<std::array<PawnMasks, 64>, 2> pawn_masks() {
    std::array<std::array<PawnMasks, 64>, 2> t{};
    for (int sq = 0; sq < 64; ++sq) {
        const int r = row_of(sq);
        const Bitboard file = FILE_A << file_of(sq), neighbours = neighbour_files(file_of(sq));
        const Bitboard level = Bitboard{0xFF} << (8 * r);
        t[WHITE][sq] = {file & rows_below(r), neighbours, neighbours & (level | rows_below(r)),
                        (file | neighbours) & rows_above(r)};
        t[BLACK][sq] = {file & rows_above(r), neighbours, neighbours & (level | rows_above(r)),
                        (file | neighbours) & rows_below(r)};
    }
    return t;
}

constexpr auto PAWN_MASKS = pawn_masks();

// Rows a pawn of colour c on row r has advanced beyond its home.
constexpr int rows_advanced(int c, int r) { return c == WHITE ? 7 - r : r; }

// The terms of one pawn of colour c: doubled, isolated or backward, passed.
int pawn_term(int c, int sq) {
    const PawnMasks& m = PAWN_MASKS[c][sq];
    const Bitboard own = board.pieces[c][PAWN], enemy = board.pieces[c ^ 1][PAWN];
    int score = 0;
    if (own & m.own_behind) score -= 10;
    if (!(own & m.neighbours))
        score -= isolated_cost(sq);
    else if (!(own & m.neighbours_back))
        score -= backward_cost(sq);
    if (!(enemy & m.enemy_front)) score += 20 * rows_advanced(c, row_of(sq));
    return score;
}

void score_pawns() {
    for (int c = 0; c < 2; ++c)
        for (Bitboard b = board.pieces[c][PAWN]; b; b &= b - 1)
            pawn_structure[c] += pawn_term(c, lowest_square(b));
}

}  // namespace

// The magnitude of the key's remainder, as truncating division gives it:
// the low bits of the key's magnitude (the size is a power of two).
int pawn_hash_slot(int32_t key) {
    static_assert((PAWN_HASH_SIZE & (PAWN_HASH_SIZE - 1)) == 0);
    const uint32_t magnitude = key < 0 ? 0u - static_cast<uint32_t>(key) : static_cast<uint32_t>(key);
    return static_cast<int>(magnitude & (PAWN_HASH_SIZE - 1));
}

int centre_pawn_bonus(int c) {
    const bool white = c == WHITE;
    if (!piece_at(c, PAWN, white ? D4 : D5)) return 0;
    int bonus = 0;
    if (piece_at(c, PAWN, white ? E4 : E5)) bonus += 15;
    if (piece_at(c, PAWN, white ? C4 : C5)) bonus += C_PAWN_BONUS;
    if (piece_at(c, PAWN, white ? E3 : E6) || piece_at(c, PAWN, white ? C3 : C6)) bonus += 5;
    return bonus;
}

int unmoved_centre_penalty(int c) {
    const bool white = c == WHITE;
    return piece_at(c, PAWN, white ? D2 : D7) && piece_at(c, PAWN, white ? E2 : E7) ? -20 : 0;
}

void evaluate_pawns() {
    if constexpr (LEAN) {
        // No table: the per-pawn terms only, kept for the last pawn sets;
        // evaluate adds the centre terms.
        static PawnSets scored_for;
        static int last_structure[2];
        if (scored_for.changed_to_board()) {
            score_pawns();
            last_structure[WHITE] = pawn_structure[WHITE];
            last_structure[BLACK] = pawn_structure[BLACK];
        }
        pawn_structure[WHITE] = last_structure[WHITE];
        pawn_structure[BLACK] = last_structure[BLACK];
        return;
    }
    const int32_t key = board.pawn_key;
    PawnHashEntry& entry = pawn_hash_table[pawn_hash_slot(key)];
    if (entry.key == key) {
        pawn_structure[WHITE] = entry.white;
        pawn_structure[BLACK] = entry.black;
        return;
    }
    score_pawns();
    for (int c = 0; c < 2; ++c)
        pawn_structure[c] += centre_pawn_bonus(c) + unmoved_centre_penalty(c);
    entry.key = key;
    entry.white = static_cast<int16_t>(pawn_structure[WHITE]);
    entry.black = static_cast<int16_t>(pawn_structure[BLACK]);
}

void show_pawn_attacks() {
    std::printf("\n8 ");
    for (int sq = 0; sq < 64; ++sq) {
        std::printf(" ");
        std::printf("%d", board.pawn_attacks[WHITE][sq]);
        std::printf("%d", board.pawn_attacks[BLACK][sq]);
        if (file_of(sq) == 7 && sq != 63) std::printf("\n%d ", 7 - row_of(sq));
    }
    std::printf("\n\n   a  b  c  d  e  f  g  h \n\n");
}
