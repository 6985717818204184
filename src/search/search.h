// Search: a function called with the limits of one search that returns its
// result. The driver iterates the alpha-beta and quiescence searches; the
// transposition table and the time control have headers of their own, and
// the opening book (book.h) is the front end's to ask before a search. The
// search never prints: it reports through the hooks the front end defines
// below.
#pragma once
#include <cstdint>
#include <vector>
#include "../board/board.h"
#include "../eval/eval.h"
#include "timecontrol.h"
#include "tt.h"

// Score bounds: a side mated at ply p scores p - 10000.
inline constexpr int INF_SCORE = 10000;
inline constexpr int MATE_BOUND = 9000;
inline bool is_mate_score(int score) { return score > MATE_BOUND || score < -MATE_BOUND; }
// Moves to the mate a score announces: positive when the side to move
// mates, negative when it is mated.
int mate_in_moves(int score);

// One line of the search: its score and its moves, first the root move.
struct SearchLine {
    int score = 0;
    std::vector<Move> moves;
};

// What a search found. best is NO_MOVE when the position has no legal move
// (or none of the root moves asked for is legal). lines holds the best
// lines, best first, as many as were asked for and exist; ponder is the
// reply the search expects to best, when it has one.
struct SearchResult {
    Move best = NO_MOVE;
    Move ponder = NO_MOVE;
    int score = 0;
    int depth = 0;            // iterations completed
    std::vector<SearchLine> lines;
    uint64_t nodes = 0;
    int time_ms = 0;
    bool from_book = false;   // set by callers that took the move from the book
};

// Searches a copy of the position within the limits; the position itself
// stays as it was.
SearchResult run_search(const Position& position, const SearchLimits& limits);

// The running search as the front end may show it meanwhile.
struct SearchProgress {
    int depth;       // iterations completed
    uint64_t nodes;
    int elapsed_ms;
};
SearchProgress search_progress();

// What the search needs from the front end, defined there. poll_input is
// called while a search runs (every 1024 nodes): it reads what the active
// protocol sent meanwhile and may call request_stop or budget_from_now.
// report_search shows the thinking as limits.output asks for.
enum class SearchEvent {
    STARTED,     // before the first iteration
    IMPROVED,    // a new best root move within an iteration
    ITERATION,   // an iteration completed: one report per line
    SOFT_STOP,   // the soft time limit ends the search after an iteration
};
struct SearchReport {
    SearchEvent event;
    SearchOutput output;
    int depth;
    int score;
    int line;          // 0 for the best line
    const Move* moves;
    int length;
    uint64_t nodes;
    int elapsed_ms;
    int saved_ms;      // SOFT_STOP: time left of the budget
};
void poll_input();
void report_search(const SearchReport& report);

// Statistics of the last search ("stats").
void print_stats();

// The evaluation state of the search (its counts and the terms of its last
// evaluation), for the reports of the position.
EvalState& search_eval_state();
// The transposition table of the search.
TranspositionTable& search_transposition_table();

