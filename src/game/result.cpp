// Moves played in the game, the result check after each of them, and the
// perft divide of the game's position.
#include <cstdio>
#include "game.h"

bool is_legal(Position& pos, Move m) {
    if (!pos.make_move(m)) return false;
    pos.take_back();
    return true;
}

bool side_has_legal_move(Position& pos) {
    for (int i = pos.first_move[0]; i < pos.first_move[1]; ++i)
        if (is_legal(pos, pos.move_stack[i].move)) return true;
    return false;
}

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

void new_position_list(Position& pos) {
    pos.board.ply = 0;
    pos.generate_moves();
}

bool play_game_move(Move m) {
    if (!make_move(m)) return false;
    new_position_list();
    check_result();
    return true;
}

void print_perft(int depth, PerftEnd end) {
    uint64_t total = 0;
    for (int i = first_move[0]; i < first_move[1]; ++i) {
        const Move m = move_stack[i].move;
        if (!make_move(m)) continue;
        const uint64_t count = perft(depth - 1);
        take_back();
        total += count;
        std::printf("%s: %llu\n", move_to_text(m), static_cast<unsigned long long>(count));
    }
    std::printf("\nNodes searched: %llu\n%s", static_cast<unsigned long long>(total),
                end == PerftEnd::BLANK_LINE ? "\n" : "");
}

bool is_legal_game_move(Move m) {
    if (m == NO_MOVE || board.hply >= GAME_CAPACITY) return false;
    for (int i = first_move[board.ply]; i < first_move[board.ply + 1]; ++i)
        if (move_stack[i].move == m) return is_legal(m);
    return false;
}

Move legal_reply(Move first, Move reply) {
    if (reply == NO_MOVE || board.hply >= GAME_CAPACITY || !make_move(first)) return NO_MOVE;
    generate_moves();
    const bool legal = is_legal_game_move(reply);
    take_back();
    new_position_list();
    return legal ? reply : NO_MOVE;
}
