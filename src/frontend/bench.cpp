// The built-in benchmark: three searches of one middle-game position to a
// fixed depth, with times, node count and a speed figure.
#include <cstdint>
#include <cstdio>
#include "frontend.h"

namespace {

constexpr char BENCH_FEN[] = "1rb2rk1/p4ppp/1p1qp1n1/3n2N1/2pP4/2P3P1/PPQ2PBP/R1B1R1K1 w - -";

constexpr int BENCH_DEPTH = 6;
constexpr int BENCH_RUNS = 3;
// Nodes per second of the reference machine; a score of 1.0 matches it.
constexpr double REFERENCE_SPEED = 243169.0;

// One search of the benchmark position; returns its time in milliseconds.
int timed_run() {
    run_search(SearchOutput::CONSOLE_TABLE);
    const int ms = static_cast<int>(get_ms() - start_ms);
    std::printf("Time: %d ms\n", ms);
    return ms;
}

void print_speed(int best_ms) {
    if (!clock_accurate) {
        std::printf("\n");
        std::printf("Your compiler's ftime() function is apparently only accurate\n");
        std::printf("to the second. Please change the get_ms() function in main\n");
        std::printf("to make it more accurate.\n");
        std::printf("\n");
        return;
    }
    if (best_ms == 0) {
        std::printf("(invalid)\n");
        return;
    }
    // node_count is unsigned 32-bit, in the lean program signed.
    const double speed = static_cast<double>(node_count) / best_ms * 1000.0;
    // The integer part is printed as an int; keep the conversion defined.
    const double bounded = speed > INT32_MAX ? INT32_MAX : speed < INT32_MIN ? INT32_MIN : speed;
    const int whole = static_cast<int>(bounded);
    std::printf("Nodes per second: %d (Score: %.3f)\n", whole,
                static_cast<float>(speed) / REFERENCE_SPEED);
}

}  // namespace

void run_bench() {
    close_book();
    setup_fen(BENCH_FEN);
    show_board();
    time_limit_ms = DEFAULT_TIME_LIMIT_MS;
    depth_limit = BENCH_DEPTH;

    int best_ms = 0;
    for (int run = 0; run < BENCH_RUNS; ++run) {
        const int ms = timed_run();
        if (run == 0 || ms < best_ms) best_ms = ms;
    }
    std::printf("\n");
    std::printf("Nodes: %d\n", static_cast<int>(node_count));
    std::printf("Best time: %d ms\n", best_ms);
    print_speed(best_ms);

    setup_fen(start_fen);
    open_book();
    generate_moves();
}
