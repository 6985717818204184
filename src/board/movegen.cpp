// Pseudo-legal move generation into the list of the current ply.
#include "board.h"
#include "tables.h"

int history_table[64][64];

namespace {

inline bool last_rank(int to) { return board.side == WHITE ? to < 8 : to >= 56; }

// The next free entry of the list being filled: a pointer the compiler can
// keep in a register, written back to first_move when the list is done.
MoveEntry* cursor;

inline void begin_list() { cursor = move_stack + first_move[board.ply + 1]; }
inline void end_list() { first_move[board.ply + 1] = static_cast<int>(cursor - move_stack); }

inline void append(Move m, int score) {
    cursor->move = m;
    cursor->score = score;
    ++cursor;
}

void add_promotions(int from, int to, int flags) {
    for (int p = KNIGHT; p <= QUEEN; ++p)
        append(make_move_word(from, to, p, flags | MF_PROMOTE), CAPTURE_ORDER + 10 * p);
}

// Ordering score of a capture: the victim first, then the cheaper attacker.
inline int capture_score(int from, int to) {
    return material_value[board.piece[to]] * 10 - material_value[board.piece[from]] + CAPTURE_ORDER;
}

// A move scored for ordering: captures by victim and attacker, quiet
// moves (an en-passant capture too) by their history.
void add_move(int from, int to, int flags) {
    if ((flags & MF_PAWN) && last_rank(to)) {
        add_promotions(from, to, flags);
        return;
    }
    const int score = board.color[to] != EMPTY ? capture_score(from, to) : history_table[from][to];
    append(make_move_word(from, to, 0, flags), score);
}

void add_ep() {
    const int e = board.ep;
    const int f = file_of(e);
    if (board.side == WHITE) {
        if (f != 0 && board.color[e + 7] == WHITE && board.piece[e + 7] == PAWN)
            add_move(e + 7, e, MF_CAPTURE | MF_EP | MF_PAWN);
        if (f != 7 && board.color[e + 9] == WHITE && board.piece[e + 9] == PAWN)
            add_move(e + 9, e, MF_CAPTURE | MF_EP | MF_PAWN);
    } else {
        if (f != 0 && board.color[e - 9] == BLACK && board.piece[e - 9] == PAWN)
            add_move(e - 9, e, MF_CAPTURE | MF_EP | MF_PAWN);
        if (f != 7 && board.color[e - 7] == BLACK && board.piece[e - 7] == PAWN)
            add_move(e - 7, e, MF_CAPTURE | MF_EP | MF_PAWN);
    }
}

inline void pawn_moves(int sq, bool captures_only) {
    const int f = file_of(sq);
    const int forward = board.side == WHITE ? -8 : 8;
    const int left = board.side == WHITE ? -9 : 7;    // towards the a-file
    const int right = board.side == WHITE ? -7 : 9;   // towards the h-file
    const int enemy = board.xside;
    if (f != 0 && board.color[sq + left] == enemy) add_move(sq, sq + left, MF_CAPTURE | MF_PAWN);
    if (f != 7 && board.color[sq + right] == enemy) add_move(sq, sq + right, MF_CAPTURE | MF_PAWN);
    const int to = sq + forward;
    if (board.color[to] != EMPTY) return;
    if (captures_only) {
        if (last_rank(to)) add_move(sq, to, MF_PAWN);
        return;
    }
    add_move(sq, to, MF_PAWN);
    const bool on_start_rank = board.side == WHITE ? (sq >= 48 && sq <= 55) : (sq >= 8 && sq <= 15);
    if (on_start_rank && board.color[to + forward] == EMPTY)
        add_move(sq, to + forward, MF_PAWN | MF_PAWN2);
}

inline void append_capture(int from, int to) {
    append(make_move_word(from, to, 0, MF_CAPTURE), capture_score(from, to));
}

inline void append_quiet(int from, int to) {
    append(make_move_word(from, to, 0, 0), history_table[from][to]);
}

// Moves of a one-step piece: its targets in ascending order are the
// targets of its offsets in order.
inline void leaper_moves(int sq, int p, bool captures_only) {
    const Bitboard targets = leaper_targets(p)[sq] &
                             (captures_only ? board.occupied[board.xside] : ~board.occupied[board.side]);
    for (Bitboard b = targets; b; b &= b - 1) {
        const int t = lowest_square(b);
        if (board.color[t] != EMPTY)
            append_capture(sq, t);
        else if (!captures_only)
            append_quiet(sq, t);
    }
}

// Moves along one direction, outward from sq: the empty squares, then a
// capture of the enemy man that stops the ray.
inline void ray_moves(int sq, int d, bool captures_only) {
    if (captures_only && !(RAYS[d][sq] & board.occupied[board.xside])) return;
    const Bitboard occupied = all_occupied();
    const Bitboard reach = ray_reach(d, sq, occupied);
    if (!captures_only) {
        Bitboard empty = reach & ~occupied;
        if (leads_down(d)) {
            while (empty) {
                const int t = highest_square(empty);
                append_quiet(sq, t);
                empty ^= square_bit(t);
            }
        } else {
            for (; empty; empty &= empty - 1) append_quiet(sq, lowest_square(empty));
        }
    }
    const Bitboard target = reach & board.occupied[board.xside];
    if (target) append_capture(sq, lowest_square(target));
}

// Squares a slider of code p on sq attacks.
inline Bitboard slider_attacks(int sq, int p) {
    const Bitboard occupied = all_occupied();
    if (p == BISHOP) return bishop_attacks(sq, occupied);
    if (p == ROOK) return rook_attacks(sq, occupied);
    return bishop_attacks(sq, occupied) | rook_attacks(sq, occupied);
}

inline void slider_moves(int sq, int p, bool captures_only) {
    if (captures_only) {
        const Bitboard enemy = board.occupied[board.xside];
        if (!(slider_lines(sq, p) & enemy)) return;
        const Bitboard targets = slider_attacks(sq, p) & enemy;
        if (!targets) return;
        if (!(targets & (targets - 1))) {   // one capture: no order to keep
            append_capture(sq, lowest_square(targets));
            return;
        }
    }
    if (p == QUEEN) {
        for (int d = 0; d < 8; ++d) ray_moves(sq, d, captures_only);
    } else if (p == BISHOP) {
        for (int d : DIAGONAL_DIRS) ray_moves(sq, d, captures_only);
    } else {
        for (int d : STRAIGHT_DIRS) ray_moves(sq, d, captures_only);
    }
}

// The side's pawns that have a capture or a promotion; the others have
// nothing to add to a list of captures.
Bitboard pawns_with_captures() {
    const Bitboard pawns = board.pieces[board.side][PAWN];
    const Bitboard enemy = board.occupied[board.xside];
    constexpr Bitboard ROW_7 = Bitboard{0xFF} << 8, ROW_2 = Bitboard{0xFF} << 48;
    // A white pawn attacks the squares from which a black pawn would attack it.
    if (board.side == WHITE) return pawns & (black_pawn_targets(enemy) | ROW_7);
    return pawns & (white_pawn_targets(enemy) | ROW_2);
}

// The side's men in square order; a man's moves in the order of its offsets.
void generate(bool captures_only) {
    first_move[board.ply + 1] = first_move[board.ply];
    begin_list();
    Bitboard movers = board.occupied[board.side];
    if (captures_only) movers ^= board.pieces[board.side][PAWN] ^ pawns_with_captures();
    for (Bitboard b = movers; b; b &= b - 1) {
        const int sq = lowest_square(b);
        const int p = board.piece[sq];
        if (p == PAWN)
            pawn_moves(sq, captures_only);
        else if (slide[p])
            slider_moves(sq, p, captures_only);
        else
            leaper_moves(sq, p, captures_only);
    }
    if (!captures_only) {
        if (board.side == WHITE) {
            if (board.castle & 1) add_move(60, 62, MF_CASTLE);
            if (board.castle & 2) add_move(60, 58, MF_CASTLE);
        } else {
            if (board.castle & 4) add_move(4, 6, MF_CASTLE);
            if (board.castle & 8) add_move(4, 2, MF_CASTLE);
        }
    }
    if (board.ep != -1) add_ep();
    end_list();
}

}  // namespace

void generate_moves() { generate(false); }
void generate_captures() { generate(true); }
