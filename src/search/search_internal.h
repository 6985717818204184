// The search's own state and node functions, shared by the files of the
// search (and its unit tests); the front end uses search.h alone.
#pragma once
#include <cstdint>
#include <type_traits>
#include "search.h"
#include "../eval/eval.h"

// The running search. stop_search: the search is to unwind now. The clock
// starts with the limits' budget; check_time, called every 1024 nodes,
// polls the input and sets stop_search once depth 1 is complete and the
// time, the node budget or a request says so.
extern bool stop_search;
void start_clock(const SearchLimits& limits);
void check_time();
// After a finished iteration: the soft limit is spent (never in the lean
// program), so no further iteration is started.
bool soft_time_spent();
// Milliseconds left until the hard limit.
int time_left_ms();

// The position the running search plays on: a copy of the one it was
// given. pos names it in the files of the search.
extern Position running_position;
inline Position& pos = running_position;
// Its tables and evaluation state.
extern TranspositionTable search_table;
inline TranspositionTable& tt = search_table;
extern PawnTable search_pawn_table;
extern EvalState search_eval;

// Shared search state.
struct Killers {
    int from1, to1;   // first killer
    int from2, to2;   // second killer
};
extern Move pv[MAX_PLY][MAX_PLY];
extern int pv_length[MAX_PLY];
extern bool follow_pv;
extern Killers killers[MAX_PLY];
extern HistoryTable history_table;
// Deepest iteration finished in the running search; the clock never stops a
// search before depth 1 is complete, so a legal move is always known.
extern int completed_depth;
// The search looks for a mate: what could hide one or misstate its
// distance is off. A null move passes, which hides the zugzwangs composed
// problems rest on; the table's scores were found at other plies.
extern bool mate_search;

// Statistics of the last search.
using NodeCounter = std::conditional_t<LEAN, int32_t, uint32_t>;
extern NodeCounter node_count;
extern int quiesce_nodes;
extern int hopeless_nodes;
extern int delta_cuts;
extern int null_tries;
extern int null_cuts;
extern int hash_tries;
extern int hash_cuts;
void clear_stats();

// Node bookkeeping, inline: every node starts with it.
inline void enter_node() {
    ++node_count;
    if ((node_count & 1023) == 0) check_time();
    pv_length[pos.board.ply] = pos.board.ply;
}
void update_pv(Move m);

// The searches.
int search_root(int alpha, int beta, int depth, SearchOutput out);
int search(int alpha, int beta, int depth, bool null_ok, bool pv_node);
int quiesce(int alpha, int beta);

// The transposition table in the search. tt_probe, for a non-PV node:
// narrows the window; returns 1 when the entry ends the node, with the
// score to return in score. tt_store, at the end of a node: stores unless a
// deeper result for the key is kept.
int tt_probe(int slot, int depth, int& alpha, int& beta, int& score);
void tt_store(int slot, int depth, int alpha, int beta, int entry_alpha, Move best);

// Move ordering and capture helpers.
int capture_gain(Move m);
bool bad_capture(Move m);
void order_pv_move();
void order_hash_move(int slot);
void order_killers(int depth);
void pick_move(int i);
