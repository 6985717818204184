// What the XBoard and UCI modes share: the input of the session and the
// lines held back while a search runs, the position and the moves the
// interface sends, the engine's search (the book first), and pondering.
#pragma once
#include <string>
#include "../search/search.h"
#include "input.h"

// The protocol the program speaks; poll_input serves the active one.
enum class Protocol { CONSOLE, XBOARD, UCI };
extern Protocol active_protocol;

// A session reads its interface's lines from one input. Lines that arrive
// while a search runs are handed to the protocol's handler as they come;
// those that must wait for the search are held and read first afterwards.
void begin_session(Input& in, Protocol protocol);
void end_session();
bool next_line(std::string& line);
void hold_line(const std::string& line);
bool lines_held();
// Blocks for the next line while a search that only the interface may end
// waits for it; false (and the session ends) at the end of input.
bool read_line_now(std::string& line);
// The session ends at the end of input, or when the interface says so.
bool session_quit();
void quit_session();
// Reads what arrived meanwhile, without blocking; each line goes to the
// active protocol's handler (uci_line_during_search, xboard_line_during_search).
void poll_session();

// The position from FEN text; false, with the position as it was, when the
// text is no legal position (fen_error tells why).
bool set_up_fen(const std::string& fen);
// A move in coordinate notation played in the game, where the game has room
// for it.
enum class MoveOutcome { PLAYED, ILLEGAL, GAME_FULL };
MoveOutcome play_text_move(const std::string& text);

// The engine's move: from the book when allowed and it has one, else from
// a search.
SearchResult think(const SearchLimits& limits, bool book_allowed);

// Pondering: the budget the search of the engine's move gets from the
// moment the opponent plays the expected move.
void set_ponder_budget(int ms);
void ponder_hit();
