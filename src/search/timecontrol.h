// Time control: the limits of a search, the budget rules of the protocols,
// the program's millisecond clock and the checks that end a search.
#pragma once
#include <atomic>
#include <cstdint>
#include <vector>
#include "../board/board.h"

// Deepest iteration a search accepts; a check extension adds one more.
inline constexpr int MAX_DEPTH_LIMIT = MAX_PLY - 2;
inline constexpr int DEFAULT_TIME_LIMIT_MS = 33554432;
// A time per move searches up to this many plies; a depth searches with
// the default time.
inline constexpr int TIMED_DEPTH_LIMIT = 32;
inline constexpr int MAX_SECONDS_PER_MOVE = 2000000;
inline constexpr int INFINITE_TIME_MS = 2000000000;

// Readings of get_ms are milliseconds of a monotonic clock; only
// differences between readings mean anything. clock_accurate: a reading
// has shown milliseconds.
int64_t get_ms();
// A property of the system's clock, shared by every search of the process
// (searches may run in threads of their own).
extern std::atomic<bool> clock_accurate;

// How the thinking of a search is shown: not at all, as the console's
// table, as XBoard thinking lines, as UCI info lines.
enum class SearchOutput { SILENT, CONSOLE_TABLE, THINKING_LINES, INFO_LINES };

// Everything that bounds and shapes one search.
struct SearchLimits {
    int depth = MAX_DEPTH_LIMIT;         // iterations
    int time_ms = DEFAULT_TIME_LIMIT_MS; // from the start of the search
    uint32_t nodes = 0;                  // 0: no node limit
    int mate = 0;                        // > 0: a mate in at most this many moves is sought
    std::vector<Move> root_moves;        // the root moves to search; empty: all
    int lines = 1;                       // best lines reported (MultiPV)
    // Searches until stopped: by request_stop, or by ponder_hit, which
    // gives it time_ms from then on.
    bool infinite = false;
    bool ponder = false;
    SearchOutput output = SearchOutput::SILENT;
};

// The console's and XBoard's "st" and "sd": a time per move, or a depth.
void limit_time(SearchLimits& limits, int ms);
void limit_depth(SearchLimits& limits, int plies);
// The time of one move from the centiseconds left on the engine's clock: a
// thirtieth of them. MAX_CLOCK_CENTISECONDS keeps the arithmetic in 32 bits.
inline constexpr int MAX_CLOCK_CENTISECONDS = INT32_MAX / 10;
int clock_share_ms(int centiseconds);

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
inline constexpr int DEFAULT_MOVES_TO_GO = 30;
// Budget of one move from the clock: a share of the remaining time plus
// most of the increment, never more than the clock minus a safety margin
// (the overhead and a twentieth).
int clock_budget(int time_left, int increment, int moves_to_go, int overhead_ms);
// The depth, time and nodes of a search of side's move under those limits.
void set_move_limits(SearchLimits& limits, const MoveLimits& move, int side, int overhead_ms);
