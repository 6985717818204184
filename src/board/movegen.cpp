// Pseudo-legal move generation into the list of the current ply.
#include "board.h"
#include "../eval/tables.h"
#include "../search/search.h"

namespace {

inline bool last_rank(int to) { return board.side == WHITE ? to < 8 : to >= 56; }

inline void append(Move m, int score) {
    MoveEntry& e = move_stack[first_move[board.ply + 1]++];
    e.move = m;
    e.score = score;
}

inline void pawn_moves(int sq, bool captures_only) {
    const int f = file_of(sq);
    const int forward = board.side == WHITE ? -8 : 8;
    const int left = board.side == WHITE ? -9 : 7;    // towards the a-file
    const int right = board.side == WHITE ? -7 : 9;   // towards the h-file
    const int enemy = board.xside;
    if (f != 0 && board.color[sq + left] == enemy) push_move(sq, sq + left, MF_CAPTURE | MF_PAWN);
    if (f != 7 && board.color[sq + right] == enemy) push_move(sq, sq + right, MF_CAPTURE | MF_PAWN);
    const int to = sq + forward;
    if (board.color[to] != EMPTY) return;
    if (captures_only) {
        if (last_rank(to)) push_move(sq, to, MF_PAWN);
        return;
    }
    push_move(sq, to, MF_PAWN);
    const bool on_start_rank = board.side == WHITE ? (sq >= 48 && sq <= 55) : (sq >= 8 && sq <= 15);
    if (on_start_rank && board.color[to + forward] == EMPTY)
        push_move(sq, to + forward, MF_PAWN | MF_PAWN2);
}

inline void piece_moves(int sq, int p, bool captures_only) {
    for (int j = 0; j < offset_count[p]; ++j) {
        int t = sq;
        for (;;) {
            t = mailbox[mailbox64[t] + offsets[p][j]];
            if (t == -1) break;
            if (board.color[t] != EMPTY) {
                if (board.color[t] == board.xside) push_move(sq, t, MF_CAPTURE);
                break;
            }
            if (!captures_only) push_move(sq, t, 0);
            if (!slide[p]) break;
        }
    }
}

void generate(bool captures_only) {
    first_move[board.ply + 1] = first_move[board.ply];
    for (int sq = 0; sq < 64; ++sq) {
        if (board.color[sq] != board.side) continue;
        if (board.piece[sq] == PAWN)
            pawn_moves(sq, captures_only);
        else
            piece_moves(sq, board.piece[sq], captures_only);
    }
    if (!captures_only) {
        if (board.side == WHITE) {
            if (board.castle & 1) push_move(60, 62, MF_CASTLE);
            if (board.castle & 2) push_move(60, 58, MF_CASTLE);
        } else {
            if (board.castle & 4) push_move(4, 6, MF_CASTLE);
            if (board.castle & 8) push_move(4, 2, MF_CASTLE);
        }
    }
    if (board.ep != -1) generate_ep();
}

}  // namespace

void generate_moves() { generate(false); }
void generate_captures() { generate(true); }

void push_move(int from, int to, int flags) {
    if ((flags & MF_PAWN) && last_rank(to)) {
        push_promotions(from, to, flags);
        return;
    }
    int score;
    if (board.color[to] != EMPTY)
        score = material_value[board.piece[to]] * 10 - material_value[board.piece[from]] + 1000000;
    else
        score = history_table[from][to];
    append(make_move_word(from, to, 0, flags), score);
}

void push_promotions(int from, int to, int flags) {
    for (int p = KNIGHT; p <= QUEEN; ++p)
        append(make_move_word(from, to, p, flags | MF_PROMOTE), 1000000 + 10 * p);
}

void generate_ep() {
    const int e = board.ep;
    const int f = file_of(e);
    if (board.side == WHITE) {
        if (f != 0 && board.color[e + 7] == WHITE && board.piece[e + 7] == PAWN)
            push_move(e + 7, e, MF_CAPTURE | MF_EP | MF_PAWN);
        if (f != 7 && board.color[e + 9] == WHITE && board.piece[e + 9] == PAWN)
            push_move(e + 9, e, MF_CAPTURE | MF_EP | MF_PAWN);
    } else {
        if (f != 0 && board.color[e - 9] == BLACK && board.piece[e - 9] == PAWN)
            push_move(e - 9, e, MF_CAPTURE | MF_EP | MF_PAWN);
        if (f != 7 && board.color[e - 7] == BLACK && board.piece[e - 7] == PAWN)
            push_move(e - 7, e, MF_CAPTURE | MF_EP | MF_PAWN);
    }
}
