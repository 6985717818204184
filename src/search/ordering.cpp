// Move ordering of the search nodes and the capture helpers.
#include "search.h"
#include "../board/tables.h"
#ifdef __AVX2__
#include <immintrin.h>
#endif

namespace {

// Scores the search gives on top of the generator's: the PV move is raised
// above every other, the hash move's score replaced by one just below, and
// the killers of the depth raised above the quiet moves.
constexpr int PV_MOVE_BONUS = 10000000;
constexpr int HASH_MOVE_ORDER = 9990000;
constexpr int FIRST_KILLER_BONUS = 10000;
constexpr int SECOND_KILLER_BONUS = 9000;

// Material by piece code, an empty square (code EMPTY) worth nothing: the
// value of a square is one load.
constexpr std::array<int, EMPTY + 1> VALUE_BY_CODE = [] {
    std::array<int, EMPTY + 1> v{};
    for (int p = PAWN; p <= KING; ++p) v[p] = material_value[p];
    return v;
}();

inline int value_on(int sq) { return VALUE_BY_CODE[board.piece[sq]]; }

inline bool same_squares(Move m, int from, int to) {
    return move_from(m) == from && move_to(m) == to;
}

}  // namespace

int capture_gain(Move m) {
    if (move_flags(m) & MF_PROMOTE) return 1850;
    return value_on(move_to(m));
}

bool bad_capture(Move m) {
    const int defender = board.xside;
    if (board.piece_mat[defender] < 1200) return false;
    if (move_flags(m) & MF_PROMOTE) return false;
    const int from = move_from(m), to = move_to(m);
    const int victim = value_on(to), attacker = value_on(from);
    if (victim + 150 < attacker && board.pawn_attacks[defender][to] > 0) return true;
    if (victim + 350 >= attacker) return false;
    // Guarded by a knight, or by a bishop on a diagonal open up to it.
    if (leaper_targets(KNIGHT)[to] & board.pieces[defender][KNIGHT]) return true;
    return (bishop_attacks(to, all_occupied()) & board.pieces[defender][BISHOP]) != 0;
}

void order_pv_move() {
    follow_pv = 0;
    for (int i = first_move[board.ply]; i < first_move[board.ply + 1]; ++i) {
        if (move_stack[i].move == pv[0][board.ply]) {
            move_stack[i].score += PV_MOVE_BONUS;
            follow_pv = 1;
            return;
        }
    }
}

void order_hash_move(int slot) {
    const TTEntry& e = tt_read(slot);
    if (!tt_same_key(e, board.hash)) return;
    for (int i = first_move[board.ply]; i < first_move[board.ply + 1]; ++i) {
        if (same_squares(move_stack[i].move, e.from, e.to)) {
            move_stack[i].score = HASH_MOVE_ORDER;
            return;
        }
    }
}

namespace {

// A move's from and to squares as one word, as the killers hold them.
constexpr Move SQUARES_MASK = 0xFFFF;
inline Move squares_word(int from, int to) { return from | to << 8; }

// Adds the killer bonuses over entries [i, end) as the full scan would;
// returns the matches counted so far.
int mark_killers(int i, int end, Move key1, Move key2, int matches) {
    for (; i < end; ++i) {
        const Move squares = move_stack[i].move & SQUARES_MASK;
        if (squares == key2) {
            move_stack[i].score += SECOND_KILLER_BONUS;
            ++matches;
        }
        if (squares == key1) {
            move_stack[i].score += FIRST_KILLER_BONUS;
            ++matches;
        }
        if (matches >= 2) return matches;
    }
    return matches;
}

}  // namespace

void order_killers(int depth) {
    const Killers& k = killers[depth];
    const Move key1 = squares_word(k.from1, k.to1), key2 = squares_word(k.from2, k.to2);
    const int end = first_move[board.ply + 1];
    int i = first_move[board.ply];
    int matches = 0;
#ifdef __AVX2__
    // Groups of four entries that hold neither killer are passed over whole.
    const __m256i mask = _mm256_set1_epi64x(SQUARES_MASK);
    const __m256i first = _mm256_set1_epi64x(key1), second = _mm256_set1_epi64x(key2);
    for (; i + 4 <= end; i += 4) {
        const __m256i squares =
            _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(&move_stack[i])), mask);
        const __m256i hits = _mm256_or_si256(_mm256_cmpeq_epi64(squares, first), _mm256_cmpeq_epi64(squares, second));
        if (_mm256_testz_si256(hits, hits)) continue;
        matches = mark_killers(i, i + 4, key1, key2, matches);
        if (matches >= 2) return;
    }
#endif
    mark_killers(i, end, key1, key2, matches);
}

namespace {

// The pick takes the first entry of the highest score from i on; none
// scored above -1 leaves entry i in place.
int first_best_short(int i, int end) {
    int best_score = -1;
    int chosen = i;
    for (int j = i; j < end; ++j) {
        if (move_stack[j].score > best_score) {
            best_score = move_stack[j].score;
            chosen = j;
        }
    }
    return chosen;
}

#ifdef __AVX2__
// Long lists (nodes that search every move) are scanned eight entries at a
// time: the highest score first, then the first entry that holds it.
constexpr int LONG_SCAN = 8;

// Four to seven entries: two groups of four, overlapping; the odd lanes
// hold the scores.
int first_best_of_few(int i, int end) {
    const __m256i head = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(&move_stack[i]));
    const __m256i tail = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(&move_stack[end - 4]));
    const __m256i top = _mm256_max_epi32(head, tail);
    __m128i half = _mm_max_epi32(_mm256_castsi256_si128(top), _mm256_extracti128_si256(top, 1));
    half = _mm_max_epi32(half, _mm_shuffle_epi32(half, _MM_SHUFFLE(1, 0, 3, 2)));
    const int best = _mm_extract_epi32(half, 1);
    if (best < 0) return i;
    const __m256i wanted = _mm256_set1_epi32(best);
    const unsigned in_head = _mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpeq_epi32(head, wanted))) & 0xAAu;
    if (in_head) return i + (__builtin_ctz(in_head) >> 1);
    const unsigned in_tail = _mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpeq_epi32(tail, wanted))) & 0xAAu;
    return end - 4 + (__builtin_ctz(in_tail) >> 1);
}

inline __m256i scores_of_eight(const MoveEntry* e) {
    const __m256 lo = _mm256_castsi256_ps(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(e)));
    const __m256 hi = _mm256_castsi256_ps(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(e + 4)));
    return _mm256_castps_si256(_mm256_shuffle_ps(lo, hi, _MM_SHUFFLE(3, 1, 3, 1)));
}

// Bit 2k+1 set where entry k of the eight holds the score.
inline unsigned score_matches(const MoveEntry* e, __m256i score) {
    const __m256i lo = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(e));
    const __m256i hi = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(e + 4));
    const unsigned lo_bits = _mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpeq_epi32(lo, score)));
    const unsigned hi_bits = _mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpeq_epi32(hi, score)));
    return (lo_bits | hi_bits << 8) & 0xAAAAu;
}

int first_best_long(int i, int end) {
    // The last group of eight overlaps the one before it: no entry past end.
    __m256i top = scores_of_eight(&move_stack[end - 8]);
    for (int j = i; j < end - 8; j += 8) top = _mm256_max_epi32(top, scores_of_eight(&move_stack[j]));
    __m128i half = _mm_max_epi32(_mm256_castsi256_si128(top), _mm256_extracti128_si256(top, 1));
    half = _mm_max_epi32(half, _mm_shuffle_epi32(half, _MM_SHUFFLE(1, 0, 3, 2)));
    half = _mm_max_epi32(half, _mm_shuffle_epi32(half, _MM_SHUFFLE(2, 3, 0, 1)));
    const int best = _mm_cvtsi128_si32(half);
    if (best < 0) return i;
    const __m256i wanted = _mm256_set1_epi32(best);
    for (int j = i;; j += 8) {
        const int at = j < end - 8 ? j : end - 8;
        const unsigned bits = score_matches(&move_stack[at], wanted);
        if (bits) return at + (__builtin_ctz(bits) >> 1);
    }
}
#endif

}  // namespace

void pick_move(int i) {
    const int end = first_move[board.ply + 1];
    if (end - i == 1) return;   // the last entry picks itself
#ifdef __AVX2__
    const int count = end - i;
    const int chosen = count >= LONG_SCAN ? first_best_long(i, end)
                       : count >= 4       ? first_best_of_few(i, end)
                                          : first_best_short(i, end);
#else
    const int chosen = first_best_short(i, end);
#endif
    const MoveEntry swap = move_stack[i];
    move_stack[i] = move_stack[chosen];
    move_stack[chosen] = swap;
}
