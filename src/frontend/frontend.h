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
// The statistics of a search, as "stats" prints them.
void print_search_stats(const SearchStats& stats);

// Standard algebraic notation (Nf3, exd5, O-O, e8=Q), with the letters of
// piece_letters (in the knightmate program "K" is the royal piece and "N"
// the commoner). san_to_move returns the one legal move of the ply-0 list
// the text names, or NO_MOVE when it names none or several; marks
// "+ # ! ?" at its end are ignored. move_to_san writes a legal move of the
// ply-0 list, check or mate mark included.
Move san_to_move(const char* text);
std::string move_to_san(Move m);
// The SAN text read to the letter, for readers that tell why a text names
// no move: the move a well-formed text names regardless of its "x", or the
// problem; and the marks it carries.
enum class SanProblem { NONE, NOT_SAN, NO_SUCH_MOVE, AMBIGUOUS };
struct SanReading {
    Move move = NO_MOVE;
    SanProblem problem = SanProblem::NONE;
    bool capture_marked = false;   // "x"
    bool check_marked = false;     // "+" or "#"
    bool mate_marked = false;      // "#"
};
SanReading read_san(const char* text);
// Whether m takes a piece (en passant included).
bool is_capture(Move m);
// A move of the ply-0 list in coordinate notation, a lower-case promotion
// letter allowed (as interfaces write it); NO_MOVE for none.
Move coordinate_move(const std::string& text);
// A move typed at the console: coordinate notation, else SAN; NO_MOVE when
// the text names no legal move.
Move console_text_to_move(const char* text);

// Whether m, a move of the position's list, is legal: made and taken back.
bool is_legal(Move m);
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
// nothing is played when the game is too long for the history, no legal
// move exists, or the interface withdrew the move during the search ("force",
// "new", ...). play_searched_move announces and plays the move a search found.
enum class EngineMove { PLAYED, GAME_FULL, NO_LEGAL_MOVE, WITHDRAWN };
struct EngineMoveResult {
    EngineMove outcome;
    SearchResult search;
};
EngineMoveResult play_engine_move(const SearchLimits& limits, const char* announcement);
EngineMove play_searched_move(const SearchResult& result, const char* announcement);
// For each legal move of the ply-0 list, the leaf count depth - 1 plies
// below it ("e2e4: 20"), then their sum ("Nodes searched: N") between
// blank lines; UCI ends it with one more.
enum class PerftEnd { LINE, BLANK_LINE };
void print_perft(int depth, PerftEnd end);
// Whether m is a legal move of the game's position (with room for it in
// the history); and reply when it is a legal answer to first there, else
// NO_MOVE. The position is left as it was. The engine ponders on such a move.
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

// The arguments of UCI's "go": the clocks and the other limits, a perft
// depth, a mate to find, pondering, and the root moves of "searchmoves"
// (the legal ones of the game's position; an info line names each other).
struct UciGo {
    MoveLimits limits;
    int perft = -1;
    int mate = 0;
    bool ponder = false;
    bool restricted = false;          // "searchmoves" was given
    std::vector<Move> root_moves;     // its legal moves
};
UciGo parse_uci_go(const std::string& args);
// XBoard's time control from "level": moves per session (0 for the whole
// game) and increment; parse_xboard_level is false, with the level as it
// was, for text that is none. xboard_move_time_ms is the time of one move
// from the centiseconds left on the engine's clock: an interface of
// protocol 2 that told its time control gets the budget that counts its
// increment and the moves left to the next time control; otherwise a
// thirtieth of the clock.
struct XboardLevel {
    bool known = false;
    int session_moves = 0;
    int increment_ms = 0;
};
bool parse_xboard_level(const char* args, XboardLevel& level);
int xboard_move_time_ms(const XboardLevel& level, bool protocol2, int game_ply, int centiseconds);

// The thinking output not written while the search reports: XBoard's
// "stat01" line of a running analysis, and UCI's summary and "bestmove"
// line after a search.
void print_analysis_status();
void answer_best_move(const SearchResult& result);

// The game so far as PGN: the seven standard tags (SetUp and FEN after a
// set-up position, Variant in the knightmate program), the moves in SAN and
// the result of the final position. pgn_command prints it, or writes it to
// the named file (blanks around the name ignored).
std::string game_pgn();
// Adds a token to PGN movetext, starting a new line where it would pass
// the line width (lines stay below 80 characters).
void append_token(std::string& text, int& line_length, const std::string& token);
// A tag pair line, [Name "value"] and its line end, with quotes and
// backslashes escaped and line ends left out of the value.
std::string pgn_tag_line(const std::string& name, const std::string& value);
void pgn_command(const std::string& file_name);

// The opening book in the front ends: the console's "book [FILE]" (choose
// a book, or list the position's book moves with their weights), and the
// option BookFile of both protocols (the path, "<empty>" for none; the
// reason when the book cannot be opened, else empty).
void book_command(const std::string& args);
std::string set_book_file(const std::string& value);


// Files of positions and games. read_text_file reads a whole file, line
// ends and a byte-order mark made plain; false with the reason otherwise.
bool read_text_file(const std::string& name, std::string& text, std::string& error);
// A move as files write it, in the ply-0 list: SAN (marks, "e.p." and
// "0-0" allowed) or coordinate notation; the legal move it names, or
// NO_MOVE.
Move file_text_to_move(const std::string& word);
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
int run_file_job(const FileJob& job);

// The command line. handle_arguments answers --help and --version and
// refuses unknown options, leaving the exit status when the program is to
// end at once, else -1. Console commands given as arguments become the
// console's input, read without prompts; or a file job runs in place of
// the console.
struct ProgramArguments {
    int status = -1;
    bool prompt = true;
    std::string commands;   // one a line
    FileJob job;
};
ProgramArguments handle_arguments(int argc, char** argv);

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
// A game's move, numbered number in the game, in the ply-0 list; NO_MOVE
// with the reason when it is no legal move or the game has no room for it.
Move pgn_game_move(const PgnMove& move, int number, std::string& error);
// "12. Nf3" before a White move, "12... Nf6" before a Black one.
std::string pgn_move_label(int number, int side, const std::string& text);
