// Leaf counting over the legal move tree, for checking the generator.
#include "board.h"

uint64_t Position::perft(int depth) {
    if (depth <= 0) return 1;
    generate_moves();
    uint64_t total = 0;
    const int begin = first_move[board.ply], end = first_move[board.ply + 1];
    for (int i = begin; i < end; ++i) {
        if (!make_move(move_stack[i].move)) continue;
        total += depth == 1 ? 1 : perft(depth - 1);
        take_back();
    }
    return total;
}
