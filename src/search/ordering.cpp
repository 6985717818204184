// Move ordering of the search nodes and the capture helpers.
#include "search_internal.h"
#include "../board/tables.h"

namespace {

// Scores the search gives on top of the generator's: the PV move is raised
// above every other, the hash move's score replaced by one just below, and
// the killers of the depth raised above the quiet moves.
constexpr int PV_MOVE_BONUS = 10000000;
constexpr int HASH_MOVE_ORDER = 9990000;
constexpr int FIRST_KILLER_BONUS = 10000;
constexpr int SECOND_KILLER_BONUS = 9000;

inline int value_on(int sq) {
    return board.color[sq] == EMPTY ? 0 : material_value[board.piece[sq]];
}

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

void order_killers(int depth) {
    const Killers& k = killers[depth];
    int matches = 0;
    for (int i = first_move[board.ply]; i < first_move[board.ply + 1]; ++i) {
        const Move m = move_stack[i].move;
        if (same_squares(m, k.from2, k.to2)) {
            move_stack[i].score += SECOND_KILLER_BONUS;
            ++matches;
        }
        if (same_squares(m, k.from1, k.to1)) {
            move_stack[i].score += FIRST_KILLER_BONUS;
            ++matches;
        }
        if (matches >= 2) return;
    }
}

void pick_move(int i) {
    const int end = first_move[board.ply + 1];
    int best_score = -1;
    int chosen = i;
    // The scan runs over every remaining move at every pick: unrolled, it
    // spends fewer instructions on the loop itself.
#pragma GCC unroll 4
    for (int j = i; j < end; ++j) {
        if (move_stack[j].score > best_score) {
            best_score = move_stack[j].score;
            chosen = j;
        }
    }
    const MoveEntry swap = move_stack[i];
    move_stack[i] = move_stack[chosen];
    move_stack[chosen] = swap;
}
