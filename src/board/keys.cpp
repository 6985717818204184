// Hash keys and the incremental upkeep of the board's derived fields.
#include <cstdlib>
#include <cstring>
#include "board.h"
#include "tables.h"

int32_t piece_keys[2][6][64];
int32_t lock_keys[2][6][64];
int32_t side_key;
int32_t ep_keys[64];

static int32_t random_key() {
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

// The key of the men on the board, from the squares: only the men are
// visited, set by set.
int32_t Position::placement_key() const {
    int32_t h = 0;
    for (int c = WHITE; c <= BLACK; ++c)
        for (int p = PAWN; p <= KING; ++p)
            for (Bitboard b = board.pieces[c][p]; b; b &= b - 1) h ^= piece_keys[c][p][lowest_square(b)];
    return h;
}

void Position::compute_hash() {
    int32_t h = HAS_INCREMENTAL_KEYS ? board.piece_key : placement_key();
    if (board.side == BLACK) h ^= side_key;
    if (board.ep != -1) h ^= ep_keys[board.ep];
    board.hash = h;
}

void Position::refresh_board() {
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
