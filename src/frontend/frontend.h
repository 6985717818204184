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

// Standard algebraic notation (Nf3, exd5, O-O, e8=Q), with the letters of
// piece_letters (in the knightmate program "K" is the royal piece and "N"
// the commoner). san_to_move returns the index in the ply-0 list of the one
// legal move the text names, or -1 when it names none or several; marks
// "+ # ! ?" at its end are ignored. move_to_san writes a legal move of the
// ply-0 list, check or mate mark included.
int san_to_move(const char* text);
std::string move_to_san(Move m);
// A move typed at the console: coordinate notation, else SAN.
int console_text_to_move(const char* text);

// The result line of the current position ("1-0 {White mates}" and the
// others, without line end), or nullptr while the game goes on.
const char* game_result();
// Prints a result line when the game has ended.
void check_result();
// The list of moves of the game's current position, at ply 0.
void new_position_list();
// Plays a move of the game and announces a result if the game ended;
// false, with nothing changed, when the move is not legal.
bool play_game_move(Move m);

// Protocol loops; each runs until "quit" or the end of input.
void xboard_loop(Input& in);
void uci_loop(Input& in);
void run_bench();

// UCI mode's side of a running search: lines that arrive are read without
// blocking when the clock is polled, and each iteration is reported.
extern bool uci_active;
void uci_poll();
void uci_poll_line(const std::string& line);
void uci_report_iteration(int depth, int score);

// The game so far as PGN: the seven standard tags (SetUp and FEN after a
// set-up position, Variant in the knightmate program), the moves in SAN and
// the result of the final position. pgn_command prints it, or writes it to
// the named file (blanks around the name ignored).
std::string game_pgn();
void pgn_command(const std::string& file_name);

// The command line. handle_arguments answers --help and --version and
// refuses unknown options, returning the exit status when the program is
// to end at once, or -1. Console commands given as arguments become the
// console's input (console_input), read without prompts.
int handle_arguments(int argc, char** argv);
std::FILE* console_input();
extern bool console_prompt;
