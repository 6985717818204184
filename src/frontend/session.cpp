// The session with the interface, and the engine's searches.
#include <cstdio>
#include "frontend.h"

// One session for the whole program, built on first use.
Session& session() {
    static Session the_session;
    return the_session;
}

// Resetting first drops held lines and the quit flag of an earlier session. Only a pointer to the
// input is kept, so it must outlive the session.
void Session::begin(Input& in, Protocol protocol, LineHandler during_search) {
    *this = Session();
    input_ = &in;
    protocol_ = protocol;
    during_search_ = std::move(during_search);
}

void Session::end() { *this = Session(); }

// Held lines are handed out before new input, in the order they arrived.
bool Session::next_line(std::string& line) {
    if (held_.empty()) return input_->read_line(line);
    line = held_.front();
    held_.pop_front();
    return true;
}

void Session::hold_line(const std::string& line) { held_.push_back(line); }

bool Session::read_line_now(std::string& line) {
    if (input_->read_line(line)) return true;
    quit_ = true;
    return false;
}

// Sets the flag for the loops here and also stops a search that is under way.
void Session::quit_now() {
    quit_ = true;
    request_stop();
}

void Session::poll() {
    std::string line;
    // Checks for input before each read so the search is not blocked; a handler that quits ends
    // the loop.
    while (!quit_ && input_->input_pending()) {
        if (!input_->read_line(line)) {
            quit_now();
            return;
        }
        during_search_(line);
    }
}

SearchResult Session::search(Purpose purpose, const SearchLimits& limits, bool book_allowed,
                             const std::function<bool()>& done) {
    // Set before thinking starts, because poll_input ignores an idle session.
    purpose_ = purpose;
    withdrawn_ = false;
    const SearchResult result = think(limits, book_allowed);
    // The search may finish before the interface allows an answer. Lines are then read, blocking,
    // until done() holds or input ends.
    if (done) {
        std::string line;
        while (!quit_ && !done()) {
            std::fflush(stdout);
            if (read_line_now(line)) during_search_(line);
        }
    }
    purpose_ = Purpose::IDLE;
    return result;
}

void Session::ponder_hit() {
    purpose_ = after_ponder_hit_;
    // The time budget starts at the hit, so time spent pondering is not charged.
    budget_from_now(ponder_budget_ms_);
}

// Only a protocol that reads during searches does, and only while one
// runs for it; at the end of input the move is withdrawn.
void poll_input() {
    Session& s = session();
    if (!s.reads_during_searches() || s.purpose() == Purpose::IDLE) return;
    s.poll();
    if (s.quit()) s.withdraw_move();
}

void new_game() { set_up_fen(start_fen); }

bool set_up_fen(const std::string& fen) {
    // On failure the move list is not rebuilt.
    if (!setup_fen(fen.c_str())) return false;
    new_position_list();
    return true;
}

MoveOutcome play_text_move(const std::string& text) {
    const Move m = coordinate_move(text);
    if (m == NO_MOVE || !make_move(m)) return MoveOutcome::ILLEGAL;
    // Tested after the move is made, so an illegal move is reported as illegal even in a full
    // game.
    if (board.hply > GAME_CAPACITY) {
        take_back();
        return MoveOutcome::GAME_FULL;
    }
    new_position_list();
    return MoveOutcome::PLAYED;
}

SearchResult search_position(const SearchLimits& limits, Tables tables) {
    // Clearing the table keeps entries from earlier searches out of this one.
    if (tables == Tables::FRESH) tt_clear();
    const SearchResult result = run_search(limits);
    new_position_list();
    return result;
}

SearchResult think(const SearchLimits& limits, bool book_allowed) {
    if (book_allowed) {
        // A book move skips the search, so only the move and the book flag are set; the other
        // result fields keep their defaults.
        if (const Move m = book_move(); m != NO_MOVE) {
            SearchResult result;
            result.best = m;
            result.from_book = true;
            return result;
        }
    }
    return search_position(limits);
}
