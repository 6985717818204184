// Moves played in the game, and the result check after each of them.
#include <cstdio>
#include "frontend.h"
#include "../search/search.h"

namespace {

bool side_has_legal_move() {
    for (int i = first_move[0]; i < first_move[1]; ++i) {
        if (make_move(move_stack[i].move)) {
            take_back();
            return true;
        }
    }
    return false;
}

}  // namespace

const char* game_result() {
    if (!side_has_legal_move()) {
        if (in_check(board.side))
            return board.side == WHITE ? "0-1 {Black mates}" : "1-0 {White mates}";
        return "1/2-1/2 {Stalemate}";
    }
    if (repetition_count() == 3) return "1/2-1/2 {Draw by repetition}";
    if (board.fifty >= 100) return "1/2-1/2 {Draw by fifty move rule}";
    return nullptr;
}

void check_result() {
    if (const char* result = game_result()) std::printf("%s\n", result);
}

void new_position_list() {
    board.ply = 0;
    generate_moves();
}

bool play_game_move(Move m) {
    if (!make_move(m)) return false;
    new_position_list();
    check_result();
    return true;
}
