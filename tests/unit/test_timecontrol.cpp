// Time control: the budget rules of the protocols, the limits they set and
// the checks that end a search. No test here waits for the clock.
#include <gtest/gtest.h>
#include "board/board.h"
#include "search/search.h"

namespace {

class TimeControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        init_keys();
        ASSERT_TRUE(setup_fen(start_fen));
        saved_time_ = time_limit_ms;
        saved_depth_ = depth_limit;
    }
    void TearDown() override {
        time_limit_ms = saved_time_;
        depth_limit = saved_depth_;
        node_limit = 0;
        stop_request = 0;
        stop_search = 0;
    }

private:
    int saved_time_ = 0;
    int saved_depth_ = 0;
};

struct BudgetCase {
    int time_left, increment, moves_to_go;
    int budget;
};

TEST_F(TimeControlTest, ClockBudget) {
    const BudgetCase cases[] = {
        {1000, 0, 0, 33},                          // a thirtieth when moves to go is not given
        {60000, 1000, 0, 2750},                    // plus three quarters of the increment
        {10000, 0, 5, 2000},                       // a share of the moves to go
        {1000, 0, 1, 920},                         // never above the clock less 30 ms and 5 %
        {100, 5000, 0, 65},                        // a large increment is capped the same way
        {20, 0, 0, 1},                             // at least 1 ms, even with nearly no time
        {0, 0, 0, 1},
        {1000000000, 1000000000, 1, 949999970},   // no overflow with the largest clock
    };
    for (const BudgetCase& c : cases)
        EXPECT_EQ(clock_budget(c.time_left, c.increment, c.moves_to_go), c.budget)
            << c.time_left << " " << c.increment << " " << c.moves_to_go;
}

// The "Move Overhead" option moves the margin the clock budget keeps back.
TEST_F(TimeControlTest, MoveOverheadIsKeptBack) {
    move_overhead_ms = 200;
    EXPECT_EQ(clock_budget(1000, 0, 1), 750);
    MoveLimits limits;
    limits.move_time = 500;
    set_move_limits(limits);
    EXPECT_EQ(time_limit_ms, 300);
    move_overhead_ms = DEFAULT_MOVE_OVERHEAD_MS;
    EXPECT_EQ(clock_budget(1000, 0, 1), 920);
}

// A ponder hit: the running search gets its budget counted from now.
TEST_F(TimeControlTest, BudgetFromNowMovesTheStops) {
    time_limit_ms = INFINITE_TIME_MS;
    start_clock();
    const int64_t before = get_ms();
    budget_from_now(1000);
    EXPECT_GE(stop_ms, before + 1000);
    EXPECT_LE(stop_ms, get_ms() + 1000);
    if constexpr (HAS_SOFT_TIME) {
        EXPECT_EQ(soft_stop_ms - stop_ms, -200);
    }
}

TEST_F(TimeControlTest, ClockShareIsAThirtiethOfTheCentiseconds) {
    const int cases[][2] = {{0, 0}, {29, 9}, {3000, 1000}, {MAX_CLOCK_CENTISECONDS, 71582788}};
    for (const auto& c : cases) EXPECT_EQ(clock_share_ms(c[0]), c[1]) << c[0];
    limit_time_by_clock(3000);
    EXPECT_EQ(time_limit_ms, 1000);
    EXPECT_EQ(depth_limit, 32);
}

TEST_F(TimeControlTest, TimeAndDepthLimitsReplaceEachOther) {
    limit_time(5000);
    EXPECT_EQ(time_limit_ms, 5000);
    EXPECT_EQ(depth_limit, 32);
    limit_depth(7);
    EXPECT_EQ(time_limit_ms, DEFAULT_TIME_LIMIT_MS);
    EXPECT_EQ(depth_limit, 7);
}

struct LimitsCase {
    const char* what;
    MoveLimits limits;
    bool black_to_move;
    int time_ms, depth;
    uint32_t nodes;
};

MoveLimits with(void (*set)(MoveLimits&)) {
    MoveLimits l;
    set(l);
    return l;
}

TEST_F(TimeControlTest, MoveLimitsOfAnInterface) {
    const LimitsCase cases[] = {
        {"none", MoveLimits{}, false, DEFAULT_TIME_LIMIT_MS, MAX_DEPTH_LIMIT, 0},
        {"move time less the overhead",
         with([](MoveLimits& l) { l.move_time = 200; }), false, 170, MAX_DEPTH_LIMIT, 0},
        {"move time below the overhead",
         with([](MoveLimits& l) { l.move_time = 10; }), false, 1, MAX_DEPTH_LIMIT, 0},
        {"move time before the clock",
         with([](MoveLimits& l) { l.move_time = 500; l.time_left[WHITE] = 60000; }), false, 470,
         MAX_DEPTH_LIMIT, 0},
        {"white's clock",
         with([](MoveLimits& l) {
             l.time_left[WHITE] = 1000;
             l.time_left[BLACK] = 60000;
             l.increment[BLACK] = 1000;
         }),
         false, 33, MAX_DEPTH_LIMIT, 0},
        {"black's clock",
         with([](MoveLimits& l) {
             l.time_left[WHITE] = 1000;
             l.time_left[BLACK] = 60000;
             l.increment[BLACK] = 1000;
         }),
         true, 2750, MAX_DEPTH_LIMIT, 0},
        {"only the other side's clock",
         with([](MoveLimits& l) { l.time_left[BLACK] = 1000; }), false, DEFAULT_TIME_LIMIT_MS,
         MAX_DEPTH_LIMIT, 0},
        {"infinite overrides the time",
         with([](MoveLimits& l) { l.move_time = 200; l.infinite = true; }), false,
         INFINITE_TIME_MS, MAX_DEPTH_LIMIT, 0},
        {"depth and nodes",
         with([](MoveLimits& l) { l.depth = 5; l.nodes = 5000; }), false, DEFAULT_TIME_LIMIT_MS,
         5, 5000},
    };
    for (const LimitsCase& c : cases) {
        ASSERT_TRUE(switch_side_to_move(c.black_to_move ? BLACK : WHITE));
        set_move_limits(c.limits);
        EXPECT_EQ(time_limit_ms, c.time_ms) << c.what;
        EXPECT_EQ(depth_limit, c.depth) << c.what;
        EXPECT_EQ(node_limit, c.nodes) << c.what;
    }
}

TEST_F(TimeControlTest, RequestAndNodeBudgetStopOnlyAfterTheFirstIteration) {
    start_clock();
    stop_ms = get_ms() + 1000000;   // the clock itself never runs out here
    clear_stats();
    for (const bool requested : {true, false}) {
        stop_request = requested ? 1 : 0;
        node_limit = requested ? 0 : 100;
        node_count = requested ? 0 : 100;
        stop_search = 0;
        completed_depth = 0;
        check_time();
        EXPECT_EQ(stop_search, 0) << requested;
        completed_depth = 1;
        check_time();
        EXPECT_EQ(stop_search, 1) << requested;
    }
    stop_request = 0;
    node_count = 99;
    stop_search = 0;
    check_time();
    EXPECT_EQ(stop_search, 0);
}

}  // namespace
