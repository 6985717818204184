// Search driver: iterative deepening, the root search and the thinking output.
#include <cstdio>
#include <cstring>
#include "search.h"

namespace {

void clear_tables() {
    std::memset(pv, 0, sizeof pv);
    std::memset(history_table, 0, sizeof history_table);
    std::memset(killers, 0, sizeof killers);
}

void print_header() {
    if constexpr (LEAN)
        std::printf("ply      nodes  score  pv\n");
    else
        std::printf("ply      nodes    time score  pv\n---------------------------------------\n");
}

// After a finished iteration: true when the search is to end here.
bool iteration_ends_search(SearchOutput out, int score) {
    if (soft_time_spent()) {
        if (out == SearchOutput::CONSOLE_TABLE)
            std::printf("saved %d ms\n", static_cast<int>(stop_ms - get_ms()));
        return true;
    }
    return score < -MATE_BOUND || score > MATE_BOUND;
}

// Score of one root move already made: the first improvement is searched
// with the full window, every later move with a zero window first.
int search_root_move(int alpha, int beta, int depth, bool found) {
    if (found) {
        const int score = -search(-alpha - 1, -alpha, depth - 1, true, false);
        if (score <= alpha) return score;
    }
    return -search(-beta, -alpha, depth - 1, true, true);
}

}  // namespace

bool move_from_book = false;

void run_search(SearchOutput out) {
    pv[0][0] = book_move();
    move_from_book = pv[0][0] != -1;
    if (move_from_book) return;
    stop_search = 0;
    completed_depth = 0;
    start_clock();
    board.ply = 0;
    clear_stats();
    clear_tables();
    if (out == SearchOutput::CONSOLE_TABLE) print_header();
    // The per-ply and per-depth tables hold 64 entries; one check extension
    // at the root must still fit.
    const int last_depth = depth_limit < MAX_DEPTH_LIMIT ? depth_limit : MAX_DEPTH_LIMIT;
    for (int d = 1; d <= last_depth; ++d) {
        follow_pv = 1;
        const int score = search_root(-INF_SCORE, INF_SCORE, d, out);
        if (stop_search) break;
        completed_depth = d;
        if (out == SearchOutput::CONSOLE_TABLE) std::printf(" ");
        print_thinking(out, d, score);
        if (iteration_ends_search(out, score)) break;
    }
}

int search_root(int alpha, int beta, int depth, SearchOutput out) {
    enter_node();
    const int iteration = depth;   // printed; depth may grow by a check extension
    const bool check = in_check(board.side);
    if (check) ++depth;
    generate_moves();
    if (follow_pv) order_pv_move();

    bool found = false, legal = false;
    for (int i = first_move[board.ply]; i < first_move[board.ply + 1]; ++i) {
        pick_move(i);
        const Move m = move_stack[i].move;
        if (!make_move(m)) continue;
        legal = true;
        const int score = search_root_move(alpha, beta, depth, found);
        take_back();
        if (stop_search) return 0;
        if (score <= alpha) continue;
        found = true;
        history_table[move_from(m)][move_to(m)] += depth;
        killers[depth].from1 = move_from(m);   // the old first killer is not kept
        killers[depth].to1 = move_to(m);
        if (score >= beta) return beta;
        alpha = score;
        update_pv(m);
        if (iteration > 5) {
            if (out == SearchOutput::CONSOLE_TABLE) std::printf("*");
            print_thinking(out, iteration, score);
        }
    }
    if (!legal) return check ? board.ply - INF_SCORE : 0;
    if (board.fifty > 99) return 0;
    return alpha;
}
