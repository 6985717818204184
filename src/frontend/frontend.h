// Console and protocol front end: board display, result check, protocol
// loops, benchmark, and the front end's side of a running search.
#pragma once
#include <cstdint>
#include <string>
#include "../search/search.h"
#include "input.h"

void show_board();

// Prints a result line when the game has ended.
void check_result();
// The list of moves of the game's current position, at ply 0.
void new_position_list();
// Plays a move of the game and announces a result if the game ended;
// false, with nothing changed, when the move is not legal.
bool play_game_move(Move m);
// Searches the engine's move of the game and plays it, announced as the
// announcement followed by the move before a result line; nothing is played
// when the game is too long for the history or no legal move exists.
// A protocol that no longer wants the move (its interface sent "force",
// "new", ... during the search) sets engine_move_withdrawn: then nothing is
// played. play_searched_move announces and plays the move a search left.
enum class EngineMove { PLAYED, GAME_FULL, NO_MOVE, WITHDRAWN };
EngineMove play_engine_move(SearchOutput out, const char* announcement);
EngineMove play_searched_move(const char* announcement);
extern bool engine_move_withdrawn;
// For each legal move of the ply-0 list, the leaf count depth - 1 plies
// below it ("e2e4: 20"); returns their sum.
uint64_t print_perft_divide(int depth);
// Whether m is a legal move of the game's position (with room for it in
// the history); and reply when it is a legal answer to first there, else 0.
// The position is left as it was. The engine ponders on such a move.
bool is_legal_game_move(Move m);
Move legal_reply(Move first, Move reply);

// The name and version GUIs show, and the XBoard name of the variant played.
const char* engine_name();
const char* variant_name();

// Protocol loops; each runs until "quit" or the end of input.
void xboard_loop(Input& in);
void uci_loop(Input& in);
void run_bench();

// The protocol the program speaks; poll_input serves the active one.
enum class Protocol { CONSOLE, XBOARD, UCI };
extern Protocol active_protocol;

// XBoard mode's side of a running search, in protocol 2 only: lines that
// arrive are read without blocking when the search polls.
void xboard_poll();

// UCI mode's side of a running search: lines that arrive are read without
// blocking when the search polls, and each iteration is reported.
void uci_poll();
void uci_report_iteration(int depth, int score);
