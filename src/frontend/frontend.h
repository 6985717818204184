// Console and protocol front end: notation, board display, result check,
// protocol loops, benchmark and clock.
#pragma once
#include <cstdint>
#include <string>
#include "../board/board.h"
#include "input.h"

// Clock. Readings are milliseconds of a monotonic clock; only differences
// between readings mean anything.
int64_t get_ms();
extern int clock_accurate;

// Coordinate notation. text_to_move returns the index of the matching entry
// of the ply-0 list, or -1. The promotion letter picks the piece it names:
// "N", "B", "R" (and, with lower_case_pieces, "n", "b", "r"); anything else
// is a queen.
const char* move_to_text(Move m);
int text_to_move(const char* text, bool lower_case_pieces = false);
void show_board();

// Prints a result line when the game has ended.
void check_result();
// The list of moves of the game's current position, at ply 0.
void new_position_list();
// Plays a move of the game and announces a result if the game ended;
// false, with nothing changed, when the move is not legal.
bool play_game_move(Move m);
// reply when it is a legal answer to first in the current position, else 0;
// the position is left as it was. The engine ponders on such a reply.
Move legal_reply(Move first, Move reply);

// The name and version GUIs show, and the XBoard name of the variant played.
const char* engine_name();
const char* variant_name();

// Protocol loops; each runs until "quit" or the end of input.
void xboard_loop(Input& in);
void uci_loop(Input& in);
void run_bench();

// XBoard mode's side of a running search, in protocol 2 only: lines that
// arrive are read without blocking when the clock is polled.
extern bool xboard_reads_during_search;
void xboard_poll();

// UCI mode's side of a running search: lines that arrive are read without
// blocking when the clock is polled, and each iteration is reported.
extern bool uci_active;
void uci_poll();
void uci_poll_line(const std::string& line);
void uci_report_iteration(int depth, int score);
