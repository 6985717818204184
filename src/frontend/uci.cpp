// UCI mode: the protocol most chess GUIs and tools speak. Entered by the
// console word "uci"; the rest of the run speaks UCI.
#include <cstdio>
#include <cstring>
#include <deque>
#include <sstream>
#include <string>
#include "frontend.h"

namespace {

Input* uci_input = nullptr;
// Lines that arrived during a search and wait for it to end.
std::deque<std::string> deferred;
// The session is to end once the running command is done.
bool quit_requested = false;

const char* program_name() {
    if constexpr (KNIGHTMATE) return "Tarn for Knightmate 1.1.06a";
    if constexpr (LEAN) return "Tarn 1.0.01";
    return "Tarn 1.1.02";
}

void identify() {
    std::printf("id name %s\n", program_name());
    std::printf("id author The Tarn developers\n");
    std::printf("option name OwnBook type check default true\n");
    if constexpr (KNIGHTMATE)
        std::printf("option name UCI_Variant type combo default knightmate var knightmate\n");
    std::printf("uciok\n");
}

std::string lower(std::string s) {
    for (char& ch : s)
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    return s;
}

void set_option(std::istringstream& words) {
    std::string word, name, value;
    bool in_value = false;
    while (words >> word) {
        if (word == "name") continue;
        if (word == "value") {
            in_value = true;
            continue;
        }
        std::string& target = in_value ? value : name;
        if (!target.empty()) target += ' ';
        target += word;
    }
    if (lower(name) == "ownbook") use_book = lower(value) != "false";
}

// Plays the listed moves; stops at the first that is not legal here.
void play_moves(std::istringstream& words) {
    std::string move;
    while (words >> move) {
        if (board.hply >= GAME_CAPACITY) break;
        const int index = text_to_move(move.c_str(), true);
        if (index < 0 || !make_move(move_stack[index].move)) break;
        new_position_list();
    }
}

void set_position(std::istringstream& words) {
    std::string word;
    if (!(words >> word)) return;
    if (word == "startpos") {
        setup_fen(start_fen);
        words >> word;  // "moves", if any
    } else if (word == "fen") {
        std::string fen;
        while (words >> word && word != "moves") fen += (fen.empty() ? "" : " ") + word;
        if (!setup_fen(fen.c_str())) std::printf("info string Illegal position: %s\n", fen_error);
    } else {
        return;
    }
    new_position_list();
    if (word == "moves") play_moves(words);
}

void run_perft_command(int depth) {
    const uint64_t total = print_perft_divide(depth);
    std::printf("\nNodes searched: %llu\n\n", static_cast<unsigned long long>(total));
}

struct GoParams {
    MoveLimits limits;
    int perft = -1;
};

GoParams parse_go(std::istringstream& words) {
    GoParams p;
    MoveLimits& l = p.limits;
    std::string word;
    auto number = [&words](int& target, int lo, int hi) {
        std::string text;
        if (words >> text) parse_int(text.c_str(), target, lo, hi);
    };
    constexpr int BIG = 1000000000;
    while (words >> word) {
        if (word == "wtime") number(l.time_left[WHITE], 0, BIG);
        else if (word == "btime") number(l.time_left[BLACK], 0, BIG);
        else if (word == "winc") number(l.increment[WHITE], 0, BIG);
        else if (word == "binc") number(l.increment[BLACK], 0, BIG);
        else if (word == "movestogo") number(l.moves_to_go, 0, 10000);
        else if (word == "movetime") number(l.move_time, 0, BIG);
        else if (word == "depth") number(l.depth, 1, MAX_DEPTH_LIMIT);
        else if (word == "nodes") number(l.nodes, 1, BIG);
        else if (word == "perft") number(p.perft, 1, 20);
        else if (word == "infinite") l.infinite = true;
    }
    return p;
}

// A line read while a search runs: answered at once, or kept for later.
void poll_line(const std::string& line) {
    std::istringstream words(line);
    std::string command;
    if (!(words >> command)) return;
    if (command == "isready") {
        std::printf("readyok\n");
        std::fflush(stdout);
    } else if (command == "stop") {
        request_stop();
    } else if (command == "quit") {
        quit_requested = true;
        request_stop();
    } else if (command != "ponderhit") {
        deferred.push_back(line);
    }
}

// Waits for "stop" (or "quit") after an infinite search ended by itself.
void wait_for_stop() {
    std::string line;
    while (!stop_request && !quit_requested) {
        if (!uci_input->read_line(line)) {
            quit_requested = true;
            return;
        }
        poll_line(line);
    }
}

void go(std::istringstream& words) {
    const GoParams p = parse_go(words);
    if (p.perft > 0) {
        run_perft_command(p.perft);
        return;
    }
    set_move_limits(p.limits);
    stop_request = 0;
    board.ply = 0;
    run_search(SearchOutput::INFO_LINES);
    if (p.limits.infinite) wait_for_stop();
    node_limit = 0;
    std::printf("bestmove %s\n", pv[0][0] != 0 ? move_to_text(pv[0][0]) : "0000");
    std::fflush(stdout);
}

// Handles one line; false when the loop is to end.
bool handle(const std::string& line) {
    std::istringstream words(line);
    std::string command;
    if (!(words >> command)) return true;
    if (command == "uci") identify();
    else if (command == "isready") std::printf("readyok\n");
    else if (command == "ucinewgame") {
        setup_fen(start_fen);
        new_position_list();
    } else if (command == "setoption") set_option(words);
    else if (command == "position") set_position(words);
    else if (command == "go") go(words);
    else if (command == "quit") return false;
    // "stop", "ponderhit" and unknown commands need nothing here.
    std::fflush(stdout);
    return !quit_requested;
}

}  // namespace

void uci_poll() {
    if (!uci_input) return;
    std::string line;
    while (uci_input->input_pending()) {
        if (!uci_input->read_line(line)) {
            quit_requested = true;
            request_stop();
            return;
        }
        poll_line(line);
    }
}

void uci_report_iteration(int depth, int score) {
    const int64_t elapsed = get_ms() - start_ms;
    const unsigned long long nodes = static_cast<unsigned long long>(node_count);
    const unsigned long long nps = elapsed > 0 ? nodes * 1000 / static_cast<unsigned long long>(elapsed) : nodes;
    std::printf("info depth %d ", depth);
    if (score > MATE_BOUND)
        std::printf("score mate %d", (INF_SCORE - score + 1) / 2);
    else if (score < -MATE_BOUND)
        std::printf("score mate -%d", (INF_SCORE + score) / 2);
    else
        std::printf("score cp %d", score);
    std::printf(" nodes %llu time %lld nps %llu pv", nodes, static_cast<long long>(elapsed), nps);
    for (int j = 0; j < pv_length[0]; ++j) std::printf(" %s", move_to_text(pv[0][j]));
    std::printf("\n");
    std::fflush(stdout);
}

void uci_loop(Input& in) {
    uci_input = &in;
    active_protocol = Protocol::UCI;
    // Nothing carries over from an earlier session in the same process.
    deferred.clear();
    quit_requested = false;
    stop_request = 0;
    identify();
    std::fflush(stdout);
    std::string line;
    for (;;) {
        if (!deferred.empty()) {
            line = deferred.front();
            deferred.pop_front();
        } else if (!in.read_line(line)) {
            break;
        }
        if (!handle(line)) break;
    }
    active_protocol = Protocol::CONSOLE;
    uci_input = nullptr;
}
