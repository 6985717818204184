// XBoard protocol mode: a graphical interface drives the engine one command
// line at a time until "quit" or the end of input.
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <string>
#include "frontend.h"

namespace {

struct XboardState {
    int engine_side = EMPTY;
    SearchOutput post_mode = SearchOutput::SILENT;
};

// With no move to play (no legal move, or the game history is full) the
// engine stops playing.
void engine_move(XboardState& st) {
    if (play_engine_move(st.post_mode, "move ") != EngineMove::PLAYED) st.engine_side = EMPTY;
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

void show_hint() {
    run_search(SearchOutput::SILENT);
    if (pv[0][0] != 0) std::printf("Hint: %s\n", move_to_text(pv[0][0]));
}

// The interface's move: the whole line is read as coordinate notation, a
// lower-case promotion letter naming its piece as the protocol writes it.
void interface_move(const std::string& line, const std::string& word) {
    const int index = text_to_move(line.c_str(), true);
    if (index < 0 || !make_move(move_stack[index].move)) {
        std::printf("Error (unknown command): %s\n", word.c_str());
        return;
    }
    if (board.hply > GAME_CAPACITY) {
        take_back();
        std::printf("Illegal move (game too long): %s\n", word.c_str());
        return;
    }
    new_position_list();
    check_result();
}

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

// Carries out one command line; false when XBoard mode ends.
bool do_command(const std::string& line, XboardState& st) {
    size_t word_end = 0;
    const std::string word = first_word(line, word_end);
    if (word.empty()) return true;
    const char* const args = line.c_str() + word_end;
    int n = 0;
    if (word == "xboard") {
    } else if (word == "new") {
        setup_fen(start_fen);
        new_position_list();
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
        if (parse_int(args, n, 0, MAX_SECONDS_PER_MOVE)) limit_time(n * 1000);
    } else if (word == "sd") {
        if (parse_int(args, n, 1, MAX_DEPTH_LIMIT)) limit_depth(n);
    } else if (word == "time") {
        if (parse_int(args, n, 0, MAX_CLOCK_CENTISECONDS)) limit_time_by_clock(n);
    } else if (word == "otim") {
    } else if (word == "go") {
        st.engine_side = board.side;
    } else if (word == "hint") {
        show_hint();
    } else if (word == "undo") {
        take_back_moves(1);
    } else if (word == "remove") {
        take_back_moves(2);
    } else if (word == "post") {
        st.post_mode = SearchOutput::THINKING_LINES;
    } else if (word == "nopost") {
        st.post_mode = SearchOutput::SILENT;
    } else {
        interface_move(line, word);
    }
    return true;
}

void run_xboard(Input& in) {
    XboardState st;
    std::signal(SIGINT, SIG_IGN);
    std::printf("\n");
    setup_fen(start_fen);
    new_position_list();
    std::string line;
    for (;;) {
        std::fflush(stdout);
        if (st.engine_side == board.side) {
            engine_move(st);
            continue;
        }
        if (!in.read_line(line)) return;
        if (!do_command(line, st)) return;
    }
}

}  // namespace

void xboard_loop(Input& in) {
    active_protocol = Protocol::XBOARD;
    run_xboard(in);
    active_protocol = Protocol::CONSOLE;
}
