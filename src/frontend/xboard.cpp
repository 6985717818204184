// XBoard protocol mode: a graphical interface drives the engine one command
// line at a time until "quit" or the end of input.
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <string>
#include "frontend.h"
#include "input.h"
#include "../search/search.h"

namespace {

struct XboardState {
    int engine_side = EMPTY;
    int post_mode = 0;   // run_search output mode: 0 silent, 2 thinking lines
    int protocol = 1;    // 2 once the interface announced version 2 or later
    bool ponder = false; // "hard": think on the opponent's time
    // The interface's time control from "level": moves per session (0 for
    // the whole game), base time and increment.
    int session_moves = 0;
    int base_ms = 0;
    int increment_ms = 0;
};

constexpr int FIRST_FEATURE_PROTOCOL = 2;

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

// Interfaces of protocol 2 name the knightmate commoner "M" (mann), the
// letter N being free for a knight; protocol 1 sees the program's own "N".
bool mann_letters(const XboardState& st) { return KNIGHTMATE && st.protocol >= 2; }

const char* interface_text(Move m, const XboardState& st) {
    static std::string text;
    text = move_to_text(m);
    if (mann_letters(st) && text.size() == 5 && text[4] == 'n') text[4] = 'm';
    return text.c_str();
}

std::string program_text(const std::string& text, const XboardState& st) {
    std::string own = text;
    if (!mann_letters(st)) return own;
    for (char& ch : own) {
        if (ch == 'm') ch = 'n';
        else if (ch == 'M') ch = 'N';
    }
    return own;
}

// The game history is full: the engine stops playing, as when it has no move.
void engine_move(XboardState& st) {
    if (board.hply >= GAME_CAPACITY) {
        st.engine_side = EMPTY;
        return;
    }
    run_search(st.post_mode);
    if (pv[0][0] == 0) {
        st.engine_side = EMPTY;
        return;
    }
    std::printf("move %s\n", interface_text(pv[0][0], st));
    play_game_move(pv[0][0]);
}

// The side to move changes while the position stays; the key must follow,
// and an en-passant square left by the other side would name a bogus capture.
// The game so far no longer leads to the position, so it cannot be taken
// back; and a switch that would let the new side capture a king is refused.
void set_side_to_move(int side, XboardState& st, const std::string& word) {
    if (board.side != side) {
        if (square_attacked(board.king_square[side ^ 1], side)) {
            std::printf("Error (the side not to move would be in check): %s\n", word.c_str());
            return;
        }
        board.ep = -1;
        board.hply = 0;
    }
    board.side = side;
    board.xside = side ^ 1;
    compute_hash();
    new_position_list();
    st.engine_side = side ^ 1;
}

void take_back_moves(int count) {
    if (board.hply < count) return;
    for (int i = 0; i < count; ++i) take_back();
    new_position_list();
}

void show_hint(const XboardState& st) {
    run_search(0);
    if (pv[0][0] != 0) std::printf("Hint: %s\n", interface_text(pv[0][0], st));
}

// The interface's move: the whole line is read as coordinate notation, a
// lower-case promotion letter naming its piece as the protocol writes it.
void interface_move(const std::string& line, const std::string& word, const XboardState& st) {
    const int index = text_to_move(program_text(line, st).c_str(), true);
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

// What the engine can do, told once to an interface of protocol 2: moves in
// coordinates, positions by FEN, the clocks, and no signals.
void announce_features() {
    std::printf("feature myname=\"%s\" setboard=1 ping=1 playother=1 colors=0 sigint=0"
                " sigterm=0 reuse=1 time=1 draw=0 san=0 variants=\"%s\" done=1\n",
                engine_name(), variant_name());
}

void set_up_position(const char* args, const XboardState& st) {
    std::string fen = program_text(args, st);
    const size_t begin = fen.find_first_not_of(" \t");
    const size_t end = fen.find_last_not_of(" \t\r\n");
    fen = begin == std::string::npos ? std::string() : fen.substr(begin, end - begin + 1);
    if (!setup_fen(fen.c_str())) {
        std::printf("tellusererror Illegal position: %s\n", fen_error);
        return;
    }
    new_position_list();
}

// "level MPS BASE INC": BASE is minutes or minutes:seconds, INC seconds.
void read_level(const char* args, XboardState& st) {
    int moves = 0, minutes = 0, seconds = 0;
    double increment = 0;
    if (std::sscanf(args, "%d %d:%d %lf", &moves, &minutes, &seconds, &increment) == 4 ||
        (seconds = 0, std::sscanf(args, "%d %d %lf", &moves, &minutes, &increment) == 3)) {
        st.session_moves = moves < 0 ? 0 : moves;
        st.base_ms = (minutes * 60 + seconds) * 1000;
        st.increment_ms = static_cast<int>(increment * 1000);
    } else {
        std::printf("Error (bad time control): level%s\n", args);
    }
}

// The commands of protocol 2 that need no search running; false when the
// word is none of them.
bool protocol2_command(const std::string& word, const char* args, XboardState& st) {
    if (word == "ping") {
        std::printf("pong%s\n", args);
    } else if (word == "setboard") {
        set_up_position(args, st);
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
    } else if (word == "accepted" || word == "rejected" || word == "computer" ||
               word == "random" || word == "name" || word == "rating" || word == "ics" ||
               word == "?") {
        // Nothing to do: there is no search to cut short, and the engine plays
        // alike against anyone.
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
    announce_features();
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
        set_side_to_move(WHITE, st, word);
    } else if (word == "black") {
        set_side_to_move(BLACK, st, word);
    } else if (word == "st") {
        if (parse_int(args, n, 0, MAX_SECONDS_PER_MOVE)) limit_time(n * 1000);
    } else if (word == "sd") {
        if (parse_int(args, n, 1, MAX_DEPTH_LIMIT)) limit_depth(n);
    } else if (word == "time") {
        // Centiseconds left on the engine's clock; a thirtieth of it per move.
        // The bound keeps n * 10 within 32 bits.
        if (parse_int(args, n, 0, INT32_MAX / 10)) limit_time((n * 10) / 30);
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
        st.post_mode = 2;
    } else if (word == "nopost") {
        st.post_mode = 0;
    } else if (word == "protover") {
        announce_protocol(args, word, st);
    } else if (st.protocol >= FIRST_FEATURE_PROTOCOL && protocol2_command(word, args, st)) {
    } else {
        interface_move(line, word, st);
    }
    return true;
}

}  // namespace

void xboard_loop(Input& in) {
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
