// Time control: the limits of a search, the budget rules of the protocols,
// the program's millisecond clock and the checks that end a search.
#include <ctime>
#include "search.h"

int clock_accurate = 0;

int64_t get_ms() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    const int64_t ms = ts.tv_nsec / 1000000;
    if (ms != 0) clock_accurate = 1;
    return static_cast<int64_t>(ts.tv_sec) * 1000 + ms;
}

int time_limit_ms = DEFAULT_TIME_LIMIT_MS;
int depth_limit = 4;
uint32_t node_limit;

void limit_time(int ms) {
    time_limit_ms = ms;
    depth_limit = 32;
}

void limit_depth(int plies) {
    depth_limit = plies;
    time_limit_ms = DEFAULT_TIME_LIMIT_MS;
}

int clock_share_ms(int centiseconds) { return (centiseconds * 10) / 30; }

void limit_time_by_clock(int centiseconds) { limit_time(clock_share_ms(centiseconds)); }

int move_overhead_ms = DEFAULT_MOVE_OVERHEAD_MS;

int clock_budget(int time_left, int increment, int moves_to_go) {
    const int moves = moves_to_go > 0 ? moves_to_go : DEFAULT_MOVES_TO_GO;
    long long budget = time_left / moves + increment * 3LL / 4;
    const long long ceiling = time_left - move_overhead_ms - time_left / 20;
    if (budget > ceiling) budget = ceiling;
    return budget < 1 ? 1 : static_cast<int>(budget);
}

void set_move_limits(const MoveLimits& limits) {
    depth_limit = limits.depth > 0 ? limits.depth : MAX_DEPTH_LIMIT;
    time_limit_ms = DEFAULT_TIME_LIMIT_MS;
    node_limit = limits.nodes > 0 ? limits.nodes : 0;
    const int time_left = limits.time_left[board.side];
    if (limits.move_time >= 0) {
        const int t = limits.move_time - move_overhead_ms;
        time_limit_ms = t < 1 ? 1 : t;
    } else if (time_left >= 0) {
        time_limit_ms = clock_budget(time_left, limits.increment[board.side], limits.moves_to_go);
    }
    if (limits.infinite) time_limit_ms = INFINITE_TIME_MS;
}

int64_t start_ms;
int64_t stop_ms;
int64_t soft_stop_ms;
int stop_search;
int stop_request;

void start_clock() {
    start_ms = get_ms();
    stop_ms = start_ms + time_limit_ms;
    // 64-bit product: a budget of many seconds would overflow 32 bits.
    if constexpr (HAS_SOFT_TIME) soft_stop_ms = start_ms + static_cast<int64_t>(time_limit_ms) * 8 / 10;
}

int elapsed_ms() { return static_cast<int>(get_ms() - start_ms); }

void request_stop() { stop_request = 1; }

void check_time() {
    poll_input();
    if (completed_depth < 1) return;
    const bool nodes_spent = node_limit != 0 && static_cast<uint32_t>(node_count) >= node_limit;
    if (stop_request || nodes_spent || get_ms() >= stop_ms) stop_search = 1;
}

bool soft_time_spent() {
    if constexpr (HAS_SOFT_TIME) return get_ms() >= soft_stop_ms;
    return false;
}

void budget_from_now(int ms) {
    const int64_t now = get_ms();
    stop_ms = now + ms;
    if constexpr (HAS_SOFT_TIME) soft_stop_ms = now + static_cast<int64_t>(ms) * 8 / 10;
}
