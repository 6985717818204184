// The thinking of a running search as each mode shows it: the console's
// table, XBoard's thinking lines, UCI's info lines.
#include <cstdio>
#include "frontend.h"

namespace {

// The lean build has no time column; the columns here must match those of print_table_row.
void print_table_header() {
    if constexpr (LEAN)
        std::printf("ply      nodes  score  pv\n");
    else
        std::printf("ply      nodes    time score  pv\n---------------------------------------\n");
}

// A completed iteration's row begins with a blank, an improvement within
// one with a star.
void print_table_row(const SearchReport& r) {
    std::printf(r.event == SearchEvent::IMPROVED ? "*" : " ");
    if constexpr (LEAN)
        std::printf("%2d  %9d  %5d ", r.depth, static_cast<int>(r.nodes), r.score);
    else
        std::printf("%2d  %9d  %6d %5d ", r.depth, static_cast<int>(r.nodes), r.elapsed_ms, r.score);
}

// Ends the row that the caller began. Each move brings its own leading blank, so callers print no
// separator. The flush shows the line while the search is still running, even when stdout is a
// pipe.
void print_line_moves(const SearchReport& r) {
    for (int j = 0; j < r.length; ++j) std::printf(" %s", move_to_text(r.moves[j]));
    std::printf("\n");
    std::fflush(stdout);
}

// The header is printed once at the start, and moves follow only for events that carry a line.
void report_to_console(const SearchReport& r) {
    switch (r.event) {
        case SearchEvent::STARTED: print_table_header(); return;
        case SearchEvent::SOFT_STOP: std::printf("saved %d ms\n", r.saved_ms); return;
        case SearchEvent::IMPROVED:
        case SearchEvent::ITERATION: print_table_row(r); print_line_moves(r); return;
    }
}

// Start and soft stop events are dropped, so XBoard sees only lines with moves.
void report_to_xboard(const SearchReport& r) {
    if (r.event != SearchEvent::IMPROVED && r.event != SearchEvent::ITERATION) return;
    // Time is sent in hundredths of a second: 2350 ms becomes 235.
    std::printf("%d %d %d %d", r.depth, r.score, r.elapsed_ms / 10, static_cast<int>(r.nodes));
    print_line_moves(r);
}

}  // namespace

// The output mode travels in the report itself, so the search needs no knowledge of the interface.
void report_search(const SearchReport& r) {
    switch (r.output) {
        case SearchOutput::CONSOLE_TABLE: report_to_console(r); return;
        case SearchOutput::THINKING_LINES: report_to_xboard(r); return;
        case SearchOutput::INFO_LINES:
            if (r.event == SearchEvent::IMPROVED || r.event == SearchEvent::ITERATION) uci_report(r);
            return;
        case SearchOutput::SILENT: return;
    }
}
