// The session shared by the XBoard and UCI modes.
#include <deque>
#include "frontend.h"

Protocol active_protocol = Protocol::CONSOLE;

namespace {

Input* session_input = nullptr;
std::deque<std::string> held;
bool quit = false;
int ponder_budget_ms = 0;

}  // namespace

void begin_session(Input& in, Protocol protocol) {
    session_input = &in;
    active_protocol = protocol;
    held.clear();
    quit = false;
    ponder_budget_ms = 0;
}

void end_session() {
    session_input = nullptr;
    active_protocol = Protocol::CONSOLE;
}

bool next_line(std::string& line) {
    if (held.empty()) return session_input->read_line(line);
    line = held.front();
    held.pop_front();
    return true;
}

void hold_line(const std::string& line) { held.push_back(line); }

bool lines_held() { return !held.empty(); }

bool read_line_now(std::string& line) {
    if (session_input->read_line(line)) return true;
    quit = true;
    return false;
}

bool session_quit() { return quit; }

void quit_session() {
    quit = true;
    request_stop();
}

void poll_session() {
    if (!session_input) return;
    std::string line;
    while (!quit && session_input->input_pending()) {
        if (!session_input->read_line(line)) {
            quit_session();
            return;
        }
        if (active_protocol == Protocol::UCI) uci_line_during_search(line);
        else xboard_line_during_search(line);
    }
}

void poll_input() {
    if (active_protocol == Protocol::UCI) poll_session();
    else if (active_protocol == Protocol::XBOARD) xboard_poll();
}

bool set_up_fen(const std::string& fen) {
    if (!setup_fen(fen.c_str())) return false;
    new_position_list();
    return true;
}

MoveOutcome play_text_move(const std::string& text) {
    const int index = text_to_move(text.c_str(), true);
    if (index < 0 || !make_move(move_stack[index].move)) return MoveOutcome::ILLEGAL;
    if (board.hply > GAME_CAPACITY) {
        take_back();
        return MoveOutcome::GAME_FULL;
    }
    new_position_list();
    return MoveOutcome::PLAYED;
}

SearchResult think(const SearchLimits& limits, bool book_allowed) {
    if (book_allowed) {
        if (const Move m = book_move(); m != NO_MOVE) {
            SearchResult result;
            result.best = m;
            result.from_book = true;
            return result;
        }
    }
    return run_search(limits);
}

void set_ponder_budget(int ms) { ponder_budget_ms = ms; }

void ponder_hit() { budget_from_now(ponder_budget_ms); }
