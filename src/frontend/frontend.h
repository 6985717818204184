// Console and protocol front end: board display, result check, protocol
// loops, benchmark, and the front end's side of a running search.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>
#include "../search/search.h"
#include "engine_shim.h"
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
// Whether the side to move has a legal move in the ply-0 list.
bool side_has_legal_move();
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
// Adds a token to PGN movetext, starting a new line where it would pass
// the line width (lines stay below 80 characters).
void append_token(std::string& text, int& line_length, const std::string& token);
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

// Files of positions and games. read_text_file reads a whole file, line
// ends and a byte-order mark made plain; false with the reason otherwise.
bool read_text_file(const std::string& name, std::string& text, std::string& error);
// A move as files write it, in the ply-0 list: SAN (marks, "e.p." and
// "0-0" allowed) or coordinate notation; the index of the legal move it
// names, or -1.
int file_move_to_index(const std::string& word);
// A game of a PGN file: its tags, the moves of its main line as written
// (with their line in the file), and its result token, empty if none.
struct PgnMove {
    std::string text;
    int line;
};
struct PgnGame {
    std::vector<std::pair<std::string, std::string>> tags;
    std::vector<PgnMove> moves;
    std::string result;
};
std::vector<PgnGame> read_pgn_games(const std::string& text);
const std::string* pgn_tag_value(const PgnGame& game, const char* name);
// The game's first position: its FEN tag, else the start position.
std::string pgn_start_fen(const PgnGame& game);
// The move number field of a FEN text; 1 when it has none.
int fen_move_number(const std::string& fen);

// Test suites: the positions of an EPD file searched within the limits, one
// line each and a summary. False when the file cannot be read.
bool run_test_suite(const std::string& file_name, const SearchLimits& limits);

// What the command line may ask in place of the console: a test suite
// (--epd) or the annotation of games (--annotate), with the limits of each
// search. run_file_job returns the exit status: 0 when the files were read
// and written, whatever the results.
enum class FileJobKind { NONE, TEST_SUITE, ANNOTATE };
inline constexpr int DEFAULT_FILE_MOVETIME_MS = 1000;
inline constexpr int DEFAULT_MISTAKE_CP = 100;
struct FileJob {
    FileJobKind kind = FileJobKind::NONE;
    std::string input;
    std::string output;   // empty: standard output
    SearchLimits limits;
    int threshold_cp = DEFAULT_MISTAKE_CP;
};
extern FileJob file_job;
int run_file_job(const FileJob& job);

// Annotation: every game of a PGN file searched move by move and written
// back with scores, marks and the engine's lines. False when the input
// cannot be read or the output not written.
bool annotate_games(const std::string& in_name, const std::string& out_name,
                    const SearchLimits& limits, int threshold_cp);

// Loading a game: the n-th game (from 1) of a PGN file becomes the game,
// its moves the game history; on failure the message tells why and the
// game stays as it was.
bool load_pgn_game(const std::string& file_name, int n);
// The game as it stands (its first position and its moves), to be put back.
struct GameRecord {
    std::string start;
    std::vector<Move> moves;
};
GameRecord save_game();
void restore_game(const GameRecord& game);
// A game's first position set up from its tags; false with the reason when
// its FEN tag or its variant does not fit this program.
bool set_up_pgn_game(const PgnGame& game, std::string& error);
// The ply-0 index of a game's move, numbered number in the game; -1 with the
// reason when it is no legal move or the game has no room for it.
int pgn_game_move(const PgnMove& move, int number, std::string& error);
// "12. Nf3" before a White move, "12... Nf6" before a Black one.
std::string pgn_move_label(int number, int side, const std::string& text);
