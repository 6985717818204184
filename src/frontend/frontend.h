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
enum class EngineMove { PLAYED, GAME_FULL, NO_MOVE };
EngineMove play_engine_move(SearchOutput out, const char* announcement);
// For each legal move of the ply-0 list, the leaf count depth - 1 plies
// below it ("e2e4: 20"); returns their sum.
uint64_t print_perft_divide(int depth);

// Protocol loops; each runs until "quit" or the end of input.
void xboard_loop(Input& in);
void uci_loop(Input& in);
void run_bench();

// The protocol the program speaks; poll_input serves the active one.
enum class Protocol { CONSOLE, XBOARD, UCI };
extern Protocol active_protocol;

// UCI mode's side of a running search: lines that arrive are read without
// blocking when the search polls, and each iteration is reported.
void uci_poll();
void uci_report_iteration(int depth, int score);
