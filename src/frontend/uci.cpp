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
// "go infinite" and "go ponder" answer only after "stop" (or "ponderhit").
bool infinite_search = false;
bool pondering = false;
// The budget a ponder search gets from the moment of "ponderhit".
int ponder_budget_ms = 0;

void identify() {
    std::printf("id name %s\n", engine_name());
    std::printf("id author The Tarn developers\n");
    std::printf("option name OwnBook type check default true\n");
    std::printf("option name BookFile type string default <empty>\n");
    if constexpr (HAS_TT) {
        std::printf("option name Hash type spin default %d min %d max %d\n", TT_MIB, TT_MIN_MIB, TT_MIB);
        std::printf("option name Clear Hash type button\n");
    }
    std::printf("option name Ponder type check default false\n");
    std::printf("option name Move Overhead type spin default %d min 0 max %d\n",
                DEFAULT_MOVE_OVERHEAD_MS, MAX_MOVE_OVERHEAD_MS);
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
    name = lower(name);
    int n = 0;
    if (name == "ownbook") {
        use_book = lower(value) != "false";
    } else if (name == "bookfile") {
        uci_book_file(words.str());
    } else if (HAS_TT && name == "hash" && parse_int(value.c_str(), n, 0, INT32_MAX)) {
        const int size = tt_resize_mib(n);
        if (size != n) std::printf("info string Hash set to %d MiB\n", size);
    } else if (HAS_TT && name == "clear hash") {
        tt_clear();
    } else if (name == "move overhead" && parse_int(value.c_str(), n, 0, MAX_MOVE_OVERHEAD_MS)) {
        move_overhead_ms = n;
    }
    // "Ponder" only tells that the GUI may send "go ponder": nothing to keep.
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
    bool ponder = false;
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
        else if (word == "ponder") p.ponder = true;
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
    } else if (command == "ponderhit") {
        // The GUI's guess came true: pondering becomes the search of the
        // engine's move, with the budget of the clock it was given.
        if (pondering) {
            pondering = false;
            budget_from_now(ponder_budget_ms);
        }
    } else {
        deferred.push_back(line);
    }
}

// Waits for "stop", "ponderhit" or "quit" after a search that was not to
// answer by itself (infinite, or pondering) ended by itself.
void wait_for_stop() {
    std::string line;
    while (!stop_request && !quit_requested && (infinite_search || pondering)) {
        if (!uci_input->read_line(line)) {
            quit_requested = true;
            return;
        }
        poll_line(line);
    }
}

// Nodes, time and speed of the whole search, then the move and the reply
// the engine expects, on which the GUI may let it ponder.
void answer_best_move() {
    if (!move_from_book) {
        const int64_t elapsed = get_ms() - start_ms;
        const unsigned long long nodes = static_cast<unsigned long long>(node_count);
        const unsigned long long nps =
            elapsed > 0 ? nodes * 1000 / static_cast<unsigned long long>(elapsed) : nodes;
        std::printf("info nodes %llu time %lld nps %llu\n", nodes, static_cast<long long>(elapsed),
                    nps);
    }
    const Move best = pv[0][0];
    if (best == 0) {
        std::printf("bestmove 0000\n");
    } else {
        // The second move of the line; after an unfinished iteration it may be
        // that of the last finished one, still a reply the search expected.
        const Move reply = move_from_book ? 0 : legal_reply(best, pv[0][1]);
        std::printf("bestmove %s", move_to_text(best));
        if (reply != 0) std::printf(" ponder %s", move_to_text(reply));
        std::printf("\n");
    }
    std::fflush(stdout);
}

void go(std::istringstream& words) {
    const GoParams p = parse_go(words);
    if (p.perft > 0) {
        run_perft_command(p.perft);
        return;
    }
    set_move_limits(p.limits);
    stop_request = 0;
    infinite_search = p.limits.infinite;
    pondering = p.ponder;
    if (pondering) {
        ponder_budget_ms = time_limit_ms;
        time_limit_ms = INFINITE_TIME_MS;
    }
    // A search that waits for "stop" shows the GUI its analysis, so it
    // searches even where the book has a move.
    const int book_setting = use_book;
    if (infinite_search || pondering) use_book = 0;
    board.ply = 0;
    run_search(SearchOutput::INFO_LINES);
    use_book = book_setting;
    wait_for_stop();
    infinite_search = pondering = false;
    node_limit = 0;
    answer_best_move();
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
    infinite_search = pondering = false;
    // The console's prompt stands unfinished on the last line; every UCI
    // reply must begin a line of its own.
    std::printf("\n");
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
