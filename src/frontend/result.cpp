// Moves played in the game (the user's, the engine's), the result check
// after each of them, and the perft divide of the game's position.
#include <cstdio>
#include "frontend.h"

namespace {

// Tries the moves listed for ply 0, so new_position_list must have run for this position. A
// refused move needs no take_back; an accepted one is undone before returning.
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

// Returns null while the game goes on. Missing legal moves are tested first, so a mate on the
// hundredth quiet half-move counts as mate, not as a draw.
const char* game_result() {
    if (!side_has_legal_move()) {
        if (in_check(board.side))
            return board.side == WHITE ? "0-1 {Black mates}" : "1-0 {White mates}";
        return "1/2-1/2 {Stalemate}";
    }
    if (repetition_count() == 3) return "1/2-1/2 {Draw by repetition}";
    // Counted in half-moves: 100 are 50 by each side.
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
    // Must come before the result check, which walks the new list.
    new_position_list();
    check_result();
    return true;
}

bool engine_move_withdrawn = false;

EngineMove play_engine_move(SearchOutput out, const char* announcement) {
    if (board.hply >= GAME_CAPACITY) return EngineMove::GAME_FULL;
    // Cleared before each search, so a withdrawal from an earlier one cannot suppress this move.
    engine_move_withdrawn = false;
    run_search(out);
    if (engine_move_withdrawn) return EngineMove::WITHDRAWN;
    return play_searched_move(announcement);
}

EngineMove play_searched_move(const char* announcement) {
    const Move m = pv[0][0];
    if (m == 0) return EngineMove::NO_MOVE;
    // Printed before the move is played, so that a result line follows the announcement.
    std::printf("%s%s\n", announcement, move_to_text(m));
    play_game_move(m);
    return EngineMove::PLAYED;
}

// Depth must be at least 1. In normal chess, depth 2 from the start position prints 20 moves with
// 20 each and returns 400.
uint64_t print_perft_divide(int depth) {
    uint64_t total = 0;
    for (int i = first_move[0]; i < first_move[1]; ++i) {
        const Move m = move_stack[i].move;
        if (!make_move(m)) continue;
        const uint64_t count = perft(depth - 1);
        take_back();
        total += count;
        std::printf("%s: %llu\n", move_to_text(m), static_cast<unsigned long long>(count));
    }
    return total;
}

bool is_legal_game_move(Move m) {
    if (m == 0 || board.hply >= GAME_CAPACITY) return false;
    for (int i = first_move[board.ply]; i < first_move[board.ply + 1]; ++i) {
        // Being listed is not enough: making the move decides whether it is legal.
        if (move_stack[i].move != m || !make_move(m)) continue;
        take_back();
        return true;
    }
    return false;
}

Move legal_reply(Move first, Move reply) {
    // make_move stands last, so an early return leaves nothing to undo.
    if (reply == 0 || board.hply >= GAME_CAPACITY || !make_move(first)) return 0;
    generate_moves();
    const bool legal = is_legal_game_move(reply);
    take_back();
    // The reply's moves were generated in between, so the list for the game's position is built
    // again.
    new_position_list();
    return legal ? reply : 0;
}
