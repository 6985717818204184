// The front end's transitional view of the engine. The front end was
// written when the position, the evaluation and the search were global
// records; the engine now keeps them in objects (Position, EvalState,
// TranspositionTable, Search). Until the front end holds its game and its
// search itself, this header gives it the old names on top of one
// process-wide game position and one default search with its tables:
// board, move_stack, first_move and game_history are the game's fields, the
// functions below act on the game, and run_search searches a copy of it.
// Nothing outside src/frontend/ (and the tests, tools and fuzzers that
// drive the front end) may use this header.
#pragma once
#include <cstdint>
#include <vector>
#include "../board/board.h"
#include "../eval/eval.h"
#include "../search/book.h"
#include "../search/search.h"

namespace engine_shim {
// The game: the position the console and the protocols play on.
extern Position game;
}  // namespace engine_shim

inline Position& game_position() { return engine_shim::game; }
// The search of the engine's moves and analysis, with the tables every
// search of the front end shares.
Search& default_search();

inline Board& board = engine_shim::game.board;
inline MoveEntry (&move_stack)[MOVE_STACK_SIZE] = engine_shim::game.move_stack;
inline int (&first_move)[MAX_PLY + 1] = engine_shim::game.first_move;
inline UndoRecord (&game_history)[HISTORY_SIZE] = engine_shim::game.game_history;

// Set-up. setup_fen returns 1 when the text was taken; on 0 the position is
// untouched and fen_error names the reason.
inline const char* fen_error = "";
inline int setup_fen(const char* text) { return game_position().setup_fen(text, &fen_error) ? 1 : 0; }
inline void parse_fen(const char* text) { game_position().parse_fen(text); }
inline void write_fen() { game_position().write_fen(); }
inline void fen_text(char* buf, int size) { game_position().fen_text(buf, size); }
inline void compute_hash() { game_position().compute_hash(); }
inline void refresh_board() { game_position().refresh_board(); }

// Rules.
inline bool piece_at(int c, int p, int sq) { return board.piece_at(c, p, sq); }
inline int square_attacked(int sq, int by) { return game_position().square_attacked(sq, by); }
inline int in_check(int c) { return game_position().in_check(c); }
inline bool may_give_check(Move m) { return game_position().may_give_check(m); }
inline void generate_moves() { game_position().generate_moves(); }
inline void generate_captures() { game_position().generate_captures(); }
inline int make_move(Move m, bool in_quiesce = false) { return game_position().make_move(m, in_quiesce); }
inline void take_back() { game_position().take_back(); }
inline void flip_side() { game_position().flip_side(); }
inline bool switch_side_to_move(int side) { return game_position().switch_side_to_move(side); }
inline int repetition_count() { return game_position().repetition_count(); }
inline bool board_is_ok() { return game_position().board_is_ok(); }
// Leaf count below the game's position (not inline: the fuzzers cap it).
uint64_t perft(int depth);

// Coordinate notation. XBoard mode sets mann_letters for the rest of its
// session: knightmate moves then name the commoner "m".
inline bool mann_letters = false;
inline PieceLetters piece_letters_in_use() { return mann_letters ? PieceLetters::MANN : PieceLetters::STANDARD; }
inline const char* move_to_text(Move m) { return move_to_text(m, piece_letters_in_use()); }
inline int text_to_move(const char* text, bool lower_case_pieces = false) {
    return game_position().text_to_move(text, lower_case_pieces, piece_letters_in_use());
}

// The book in the game's position; with use_book false (the UCI option
// OwnBook) it is never consulted.
inline bool use_book = true;
inline Move book_move() { return use_book ? book_move(game_position()) : NO_MOVE; }
inline std::vector<BookChoice> book_choices() { return book_choices(game_position()); }
inline uint64_t polyglot_key() { return polyglot_key(board); }

// The evaluation of the game's position, in the state of the default search
// (whose counts "stats" shows).
inline int evaluate(int alpha, int beta) {
    return evaluate(game_position(), default_search().eval_state(), alpha, beta);
}
inline void show_eval() { show_eval(game_position(), default_search().eval_state()); }
inline void show_pawn_attacks() { show_pawn_attacks(game_position()); }

// The tables of the default search. Clearing the transposition table starts
// a new game for it.
inline void tt_clear() { default_search().new_game(); }
inline int tt_resize_mib(int mib) { return default_search().table().resize_mib(mib); }

// Time control with the UCI option "Move Overhead".
inline int move_overhead_ms = DEFAULT_MOVE_OVERHEAD_MS;
inline int clock_budget(int time_left, int increment, int moves_to_go) {
    return clock_budget(time_left, increment, moves_to_go, move_overhead_ms);
}
inline void set_move_limits(SearchLimits& limits, const MoveLimits& move, int side) {
    set_move_limits(limits, move, side, move_overhead_ms);
}

// A search of the game's position by the default search (not inline: the
// fuzzers cap it). While it runs, poll_input reads what the active protocol
// sent meanwhile (every 1024 nodes) and report_search shows the thinking as
// limits.output asks for; both are defined by the front end.
SearchResult run_search(const SearchLimits& limits);
void poll_input();
void report_search(const SearchReport& report);
// The default search while it runs, or after it.
inline void request_stop() { default_search().request_stop(); }
inline bool stop_requested() { return default_search().stop_requested(); }
inline void budget_from_now(int ms) { default_search().budget_from_now(ms); }
inline int elapsed_ms() { return default_search().elapsed_ms(); }
inline SearchProgress search_progress() { return default_search().progress(); }
// "stats": the statistics of the default search's last search.
void print_stats();
