// XBoard protocol mode: a graphical interface drives the engine one command
// line at a time until "quit" or the end of input.
#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>
#include "frontend.h"
#include "../eval/eval.h"

namespace {

struct XboardState {
    int engine_side = EMPTY;
    SearchOutput post_mode = SearchOutput::SILENT;
    SearchLimits limits;   // "st", "sd" and "time"
    int lines = 1;         // the option "MultiPV", for analysis
    // The root moves analysis leaves out ("exclude"), until the position
    // changes; exclude_all leaves out every move.
    std::vector<Move> excluded;
    bool exclude_all = false;
    int protocol = 1;    // 2 once the interface announced version 2 or later
    bool ponder = false; // "hard": think on the opponent's time
    XboardLevel level;   // the interface's time control
    bool analyzing = false;     // "analyze" until "exit"
    bool analysis_due = false;  // the position has changed since the last analysis
    // Pondering: the reply the engine expects and thinks on, whether it came
    // ("ponder hit"), whether other input cut the thinking short, and the
    // budget from the latest "time" for when the guess comes true.
    Move ponder_guess = NO_MOVE;
    std::string guess_text;
    bool ponder_hit = false;
    bool ponder_aborted = false;
};

// What a search running in XBoard mode is for; the input read meanwhile is
// handled accordingly.
enum class Thinking { IDLE, OWN_MOVE, PONDER, ANALYSIS };
Thinking thinking = Thinking::IDLE;
XboardState* session = nullptr;

constexpr int FIRST_FEATURE_PROTOCOL = 2;
// Most lines the option "MultiPV" asks analysis for.
constexpr int MAX_LINES = 256;

std::string first_word(const std::string& line, size_t& end) {
    const char* const blanks = " \t\r\n\v\f";
    const size_t begin = line.find_first_not_of(blanks);
    if (begin == std::string::npos) {
        end = line.size();
        return std::string();
    }
    end = line.find_first_of(blanks, begin);
    if (end == std::string::npos) end = line.size();
    return line.substr(begin, end - begin);
}

// Interfaces of protocol 2 name the knightmate commoner "M" (mann) in FEN
// text; the program reads "N".
std::string program_fen(const std::string& text) {
    std::string own = text;
    if (!KNIGHTMATE || !mann_letters) return own;
    for (char& ch : own) {
        if (ch == 'm') ch = 'n';
        else if (ch == 'M') ch = 'N';
    }
    return own;
}

// The search runs with its purpose known to the input handler.
SearchResult search_for(Thinking purpose, const SearchLimits& limits, bool book_allowed) {
    thinking = purpose;
    const SearchResult result = think(limits, book_allowed);
    thinking = Thinking::IDLE;
    return result;
}

SearchLimits limits_of(const XboardState& st, SearchOutput out) {
    SearchLimits limits = st.limits;
    limits.output = out;
    return limits;
}

// After a move of the engine, the reply its search expected is what it
// ponders on.
void after_engine_move(EngineMove played, const SearchResult& result, XboardState& st) {
    if (played == EngineMove::WITHDRAWN || session_quit()) return;
    if (played != EngineMove::PLAYED) {
        st.engine_side = EMPTY;
        return;
    }
    if (st.ponder && !result.from_book && is_legal_game_move(result.ponder)) st.ponder_guess = result.ponder;
}

// With no move to play (no legal move, or the game history is full) the
// engine stops playing.
void engine_move(XboardState& st) {
    st.ponder_guess = NO_MOVE;
    thinking = Thinking::OWN_MOVE;
    const EngineMove played = play_engine_move(limits_of(st, st.post_mode), "move ");
    thinking = Thinking::IDLE;
    after_engine_move(played, last_engine_search, st);
}

// The legal moves of the position that analysis is to search: all but
// those excluded.
std::vector<Move> analysed_moves(const XboardState& st) {
    std::vector<Move> moves;
    if (st.exclude_all) return moves;
    for (int i = first_move[0]; i < first_move[1]; ++i) {
        const Move m = move_stack[i].move;
        if (is_legal_game_move(m) && std::find(st.excluded.begin(), st.excluded.end(), m) == st.excluded.end())
            moves.push_back(m);
    }
    return moves;
}

// Analysis searches until the interface ends it, without the book, the
// lines the option asks for; with every move excluded it waits instead.
void analyse(XboardState& st) {
    st.analysis_due = false;
    SearchLimits limits = limits_of(st, SearchOutput::THINKING_LINES);
    limits.depth = MAX_DEPTH_LIMIT;
    limits.infinite = true;
    limits.lines = st.lines;
    if (st.exclude_all || !st.excluded.empty()) {
        limits.root_moves = analysed_moves(st);
        if (limits.root_moves.empty()) return;
    }
    search_for(Thinking::ANALYSIS, limits, false);
}

// Thinks on the opponent's time about the position after the expected
// reply. When the reply comes the search goes on as the engine's own;
// anything else takes the guess back and is then carried out.
void ponder(XboardState& st) {
    const Move guess = st.ponder_guess;
    st.ponder_guess = NO_MOVE;
    st.guess_text = move_to_text(guess);
    st.ponder_hit = st.ponder_aborted = engine_move_withdrawn = false;
    set_ponder_budget(st.limits.time_ms);
    make_move(guess);
    new_position_list();
    SearchLimits limits = limits_of(st, st.post_mode);
    limits.ponder = true;
    const SearchResult result = search_for(Thinking::PONDER, limits, false);
    // The search may end by itself (a mate, the depth limit) before the
    // opponent has moved: then wait for the move.
    thinking = Thinking::PONDER;
    std::string line;
    while (!st.ponder_hit && !st.ponder_aborted && !session_quit()) {
        std::fflush(stdout);
        if (read_line_now(line)) xboard_line_during_search(line);
    }
    thinking = Thinking::IDLE;
    if (st.ponder_hit && !session_quit()) {
        check_result();
        if (!engine_move_withdrawn) after_engine_move(play_searched_move(result, "move "), result, st);
        return;
    }
    take_back();
    new_position_list();
}

// The side to move changes while the position stays; a switch that would
// let the new side capture a king is refused.
void side_command(int side, XboardState& st, const std::string& word) {
    if (!switch_side_to_move(side)) {
        std::printf("Error (the side not to move would be in check): %s\n", word.c_str());
        return;
    }
    new_position_list();
    st.engine_side = side ^ 1;
}

void take_back_moves(int count) {
    if (board.hply < count) return;
    for (int i = 0; i < count; ++i) take_back();
    new_position_list();
}

void show_hint(const XboardState& st) {
    const SearchResult result = think(limits_of(st, SearchOutput::SILENT), true);
    if (result.best != NO_MOVE) std::printf("Hint: %s\n", move_to_text(result.best));
}

// The interface's move: the whole line is read as coordinate notation, a
// lower-case promotion letter naming its piece as the protocol writes it.
void interface_move(const std::string& line, const std::string& word) {
    switch (play_text_move(line)) {
        case MoveOutcome::ILLEGAL: std::printf("Error (unknown command): %s\n", word.c_str()); return;
        case MoveOutcome::GAME_FULL: std::printf("Illegal move (game too long): %s\n", word.c_str()); return;
        case MoveOutcome::PLAYED: check_result(); return;
    }
}

// What the engine can do, told once to an interface of protocol 2: moves in
// coordinates, positions by FEN, the clocks, and no signals.
void announce_features() {
    std::printf("feature myname=\"%s\" setboard=1 ping=1 playother=1 analyze=1 colors=0"
                " sigint=0 sigterm=0 reuse=1 time=1 draw=0 san=0 memory=%d variants=\"%s\""
                " exclude=1 option=\"MultiPV -spin 1 1 %d\" option=\"BookFile -file \" done=1\n",
                engine_name(), HAS_TT ? 1 : 0, variant_name(), MAX_LINES);
}

void set_up_position(const char* args) {
    std::string fen = program_fen(args);
    const size_t begin = fen.find_first_not_of(" \t");
    const size_t end = fen.find_last_not_of(" \t\r\n");
    fen = begin == std::string::npos ? std::string() : fen.substr(begin, end - begin + 1);
    if (!set_up_fen(fen)) std::printf("tellusererror Illegal position: %s\n", fen_error);
}

void read_level(const char* args, XboardState& st) {
    if (!parse_xboard_level(args, st.level)) std::printf("Error (bad time control): level%s\n", args);
}

// "stat01: time nodes depth moves-left moves-total" of the analysis.
void print_analysis_status() {
    const SearchProgress p = search_progress();
    std::printf("stat01: %d %llu %d 0 0\n", p.elapsed_ms / 10, static_cast<unsigned long long>(p.nodes),
                p.depth);
}

int move_time_ms(const XboardState& st, int centiseconds) {
    return xboard_move_time_ms(st.level, st.protocol >= FIRST_FEATURE_PROTOCOL, board.hply, centiseconds);
}

// "memory N": N MiB for all the tables; the transposition table gets what
// the pawn table leaves (the lean program has neither).
void set_memory(const char* args) {
    int mib = 0;
    if (HAS_TT && parse_int(args, mib, 0, INT32_MAX)) tt_resize_mib(mib - eval_tables_mib());
}

void include_all(XboardState& st) {
    st.excluded.clear();
    st.exclude_all = false;
}

// "option NAME=VALUE" of the options in the feature list.
void set_option(const char* args, XboardState& st) {
    const std::string text = args;
    const size_t equals = text.find('=');
    size_t end = 0;
    const std::string name = first_word(text.substr(0, equals == std::string::npos ? text.size() : equals), end);
    int n = 0;
    if (name == "MultiPV") {
        if (equals != std::string::npos && parse_int(text.c_str() + equals + 1, n, 1, MAX_LINES))
            st.lines = n;
    } else {
        xboard_option(text);
    }
}

// "exclude MOVE", "include MOVE", "exclude all", "include all": the root
// moves analysis searches.
void change_exclusions(bool exclude, const char* args, XboardState& st) {
    size_t end = 0;
    const std::string what = first_word(args, end);
    if (what == "all") {
        st.exclude_all = exclude;
        st.excluded.clear();
        return;
    }
    const int index = text_to_move(what.c_str(), true);
    if (index < 0 || !is_legal_game_move(move_stack[index].move)) {
        std::printf("Error (illegal move): %s\n", what.c_str());
        return;
    }
    const Move m = move_stack[index].move;
    if (st.exclude_all) {
        // From "exclude all", including a move leaves out all the others.
        st.exclude_all = false;
        st.excluded = analysed_moves(st);
    }
    auto at = std::find(st.excluded.begin(), st.excluded.end(), m);
    if (exclude && at == st.excluded.end()) st.excluded.push_back(m);
    if (!exclude && at != st.excluded.end()) st.excluded.erase(at);
}

// The commands of protocol 2 that need no search running; false when the
// word is none of them.
bool protocol2_command(const std::string& word, const char* args, XboardState& st) {
    if (word == "ping") {
        std::printf("pong%s\n", args);
    } else if (word == "setboard") {
        set_up_position(args);
    } else if (word == "variant") {
        size_t end = 0;
        const std::string name = first_word(args, end);
        if (name != variant_name()) std::printf("Error (unsupported variant): %s\n", name.c_str());
    } else if (word == "level") {
        read_level(args, st);
    } else if (word == "result") {
        st.engine_side = EMPTY;
    } else if (word == "playother") {
        st.engine_side = board.xside;
    } else if (word == "hard") {
        st.ponder = true;
    } else if (word == "easy") {
        st.ponder = false;
    } else if (word == "analyze") {
        st.analyzing = st.analysis_due = true;
        st.engine_side = EMPTY;
    } else if (word == "exit") {
        st.analyzing = false;
    } else if (word == ".") {
        if (st.analyzing) print_analysis_status();
    } else if (word == "memory") {
        set_memory(args);
    } else if (word == "option") {
        set_option(args, st);
    } else if (word == "exclude" || word == "include") {
        change_exclusions(word == "exclude", args, st);
    } else if (word == "accepted" || word == "rejected" || word == "computer" ||
               word == "random" || word == "name" || word == "rating" || word == "ics" ||
               word == "?") {
        // Nothing to do: no search runs that "?" could cut short, and the
        // engine plays alike against anyone.
    } else {
        return false;
    }
    return true;
}

// "protover N": version 2 and later bring the feature list; an earlier
// version is no command.
void announce_protocol(const char* args, const std::string& word, XboardState& st) {
    int version = 0;
    if (!parse_int(args, version, 0, 1000) || version < FIRST_FEATURE_PROTOCOL) {
        std::printf("Error (unknown command): %s\n", word.c_str());
        return;
    }
    st.protocol = version;
    mann_letters = KNIGHTMATE;
    announce_features();
}

bool is_word(const std::string& word, std::initializer_list<const char*> words) {
    for (const char* w : words)
        if (word == w) return true;
    return false;
}

// Commands that leave the game and the engine's task as they are.
constexpr std::initializer_list<const char*> KEEPS_THE_GAME = {
    "ping", "time", "otim", "post", "nopost", "hard", "accepted", "rejected", "computer",
    "name", "rating", "level", "."};

// Carries out one command line; false when XBoard mode ends.
bool do_command(const std::string& line, XboardState& st) {
    size_t word_end = 0;
    const std::string word = first_word(line, word_end);
    if (word.empty()) return true;
    const char* const args = line.c_str() + word_end;
    int n = 0;
    // The expected reply stays worth pondering only while the game stands.
    if (!is_word(word, KEEPS_THE_GAME)) st.ponder_guess = NO_MOVE;
    // Analysis of a new position searches all its moves again.
    if (is_word(word, {"new", "setboard", "undo", "remove", "white", "black"})) include_all(st);
    if (word == "xboard") {
    } else if (word == "new") {
        set_up_fen(start_fen);
        st.engine_side = BLACK;
    } else if (word == "quit") {
        return false;
    } else if (word == "force") {
        st.engine_side = EMPTY;
    } else if (word == "white") {
        side_command(WHITE, st, word);
    } else if (word == "black") {
        side_command(BLACK, st, word);
    } else if (word == "st") {
        if (parse_int(args, n, 0, MAX_SECONDS_PER_MOVE)) limit_time(st.limits, n * 1000);
    } else if (word == "sd") {
        if (parse_int(args, n, 1, MAX_DEPTH_LIMIT)) limit_depth(st.limits, n);
    } else if (word == "time") {
        if (parse_int(args, n, 0, MAX_CLOCK_CENTISECONDS)) limit_time(st.limits, move_time_ms(st, n));
    } else if (word == "otim") {
    } else if (word == "go") {
        st.engine_side = board.side;
    } else if (word == "hint") {
        show_hint(st);
    } else if (word == "undo") {
        take_back_moves(1);
    } else if (word == "remove") {
        take_back_moves(2);
    } else if (word == "post") {
        st.post_mode = SearchOutput::THINKING_LINES;
    } else if (word == "nopost") {
        st.post_mode = SearchOutput::SILENT;
    } else if (word == "protover") {
        announce_protocol(args, word, st);
    } else if (st.protocol >= FIRST_FEATURE_PROTOCOL && protocol2_command(word, args, st)) {
    } else {
        include_all(st);
        interface_move(line, word);
    }
    if (st.analyzing && word != ".") st.analysis_due = true;
    return true;
}

}  // namespace

// "level MPS BASE INC": BASE is minutes or minutes:seconds, INC seconds.
// The base needs no keeping: "time" tells the clock before every move.
bool parse_xboard_level(const char* args, XboardLevel& level) {
    int moves = 0, minutes = 0, seconds = 0;
    double increment = 0;
    if (std::sscanf(args, "%6d %6d:%2d %lf", &moves, &minutes, &seconds, &increment) != 4 &&
        std::sscanf(args, "%6d %6d %lf", &moves, &minutes, &increment) != 3)
        return false;
    level.known = true;
    level.session_moves = moves < 0 ? 0 : moves;
    // Written so that a NaN, too, gives no increment.
    level.increment_ms = increment >= 0 && increment <= 86400 ? static_cast<int>(increment * 1000) : 0;
    return true;
}

// The moves to the next time control count from the game's first ply: the
// interface's clock started with the game, whatever move number a set-up
// position gave. A side's n-th move of the game stands at ply 2(n-1) or
// 2(n-1)+1 whichever side began.
int xboard_move_time_ms(const XboardLevel& level, bool protocol2, int game_ply, int centiseconds) {
    if (!protocol2 || !level.known) return clock_share_ms(centiseconds);
    const int moves_played = game_ply / 2;
    const int moves_to_go = level.session_moves > 0 ? level.session_moves - moves_played % level.session_moves : 0;
    return clock_budget(centiseconds * 10, level.increment_ms, moves_to_go);
}

// A line that arrived while the engine thinks. "?" moves now, "quit" ends,
// "ping" is answered at once unless a move is owed first, "." reports on
// the analysis; the opponent's move ends pondering, as a hit or a miss.
// Everything else waits for the search, which it ends where the position
// or the task changes.
void xboard_line_during_search(const std::string& line) {
    XboardState& st = *session;
    size_t word_end = 0;
    const std::string word = first_word(line, word_end);
    const char* const args = line.c_str() + word_end;
    if (word.empty()) return;
    if (word == "quit") {
        engine_move_withdrawn = true;
        quit_session();
    } else if (word == "?") {
        if (thinking == Thinking::OWN_MOVE) request_stop();
    } else if (word == "ping" && thinking != Thinking::OWN_MOVE) {
        std::printf("pong%s\n", args);
    } else if (word == ".") {
        if (thinking == Thinking::ANALYSIS) print_analysis_status();
    } else if (thinking == Thinking::ANALYSIS) {
        hold_line(line);
        request_stop();
    } else if (thinking == Thinking::PONDER) {
        int centiseconds = 0;
        if (word == "time" && parse_int(args, centiseconds, 0, MAX_CLOCK_CENTISECONDS))
            set_ponder_budget(move_time_ms(st, centiseconds));
        if (is_word(word, KEEPS_THE_GAME)) {
            hold_line(line);
        } else if (!st.ponder_hit && !st.ponder_aborted && word == st.guess_text) {
            // Only while pondering stands: after a command that ended it,
            // the guessed move is the next command like any other.
            st.ponder_hit = true;
            thinking = Thinking::OWN_MOVE;
            ponder_hit();
        } else {
            st.ponder_aborted = true;
            hold_line(line);
            request_stop();
        }
    } else {
        if (is_word(word, {"new", "force", "result", "setboard", "undo", "remove", "analyze",
                           "playother", "exit"})) {
            engine_move_withdrawn = true;
            request_stop();
        }
        hold_line(line);
    }
    std::fflush(stdout);
}


// Only protocol 2 reads during a search: an interface of protocol 1
// expects its commands to wait for the move. At the end of input the move
// is withdrawn.
void xboard_poll() {
    if (!session || session->protocol < FIRST_FEATURE_PROTOCOL || thinking == Thinking::IDLE)
        return;
    poll_session();
    if (session_quit()) engine_move_withdrawn = true;
}

void xboard_loop(Input& in, const SearchLimits& console_limits) {
    begin_session(in, Protocol::XBOARD);
    XboardState st;
    st.limits = console_limits;
    st.limits.lines = 1;
    session = &st;
    std::signal(SIGINT, SIG_IGN);
    std::printf("\n");
    set_up_fen(start_fen);
    std::string line;
    while (!session_quit()) {
        std::fflush(stdout);
        // Analysis restarts, and the engine searches its move, only once
        // every command held back meanwhile is done: one of them may have
        // ended the game or the task (a "new" or "force" that withdrew the
        // move of the search it arrived in).
        if (st.analyzing && st.analysis_due && !lines_held()) {
            analyse(st);
        } else if (!st.analyzing && st.engine_side == board.side && !lines_held()) {
            engine_move(st);
        } else if (st.ponder_guess != NO_MOVE && !lines_held() && !st.analyzing &&
                   st.engine_side == board.xside) {
            ponder(st);
        } else if (!next_line(line) || !do_command(line, st)) {
            break;
        }
    }
    mann_letters = false;
    session = nullptr;
    end_session();
}
