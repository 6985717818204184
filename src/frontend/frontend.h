// Console and protocol front end: board display, result check, protocol
// loops, benchmark, and the front end's side of a running search.
#pragma once
#include <cstdint>
#include <string>
#include "../search/search.h"
#include "input.h"
#include "session.h"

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
// Searches the engine's move of the game (the book first) and plays it,
// announced as the announcement followed by the move before a result line;
// nothing is played when the game is too long for the history or no legal
// move exists. A protocol that no longer wants the move (its interface sent
// "force", "new", ... during the search) sets engine_move_withdrawn: then
// nothing is played. play_searched_move announces and plays the move a
// search found. The search's result is left in last_engine_search.
enum class EngineMove { PLAYED, GAME_FULL, NO_LEGAL_MOVE, WITHDRAWN };
EngineMove play_engine_move(const SearchLimits& limits, const char* announcement);
EngineMove play_searched_move(const SearchResult& result, const char* announcement);
extern bool engine_move_withdrawn;
extern SearchResult last_engine_search;
// For each legal move of the ply-0 list, the leaf count depth - 1 plies
// below it ("e2e4: 20"); returns their sum.
uint64_t print_perft_divide(int depth);
// Whether m is a legal move of the game's position (with room for it in
// the history); and reply when it is a legal answer to first there, else 0.
// The position is left as it was. The engine ponders on such a move.
bool is_legal_game_move(Move m);
Move legal_reply(Move first, Move reply);

// The name and version lines of the banner (and of --version); the name and
// version GUIs show, and the XBoard name of the variant played.
void print_version();
const char* engine_name();
const char* variant_name();

// Protocol loops; each runs until "quit" or the end of input. XBoard mode
// starts from the console's search limits; the benchmark leaves its depth
// in the console's limits.
void xboard_loop(Input& in, const SearchLimits& console_limits);
void uci_loop(Input& in);
void run_bench(SearchLimits& console_limits);

// XBoard mode's side of a running search, in protocol 2 only: lines that
// arrive are read without blocking when the search polls.
void xboard_poll();
// A line that arrived while a search runs, for the protocol's handler.
void xboard_line_during_search(const std::string& line);
void uci_line_during_search(const std::string& line);
// The UCI info line of an iteration or improvement.
void uci_report(const SearchReport& report);

// The game so far as PGN: the seven standard tags (SetUp and FEN after a
// set-up position, Variant in the knightmate program), the moves in SAN and
// the result of the final position. pgn_command prints it, or writes it to
// the named file (blanks around the name ignored).
std::string game_pgn();
void pgn_command(const std::string& file_name);

// The opening book in the front ends: the console's "book [FILE]" (choose
// a book, or list the position's book moves with their weights), the UCI
// option BookFile (the whole "setoption" line) and the XBoard "option"
// command (its arguments, "BookFile=PATH").
void book_command(const std::string& args);
void uci_book_file(const std::string& line);
void xboard_option(const std::string& args);

// The command line. handle_arguments answers --help and --version and
// refuses unknown options, returning the exit status when the program is
// to end at once, or -1. Console commands given as arguments become the
// console's input (console_input), read without prompts.
int handle_arguments(int argc, char** argv);
std::FILE* console_input();
extern bool console_prompt;
