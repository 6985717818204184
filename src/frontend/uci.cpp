// UCI mode: the protocol most chess GUIs and tools speak. Entered by the
// console word "uci"; the rest of the run speaks UCI.
#include <cstdio>
#include <sstream>
#include <string>
#include "frontend.h"

namespace {

// "go infinite" and "go ponder" answer only after "stop" (or "ponderhit").
bool infinite_search = false;
bool pondering = false;
// The number of best lines each search reports (the option "MultiPV").
int multipv = 1;
constexpr int MAX_MULTIPV = 256;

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
    std::printf("option name MultiPV type spin default 1 min 1 max %d\n", MAX_MULTIPV);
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
    } else if (name == "multipv" && parse_int(value.c_str(), n, 1, MAX_MULTIPV)) {
        multipv = n;
    }
    // "Ponder" only tells that the GUI may send "go ponder": nothing to keep.
}

// Plays the listed moves; stops at the first that is not legal here.
void play_moves(std::istringstream& words) {
    std::string move;
    while (words >> move)
        if (play_text_move(move) != MoveOutcome::PLAYED) break;
}

void set_position(std::istringstream& words) {
    std::string word;
    if (!(words >> word)) return;
    if (word == "startpos") {
        set_up_fen(start_fen);
        words >> word;  // "moves", if any
    } else if (word == "fen") {
        std::string fen;
        while (words >> word && word != "moves") fen += (fen.empty() ? "" : " ") + word;
        // A position the GUI got wrong is not played on: the moves after it
        // belong to that position, not to the previous one, which stays.
        if (!set_up_fen(fen)) {
            std::printf("info string Illegal position: %s\n", fen_error);
            new_position_list();
            return;
        }
    } else {
        return;
    }
    if (word == "moves") play_moves(words);
}

void run_perft_command(int depth) {
    const uint64_t total = print_perft_divide(depth);
    std::printf("\nNodes searched: %llu\n\n", static_cast<unsigned long long>(total));
}

bool is_go_keyword(const std::string& word) {
    for (const char* k : {"wtime", "btime", "winc", "binc", "movestogo", "movetime", "depth",
                          "nodes", "mate", "perft", "infinite", "ponder", "searchmoves"})
        if (word == k) return true;
    return false;
}

// "searchmoves m1 m2 ...": the legal moves among them; the others are named
// in an info line and left out.
void read_search_moves(std::istringstream& words, std::string& word, UciGo& p) {
    p.restricted = true;
    while (words >> word && !is_go_keyword(word)) {
        const int index = text_to_move(word.c_str(), true);
        const Move m = index < 0 ? NO_MOVE : move_stack[index].move;
        if (is_legal_game_move(m)) p.root_moves.push_back(m);
        else std::printf("info string searchmoves: %s is not a legal move here, ignored\n", word.c_str());
    }
}

}  // namespace

UciGo parse_uci_go(const std::string& args) {
    std::istringstream words(args);
    UciGo p;
    MoveLimits& l = p.limits;
    std::string word;
    auto number = [&words](int& target, int lo, int hi) {
        std::string text;
        if (words >> text) parse_int(text.c_str(), target, lo, hi);
    };
    constexpr int BIG = 1000000000;
    bool have_word = static_cast<bool>(words >> word);
    while (have_word) {
        if (word == "searchmoves") {
            read_search_moves(words, word, p);
            have_word = is_go_keyword(word) && !words.fail();
            continue;
        }
        if (word == "wtime") number(l.time_left[WHITE], 0, BIG);
        else if (word == "btime") number(l.time_left[BLACK], 0, BIG);
        else if (word == "winc") number(l.increment[WHITE], 0, BIG);
        else if (word == "binc") number(l.increment[BLACK], 0, BIG);
        else if (word == "movestogo") number(l.moves_to_go, 0, 10000);
        else if (word == "movetime") number(l.move_time, 0, BIG);
        else if (word == "depth") number(l.depth, 1, MAX_DEPTH_LIMIT);
        else if (word == "nodes") number(l.nodes, 1, BIG);
        else if (word == "mate") number(p.mate, 1, MAX_DEPTH_LIMIT / 2);
        else if (word == "perft") number(p.perft, 1, 20);
        else if (word == "infinite") l.infinite = true;
        else if (word == "ponder") p.ponder = true;
        have_word = static_cast<bool>(words >> word);
    }
    return p;
}

namespace {

// Waits for "stop", "ponderhit" or "quit" after a search that was not to
// answer by itself (infinite, or pondering) ended by itself.
void wait_for_stop() {
    std::string line;
    while (!stop_requested() && !session_quit() && (infinite_search || pondering)) {
        if (!read_line_now(line)) return;
        uci_line_during_search(line);
    }
}

// Nodes, time and speed of the whole search, then the move and the reply
// the engine expects, on which the GUI may let it ponder.
void answer_best_move(const SearchResult& result) {
    if (!result.from_book) {
        const int64_t elapsed = elapsed_ms();
        const unsigned long long nodes = result.nodes;
        const unsigned long long nps =
            elapsed > 0 ? nodes * 1000 / static_cast<unsigned long long>(elapsed) : nodes;
        std::printf("info nodes %llu time %lld nps %llu\n", nodes, static_cast<long long>(elapsed),
                    nps);
    }
    if (result.best == NO_MOVE) {
        std::printf("bestmove 0000\n");
    } else {
        // The second move of the line; after an unfinished iteration it may be
        // that of the last finished one, still a reply the search expected.
        const Move reply = result.from_book ? NO_MOVE : legal_reply(result.best, result.ponder);
        std::printf("bestmove %s", move_to_text(result.best));
        if (reply != NO_MOVE) std::printf(" ponder %s", move_to_text(reply));
        std::printf("\n");
    }
    std::fflush(stdout);
}

void go(std::istringstream& words) {
    std::string args;
    std::getline(words, args);
    const UciGo p = parse_uci_go(args);
    if (p.perft > 0) {
        run_perft_command(p.perft);
        return;
    }
    if (p.restricted && p.root_moves.empty()) {
        std::printf("info string searchmoves: no legal move to search\n");
        std::printf("bestmove 0000\n");
        return;
    }
    SearchLimits limits;
    set_move_limits(limits, p.limits, board.side);
    limits.output = SearchOutput::INFO_LINES;
    limits.lines = multipv;
    limits.mate = p.mate;
    limits.root_moves = p.root_moves;
    limits.ponder = p.ponder;
    infinite_search = p.limits.infinite;
    pondering = p.ponder;
    if (pondering) set_ponder_budget(limits.time_ms);
    // A search that waits for "stop" shows the GUI its analysis, and one
    // that was given moves, lines or a mate to find must search: neither
    // takes its move from the book.
    const bool book_allowed = !infinite_search && !pondering && !p.restricted && p.mate == 0 && multipv == 1;
    board.ply = 0;
    const SearchResult result = think(limits, book_allowed);
    wait_for_stop();
    infinite_search = pondering = false;
    answer_best_move(result);
}

// Handles one line; false when the loop is to end.
bool handle(const std::string& line) {
    std::istringstream words(line);
    std::string command;
    if (!(words >> command)) return true;
    if (command == "uci") identify();
    else if (command == "isready") std::printf("readyok\n");
    else if (command == "ucinewgame") set_up_fen(start_fen);
    else if (command == "setoption") set_option(words);
    else if (command == "position") set_position(words);
    else if (command == "go") go(words);
    else if (command == "quit") return false;
    // "stop", "ponderhit" and unknown commands need nothing here.
    std::fflush(stdout);
    return !session_quit();
}

}  // namespace

// A line read while a search runs: answered at once, or held for later.
void uci_line_during_search(const std::string& line) {
    std::istringstream words(line);
    std::string command;
    if (!(words >> command)) return;
    if (command == "isready") {
        std::printf("readyok\n");
        std::fflush(stdout);
    } else if (command == "stop") {
        request_stop();
    } else if (command == "quit") {
        quit_session();
    } else if (command == "ponderhit") {
        // The GUI's guess came true: pondering becomes the search of the
        // engine's move, with the budget of the clock it was given.
        if (pondering) {
            pondering = false;
            ponder_hit();
        }
    } else {
        hold_line(line);
    }
}

void uci_report(const SearchReport& r) {
    const int64_t elapsed = r.elapsed_ms;
    const unsigned long long nodes = r.nodes;
    const unsigned long long nps = elapsed > 0 ? nodes * 1000 / static_cast<unsigned long long>(elapsed) : nodes;
    std::printf("info depth %d ", r.depth);
    if (multipv > 1) std::printf("multipv %d ", r.line + 1);
    if (r.score > MATE_BOUND)
        std::printf("score mate %d", (INF_SCORE - r.score + 1) / 2);
    else if (r.score < -MATE_BOUND)
        std::printf("score mate -%d", (INF_SCORE + r.score) / 2);
    else
        std::printf("score cp %d", r.score);
    std::printf(" nodes %llu time %lld nps %llu pv", nodes, static_cast<long long>(elapsed), nps);
    for (int j = 0; j < r.length; ++j) std::printf(" %s", move_to_text(r.moves[j]));
    std::printf("\n");
    std::fflush(stdout);
}

void uci_loop(Input& in) {
    // Nothing carries over from an earlier session in the same process.
    begin_session(in, Protocol::UCI);
    infinite_search = pondering = false;
    multipv = 1;
    // The console's prompt stands unfinished on the last line; every UCI
    // reply must begin a line of its own.
    std::printf("\n");
    identify();
    std::fflush(stdout);
    std::string line;
    while (next_line(line))
        if (!handle(line)) break;
    end_session();
}
