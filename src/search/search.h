// Search: driver, alpha-beta and quiescence searches, move ordering,
// transposition table, opening book, statistics and the shared search state.
#pragma once
#include <cstdint>
#include <type_traits>
#include "../board/board.h"
#include "book.h"

// Score bounds: a side mated at ply p scores p - 10000.
inline constexpr int INF_SCORE = 10000;
inline constexpr int MATE_BOUND = 9000;
// Deepest iteration the driver accepts; a check extension adds one more.
inline constexpr int MAX_DEPTH_LIMIT = MAX_PLY - 2;
inline constexpr int DEFAULT_TIME_LIMIT_MS = 33554432;

// Time control (timecontrol.cpp): the limits of a search, the clock and
// the checks that end a search. Readings of get_ms are milliseconds of a
// monotonic clock; only differences between readings mean anything.
int64_t get_ms();
extern int clock_accurate;   // a reading has shown milliseconds
extern int time_limit_ms;
extern int depth_limit;
extern uint32_t node_limit;  // 0: none
// A time per move searches up to 32 plies; a depth searches with the
// default time.
inline constexpr int MAX_SECONDS_PER_MOVE = 2000000;
void limit_time(int ms);
void limit_depth(int plies);
// The time of one move from the centiseconds left on the engine's clock: a
// thirtieth of them. MAX_CLOCK_CENTISECONDS keeps the arithmetic in 32 bits.
inline constexpr int MAX_CLOCK_CENTISECONDS = INT32_MAX / 10;
int clock_share_ms(int centiseconds);
void limit_time_by_clock(int centiseconds);
// The limits a graphical interface sends with each move; -1 (0 for the
// increments and moves to go) where it gave none.
struct MoveLimits {
    int time_left[2] = {-1, -1};   // by colour, milliseconds on the clock
    int increment[2] = {0, 0};
    int moves_to_go = 0;
    int move_time = -1;
    int depth = -1;
    int nodes = -1;
    bool infinite = false;
};
// Time kept back per move for the engine's own overhead and the interface's
// latency (the UCI option "Move Overhead"); moves assumed to remain when the
// interface does not say.
inline constexpr int DEFAULT_MOVE_OVERHEAD_MS = 30;
inline constexpr int MAX_MOVE_OVERHEAD_MS = 5000;
extern int move_overhead_ms;
inline constexpr int DEFAULT_MOVES_TO_GO = 30;
inline constexpr int INFINITE_TIME_MS = 2000000000;
// Budget of one move from the clock: a share of the remaining time plus
// most of the increment, never more than the clock minus a safety margin.
int clock_budget(int time_left, int increment, int moves_to_go);
// Sets time_limit_ms, depth_limit and node_limit for the side to move.
void set_move_limits(const MoveLimits& limits);
// Gives the running search ms milliseconds from now (a ponder hit turns
// pondering into the search of the engine's move).
void budget_from_now(int ms);

// The clock of the running search. stop_search: the search is to unwind
// now; stop_request: someone outside asked it to stop. Both the request and
// the node budget are honoured like the clock, once depth 1 is complete.
extern int64_t start_ms;
extern int64_t stop_ms;
extern int64_t soft_stop_ms;
extern int stop_search;
extern int stop_request;
void start_clock();
int elapsed_ms();
void request_stop();
void check_time();
// After a finished iteration: the soft limit is spent (never in the lean
// program), so no further iteration is started.
bool soft_time_spent();

// What the search needs from the front end, defined there. poll_input is
// called while a search runs (every 1024 nodes): it reads what the active
// protocol sent meanwhile and may call request_stop. print_thinking prints
// the line of one iteration (or improvement at the root) in the form out
// asks for.
enum class SearchOutput { SILENT, CONSOLE_TABLE, THINKING_LINES, INFO_LINES };
void poll_input();
void print_thinking(SearchOutput out, int depth, int score);

// Shared search state.
struct Killers {
    int from1, to1;   // first killer
    int from2, to2;   // second killer
};
extern Move pv[MAX_PLY][MAX_PLY];
extern int pv_length[MAX_PLY];
extern int follow_pv;
extern Killers killers[MAX_PLY];
// Deepest iteration finished in the running search; the clock never stops a
// search before depth 1 is complete, so a legal move is always known.
extern int completed_depth;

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
void print_stats();

// Node bookkeeping.
void enter_node();
void update_pv(Move m);

// Driver and searches.
void run_search(SearchOutput out);
// The last run_search took its move from the book, without a search.
extern bool move_from_book;
int search_root(int alpha, int beta, int depth, SearchOutput out);
int search(int alpha, int beta, int depth, bool null_ok, bool pv_node);
int repetition_count();
int quiesce(int alpha, int beta);

// Move ordering and capture helpers.
int capture_gain(Move m);
bool bad_capture(Move m);
void order_pv_move();
void order_hash_move(int slot);
void order_killers(int depth);
void pick_move(int i);

// Transposition table: a power of two of slots, TT_SIZE at most (the
// default) and 2^16 at least, one entry each, no buckets, all zero at the
// start. The slot is the key's magnitude modulo the number of slots, so it
// gives at least the key's low 16 bits, and the top 16 bits that an entry
// keeps tell apart all the keys of one slot.
// Scores stay within +-INF_SCORE and depths within MAX_PLY. An entry takes
// 8 bytes (16 with the second key) and the table starts on a huge page:
// no entry straddles two cache lines.
inline constexpr int TT_EXACT = 0;
inline constexpr int TT_LOWER = 1;
inline constexpr int TT_UPPER = 2;
inline constexpr int TT_SIZE = 1 << 24;
inline constexpr int TT_MIN_SLOTS = 1 << 16;
struct alignas(HAS_LOCK_KEY ? 16 : 8) TTEntry {
#if defined(TARN_KNIGHTMATE)
    int32_t lock;     // second key, told apart from key by independent draws
#endif
    int16_t score;
    int8_t depth;     // 0 in an entry never stored
    uint8_t from;
    uint8_t to;
    uint8_t bound;
    int16_t check;    // the key's top 16 bits
};
static_assert(sizeof(TTEntry) == (HAS_LOCK_KEY ? 16 : 8));
inline int16_t tt_key_check(int32_t key) { return static_cast<int16_t>(key >> 16); }
// True when the entry in the slot of key belongs to that key.
inline bool tt_same_key(const TTEntry& e, int32_t key) { return e.check == tt_key_check(key); }
// The entry of a slot, to read (an unused slot reads as a zero entry) and
// to write. The reference holds until the next tt_write or tt_clear.
const TTEntry& tt_read(int slot);
TTEntry& tt_write(int slot);
// Starts fetching the memory of the slot.
void tt_prefetch(int slot);
// Every slot back to zero.
void tt_clear();
int tt_index(int32_t key);
// The table's size in MiB: the default (and largest), the smallest, and
// the one in force. tt_resize_mib empties the table and gives it the most
// slots that fit in mib MiB, within those bounds; it returns the new size.
inline constexpr int TT_MIB = static_cast<int>(TT_SIZE * sizeof(TTEntry) >> 20);
inline constexpr int TT_MIN_MIB = 1;
int tt_resize_mib(int mib);
int tt_size_mib();
// Probe of a non-PV node: narrows the window; returns 1 when the entry ends
// the node, with the score to return in score.
int tt_probe(int slot, int depth, int& alpha, int& beta, int& score);
// Store at the end of a node, unless a deeper result for the key is kept.
void tt_store(int slot, int depth, int alpha, int beta, int entry_alpha, Move best);

// Opening book: book.h.
