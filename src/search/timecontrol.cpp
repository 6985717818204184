// Time control: the limits of a search, the budget rules of the protocols,
// the program's millisecond clock and the checks that end a search.
#include "../platform/platform.h"
#include "search_internal.h"

std::atomic<bool> clock_accurate{false};

int64_t get_ms() {
    int64_t seconds = 0, ms = 0;
    read_monotonic_clock(seconds, ms);
    if (ms != 0) clock_accurate.store(true, std::memory_order_relaxed);
    return seconds * 1000 + ms;
}

void limit_time(SearchLimits& limits, int ms) {
    limits.time_ms = ms;
    limits.depth = TIMED_DEPTH_LIMIT;
}

void limit_depth(SearchLimits& limits, int plies) {
    limits.depth = plies;
    limits.time_ms = DEFAULT_TIME_LIMIT_MS;
}

int clock_share_ms(int centiseconds) { return (centiseconds * 10) / 30; }

int clock_budget(int time_left, int increment, int moves_to_go, int overhead_ms) {
    const int moves = moves_to_go > 0 ? moves_to_go : DEFAULT_MOVES_TO_GO;
    long long budget = time_left / moves + increment * 3LL / 4;
    const long long ceiling = time_left - overhead_ms - time_left / 20;
    if (budget > ceiling) budget = ceiling;
    return budget < 1 ? 1 : static_cast<int>(budget);
}

void set_move_limits(SearchLimits& limits, const MoveLimits& move, int side, int overhead_ms) {
    limits.depth = move.depth > 0 ? move.depth : MAX_DEPTH_LIMIT;
    limits.time_ms = DEFAULT_TIME_LIMIT_MS;
    limits.nodes = move.nodes > 0 ? static_cast<uint32_t>(move.nodes) : 0;
    const int time_left = move.time_left[side];
    if (move.move_time >= 0) {
        const int t = move.move_time - overhead_ms;
        limits.time_ms = t < 1 ? 1 : t;
    } else if (time_left >= 0) {
        limits.time_ms = clock_budget(time_left, move.increment[side], move.moves_to_go, overhead_ms);
    }
    limits.infinite = move.infinite;
}

void Search::set_deadlines(int64_t from, int ms) {
    stop_ms = from + ms;
    // 64-bit product: a budget of many seconds would overflow 32 bits.
    if constexpr (HAS_SOFT_TIME) soft_stop_ms = from + static_cast<int64_t>(ms) * 8 / 10;
}

void Search::start_clock(const SearchLimits& limits) {
    stop_search = false;
    stop_request = false;
    node_limit = limits.nodes;
    start_ms = get_ms();
    set_deadlines(start_ms, limits.infinite || limits.ponder ? INFINITE_TIME_MS : limits.time_ms);
}

int Search::elapsed_ms() const { return static_cast<int>(get_ms() - start_ms); }

int Search::time_left_ms() const { return static_cast<int>(stop_ms - get_ms()); }

void Search::check_time() {
    observer->poll(*this);
    if (completed_depth < 1) return;
    const bool nodes_spent = node_limit != 0 && static_cast<uint32_t>(node_count) >= node_limit;
    if (stop_request || nodes_spent || get_ms() >= stop_ms) stop_search = true;
}

bool Search::soft_time_spent() const {
    if constexpr (HAS_SOFT_TIME) return get_ms() >= soft_stop_ms;
    return false;
}

void Search::budget_from_now(int ms) { set_deadlines(get_ms(), ms); }
