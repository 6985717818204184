// UCI mode: the protocol most chess GUIs and tools speak. Entered by the
// console word "uci"; the rest of the run speaks UCI.
#include <cstdio>
#include <string>
#include "protocol.h"

namespace {

void identify() {
    std::printf("id name %s\n", engine_name());
    std::printf("id author The Tarn developers\n");
    print_uci_options();
    std::printf("uciok\n");
}

// "setoption name NAME [value VALUE]": the name's words joined by single
// blanks, the value as it stands after the word "value".
void set_option_command(Words& words) {
    std::string word, name, value;
    while (words.next(word)) {
        if (word == "name") continue;
        if (word == "value") {
            value = trimmed(words.rest());
            break;
        }
        if (!name.empty()) name += ' ';
        name += word;
    }
    std::string message;
    if (set_option(Protocol::UCI, name, value, message) && !message.empty())
        std::printf("info string %s\n", message.c_str());
}

// Plays the listed moves; stops at the first that is not legal here.
void play_moves(Words& words) {
    std::string move;
    while (words.next(move))
        if (play_text_move(move) != MoveOutcome::PLAYED) break;
}

void set_position(Words& words) {
    std::string word;
    if (!words.next(word)) return;
    if (word == "startpos") {
        set_up_fen(start_fen);
        words.next(word);  // "moves", if any
    } else if (word == "fen") {
        std::string fen;
        while (words.next(word) && word != "moves") fen += (fen.empty() ? "" : " ") + word;
        // A position the GUI got wrong is not played on: the moves after it
        // belong to that position, not to the previous one, which stays.
        if (!set_up_fen(fen)) {
            std::printf("info string Illegal position: %s\n", the_game.fen_error);
            new_position_list();
            return;
        }
    } else {
        return;
    }
    if (word == "moves") play_moves(words);
}

bool is_go_keyword(const std::string& word) {
    for (const char* k : {"wtime", "btime", "winc", "binc", "movestogo", "movetime", "depth",
                          "nodes", "mate", "perft", "infinite", "ponder", "searchmoves"})
        if (word == k) return true;
    return false;
}

// "searchmoves m1 m2 ...": the legal moves among them; the others are named
// in an info line and left out.
void read_search_moves(Words& words, std::string& word, UciGo& p) {
    p.restricted = true;
    while (words.next(word) && !is_go_keyword(word)) {
        const Move m = coordinate_move(word);
        if (is_legal_game_move(m)) p.root_moves.push_back(m);
        else std::printf("info string searchmoves: %s is not a legal move here, ignored\n", word.c_str());
    }
}

}  // namespace

UciGo parse_uci_go(const std::string& args) {
    Words words(args);
    UciGo p;
    MoveLimits& l = p.limits;
    std::string word;
    auto number = [&words](int& target, int lo, int hi) {
        std::string text;
        if (words.next(text)) parse_int(text.c_str(), target, lo, hi);
    };
    constexpr int BIG = 1000000000;
    bool have_word = words.next(word);
    while (have_word) {
        if (word == "searchmoves") {
            read_search_moves(words, word, p);
            have_word = is_go_keyword(word);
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
        have_word = words.next(word);
    }
    return p;
}

namespace {

// A search of UCI is for the engine's move, or, with "go infinite" or
// "go ponder", it answers only after "stop" (or "ponderhit").
Purpose purpose_of(const UciGo& p) {
    if (p.ponder) return Purpose::PONDER;
    return p.limits.infinite ? Purpose::ANALYSIS : Purpose::OWN_MOVE;
}

void go(Words& words) {
    const UciGo p = parse_uci_go(words.rest());
    if (p.perft > 0) {
        print_perft(p.perft, PerftEnd::BLANK_LINE);
        return;
    }
    if (p.restricted && p.root_moves.empty()) {
        std::printf("info string searchmoves: no legal move to search\n");
        std::printf("bestmove 0000\n");
        return;
    }
    Session& s = session();
    SearchLimits limits;
    set_move_limits(limits, p.limits, board.side);
    limits.output = SearchOutput::INFO_LINES;
    limits.lines = s.lines();
    limits.mate = p.mate;
    limits.root_moves = p.root_moves;
    limits.ponder = p.ponder;
    const Purpose purpose = purpose_of(p);
    if (purpose == Purpose::PONDER) {
        s.set_ponder_budget(limits.time_ms);
        s.set_ponder_hit_purpose(p.limits.infinite ? Purpose::ANALYSIS : Purpose::OWN_MOVE);
    }
    // A search that waits for "stop" shows the GUI its analysis, and one
    // that was given moves, lines or a mate to find must search: neither
    // takes its move from the book.
    const bool book_allowed = purpose == Purpose::OWN_MOVE && !p.restricted && p.mate == 0 && s.lines() == 1;
    // A search that was not to answer by itself and ended so waits for
    // "stop", "ponderhit" or "quit".
    const SearchResult result = s.search(purpose, limits, book_allowed, [&s] {
        return stop_requested() || (s.purpose() != Purpose::ANALYSIS && s.purpose() != Purpose::PONDER);
    });
    answer_best_move(result);
}

void answer_ready(Words&) {
    std::printf("readyok\n");
    std::fflush(stdout);
}

// The commands of UCI; "stop", "ponderhit" and unknown commands need
// nothing while no search runs.
struct UciCommand {
    const char* word;
    void (*run)(Words& args);
};
const UciCommand COMMANDS[] = {
    {"uci", [](Words&) { identify(); }},
    {"isready", [](Words&) { std::printf("readyok\n"); }},
    {"ucinewgame", [](Words&) { new_game(); }},
    {"setoption", set_option_command},
    {"position", set_position},
    {"go", go},
    {"quit", [](Words&) { session().quit_now(); }},
};

// While a search runs: answered at once; everything else is held for later.
const UciCommand DURING_SEARCH[] = {
    {"isready", answer_ready},
    {"stop", [](Words&) { request_stop(); }},
    {"quit", [](Words&) { session().quit_now(); }},
    // The GUI's guess came true: pondering becomes the search of the
    // engine's move, with the budget of the clock it was given.
    {"ponderhit", [](Words&) {
         if (session().purpose() == Purpose::PONDER) session().ponder_hit();
     }},
};

// Runs the command of the table the line names; false when it names none.
template <std::size_t N>
bool dispatch(const UciCommand (&table)[N], const std::string& line, bool& empty) {
    Words words(line);
    const std::string command = words.next();
    empty = command.empty();
    for (const UciCommand& c : table) {
        if (command != c.word) continue;
        c.run(words);
        return true;
    }
    return false;
}

void line_during_search(const std::string& line) {
    bool empty = false;
    if (!dispatch(DURING_SEARCH, line, empty) && !empty) session().hold_line(line);
}

}  // namespace

void uci_loop(Input& in) {
    Session& s = session();
    // Nothing carries over from an earlier session in the same process.
    s.begin(in, Protocol::UCI, line_during_search);
    s.read_during_searches(true);
    // The console's prompt stands unfinished on the last line; every UCI
    // reply must begin a line of its own.
    std::printf("\n");
    identify();
    std::fflush(stdout);
    std::string line;
    while (!s.quit() && s.next_line(line)) {
        bool empty = false;
        dispatch(COMMANDS, line, empty);
        std::fflush(stdout);
    }
    s.end();
}
