// Hash keys and the incremental upkeep of the board's derived fields.
#include <cstdlib>
#include <cstring>
#include "board.h"
#include "../eval/tables.h"

int32_t piece_keys[2][6][64];
int32_t lock_keys[2][6][64];
int32_t side_key;
int32_t ep_keys[64];

int32_t random_key() {
    uint32_t key = 0;
    for (int i = 0; i < 32; ++i) key ^= static_cast<uint32_t>(rand()) << i;
    return static_cast<int32_t>(key);
}

void init_keys() {
    srand(0);
    for (auto& by_color : piece_keys)
        for (auto& by_piece : by_color)
            for (int32_t& key : by_piece) key = random_key();
    side_key = random_key();
    for (int32_t& key : ep_keys) key = random_key();
    if constexpr (HAS_LOCK_KEY) {
        for (auto& by_color : lock_keys)
            for (auto& by_piece : by_color)
                for (int32_t& key : by_piece) key = random_key();
    }
}

void compute_hash() {
    int32_t h = 0;
    if constexpr (HAS_INCREMENTAL_KEYS) {
        h = board.piece_key;
    } else {
        for (int sq = 0; sq < 64; ++sq)
            if (board.color[sq] != EMPTY) h ^= piece_keys[board.color[sq]][board.piece[sq]][sq];
    }
    if (board.side == BLACK) h ^= side_key;
    if (board.ep != -1) h ^= ep_keys[board.ep];
    board.hash = h;
}

void add_pawn_attacks(int c, int sq) {
    int f = file_of(sq);
    if (c == WHITE) {
        if (f != 0) ++board.pawn_attacks[WHITE][sq - 9];
        if (f != 7) ++board.pawn_attacks[WHITE][sq - 7];
    } else {
        if (f != 0) ++board.pawn_attacks[BLACK][sq + 7];
        if (f != 7) ++board.pawn_attacks[BLACK][sq + 9];
    }
}

void sub_pawn_attacks(int c, int sq) {
    int f = file_of(sq);
    if (c == WHITE) {
        if (f != 0) --board.pawn_attacks[WHITE][sq - 9];
        if (f != 7) --board.pawn_attacks[WHITE][sq - 7];
    } else {
        if (f != 0) --board.pawn_attacks[BLACK][sq + 7];
        if (f != 7) --board.pawn_attacks[BLACK][sq + 9];
    }
}

namespace {

// The key and derived-field changes of one piece arriving (sign +1) on or
// leaving (sign -1) a square.
inline void upkeep(int c, int p, int sq, int sign) {
    if (sign > 0) {
        board.occupied[c] |= square_bit(sq);
        board.pieces[c][p] |= square_bit(sq);
    } else {
        board.occupied[c] &= ~square_bit(sq);
        board.pieces[c][p] &= ~square_bit(sq);
    }
    if constexpr (HAS_INCREMENTAL_KEYS) board.piece_key ^= piece_keys[c][p][sq];
    if constexpr (HAS_LOCK_KEY) board.lock_key ^= lock_keys[c][p][sq];
    if (p == KING) {
        if (sign > 0) board.king_square[c] = sq;
        return;
    }
    board.pst_sum[c] += sign * piece_square_table[c][p][sq];
    if (p == PAWN) {
        board.pawn_mat[c] += sign * material_value[PAWN];
        if constexpr (HAS_INCREMENTAL_KEYS) {
            board.pawn_key ^= piece_keys[c][PAWN][sq];
            board.pawn_count[c] += sign;
        }
        if (sign > 0)
            add_pawn_attacks(c, sq);
        else
            sub_pawn_attacks(c, sq);
        return;
    }
    board.piece_mat[c] += sign * material_value[p];
    if constexpr (!LEAN) {
        if (p == BISHOP) board.bishop_count[c] += sign;
    }
    if constexpr (KNIGHTMATE) {
        if (p == COMMONER) board.knight_count[c] += sign;
        if (p == ROOK) board.rook_count[c] += sign;
    }
}

}  // namespace

void put_piece(int c, int p, int sq) {
    board.color[sq] = c;
    board.piece[sq] = p;
    upkeep(c, p, sq, +1);
}

void remove_piece(int sq) {
    int c = board.color[sq];
    if (c == EMPTY) return;
    upkeep(c, board.piece[sq], sq, -1);
    board.color[sq] = EMPTY;
    board.piece[sq] = EMPTY;
}

void refresh_board() {
    std::memset(board.pawn_attacks, 0, sizeof board.pawn_attacks);
    for (int c = 0; c < 2; ++c) {
        board.piece_mat[c] = board.pawn_mat[c] = board.pst_sum[c] = 0;
        board.pawn_count[c] = board.bishop_count[c] = 0;
        board.knight_count[c] = board.rook_count[c] = 0;
    }
    board.piece_key = board.pawn_key = board.lock_key = 0;
    std::memset(board.occupied, 0, sizeof board.occupied);
    std::memset(board.pieces, 0, sizeof board.pieces);
    for (int sq = 0; sq < 64; ++sq)
        if (board.color[sq] != EMPTY) upkeep(board.color[sq], board.piece[sq], sq, +1);
}
