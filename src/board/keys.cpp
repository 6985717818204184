// Hash keys and the incremental upkeep of the board's derived fields.
#include <cstring>
#include "board.h"
#include "tables.h"

int32_t piece_keys[2][6][64];
int32_t lock_keys[2][6][64];
int32_t side_key;
int32_t ep_keys[64];

namespace {

// The numbers the keys are drawn from: the sequence of the GNU C library's
// rand() after srand(0) (its additive feedback generator, seeded by a
// multiplicative congruential one), the same on every platform and C
// library, so that every build of a program has the same keys and searches
// the same nodes.
class KeyNumbers {
public:
    KeyNumbers() {
        int32_t r[34];
        r[0] = 1;  // the seed 0 is taken as 1
        for (int i = 1; i < 31; ++i) {
            const int64_t next = (16807 * static_cast<int64_t>(r[i - 1])) % 2147483647;
            r[i] = static_cast<int32_t>(next < 0 ? next + 2147483647 : next);
        }
        for (int i = 31; i < 34; ++i) r[i] = r[i - 31];
        for (int i = 0; i < 34; ++i) ring_[i % RING] = static_cast<uint32_t>(r[i]);
        position_ = 34;
        for (int i = 34; i < 344; ++i) step();
    }
    // The next number, 0 to 2^31 - 1.
    uint32_t next() { return step() >> 1; }

private:
    static constexpr int RING = 34;
    uint32_t step() {
        const uint32_t value = ring_[(position_ - 31) % RING] + ring_[(position_ - 3) % RING];
        ring_[position_ % RING] = value;
        ++position_;
        return value;
    }
    uint32_t ring_[RING];
    uint64_t position_;
};

int32_t random_key(KeyNumbers& numbers) {
    uint32_t key = 0;
    for (int i = 0; i < 32; ++i) key ^= numbers.next() << i;
    return static_cast<int32_t>(key);
}

}  // namespace

void init_keys() {
    KeyNumbers numbers;
    for (auto& by_color : piece_keys)
        for (auto& by_piece : by_color)
            for (int32_t& key : by_piece) key = random_key(numbers);
    side_key = random_key(numbers);
    for (int32_t& key : ep_keys) key = random_key(numbers);
    if constexpr (HAS_LOCK_KEY) {
        for (auto& by_color : lock_keys)
            for (auto& by_piece : by_color)
                for (int32_t& key : by_piece) key = random_key(numbers);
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
