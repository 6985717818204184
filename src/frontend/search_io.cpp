// The front end's side of a running search: what the active protocol sent
// meanwhile is read, and each iteration is printed as its protocol wants.
#include <cstdio>
#include "frontend.h"

Protocol active_protocol = Protocol::CONSOLE;

void poll_input() {
    if (active_protocol == Protocol::UCI) uci_poll();
    else if (active_protocol == Protocol::XBOARD) xboard_poll();
}

void print_thinking(SearchOutput out, int depth, int score) {
    switch (out) {
        case SearchOutput::CONSOLE_TABLE:
            if constexpr (LEAN)
                std::printf("%2d  %9d  %5d ", depth, static_cast<int>(node_count), score);
            else
                std::printf("%2d  %9d  %6d %5d ", depth, static_cast<int>(node_count), elapsed_ms(),
                            score);
            break;
        case SearchOutput::THINKING_LINES:
            std::printf("%d %d %d %d", depth, score, elapsed_ms() / 10, static_cast<int>(node_count));
            break;
        case SearchOutput::INFO_LINES:
            uci_report_iteration(depth, score);
            return;
        case SearchOutput::SILENT:
            return;
    }
    for (int j = 0; j < pv_length[0]; ++j) std::printf(" %s", move_to_text(pv[0][j]));
    std::printf("\n");
    std::fflush(stdout);
}
