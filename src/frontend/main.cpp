// Program entry and the console command loop.
#include <cstdio>
#include <string>
#include "frontend.h"
#include "input.h"
#include "../eval/eval.h"

namespace {

void print_banner() {
    std::printf("\n");
    print_version();
    std::printf("\n");
    std::printf("\"help\" displays a list of commands.\n");
    std::printf("\n");
}

void print_help() {
    std::printf("on - computer plays for the side to move\n");
    std::printf("off - computer stops playing\n");
    std::printf("st n - search for n seconds per move\n");
    std::printf("sd n - search n board.ply per move\n");
    std::printf("undo - takes back a move\n");
    std::printf("new - starts a new game\n");
    std::printf("d - display the board\n");
    std::printf("bench - run the built-in benchmark\n");
    std::printf("changes - list major changes\n");
    std::printf("eval  - show evaluation details \n");
    std::printf("bye - exit the program\n");
    std::printf("xboard - switch to XBoard mode\n");
    if constexpr (!LEAN) std::printf("stats - display search statistics\n");
    std::printf("Enter moves in coordinate notation, e.g., e2e4, e7e8Q\n");
}

void print_changes() {
    std::printf("\n");
    std::printf("adaptative null move \n");
    std::printf("PVS (principal variation search)\n");
    std::printf("delta pruning in quiesc\n");
    std::printf("simple king tropism evaluation\n");
    std::printf("mobility evaluation\n");
    std::printf("trapped pieces evaluation\n");
    std::printf("extended futility pruning\n");
    std::printf("killer move heuristics\n");
    std::printf("new, faster check detection\n");
    if constexpr (!LEAN) {
        std::printf("incrementally counted hash key\n");
        std::printf("main transposition table \n");
        std::printf("pawn hashtable\n");
    }
    if constexpr (KNIGHTMATE) std::printf("changing movement rules and commoner evaluation");
    std::printf("\n");
}

// The console searches this deep until "sd" or "st" says otherwise.
constexpr int CONSOLE_DEPTH = 4;

// Upper clamp for the game number of "pgnload"; it fits an int.
constexpr int MAX_GAME_NUMBER = 1000000000;

const char* const HISTORY_FULL = "Game too long: no more moves can be played.\n";

// Plays one move for the engine. After PLAYED the engine keeps its side, and the console asks the
// user because the side to move has changed.
void engine_move(int& engine_side, const SearchLimits& limits) {
    switch (play_engine_move(limits, "Computer's move: ")) {
        case EngineMove::PLAYED:
        case EngineMove::WITHDRAWN: return;   // the console withdraws no move
        case EngineMove::GAME_FULL: std::printf("%s", HISTORY_FULL); break;
        case EngineMove::NO_LEGAL_MOVE: std::printf("(no legal moves)\n"); break;
    }
    // Without this the console loop would find the engine still to move and call here again
    // forever.
    engine_side = EMPTY;
}

// Matches the word against the current move list, so that list must belong to the position on the
// board. A full game is reported only for a word that names a move; other words are illegal in
// either case.
void user_move(const std::string& word) {
    const int index = console_text_to_move(word.c_str());
    if (index >= 0 && board.hply >= GAME_CAPACITY) {
        std::printf("%s", HISTORY_FULL);
        return;
    }
    // A listed move can still be refused when it is made, and that too is reported as illegal.
    if (index < 0 || !play_game_move(move_stack[index].move)) std::printf("Illegal move.\n");
}

void set_position(Input& in) {
    std::string text = in.rest_of_line();
    // The word reader left the blank after "sb" unread, so it is the first character here and not
    // part of the position.
    if (!text.empty()) text.erase(0, 1);
    std::printf("%s\n", text.c_str());
    if (!setup_fen(text.c_str())) std::printf("Illegal position: %s\n", fen_error);
    // Runs after a failure too, so the move list matches whatever the board now holds.
    new_position_list();
}

void run_perft(Input& in) {
    int depth = 0;
    // The clamp is wider than the accepted range on purpose: 25 stays 25 and 5000 becomes 1000, so
    // both are rejected instead of being turned into a valid depth.
    if (!in.read_int(depth, -1, 1000) || depth < 1 || depth > 20) {
        std::printf("Usage: perft N (N from 1 to 20)\n");
        return;
    }
    const uint64_t total = print_perft_divide(depth);
    std::printf("\nNodes searched: %llu\n", static_cast<unsigned long long>(total));
}

// "multipv N": the best N lines in the thinking output of the engine's
// searches (it plays the best).
void set_lines(Input& in, SearchLimits& limits) {
    int n = 0;
    // Numbers out of range are clamped, so "multipv 0" gives one line. The usage text appears only
    // when no number follows, and the old setting then stays.
    if (in.read_int(n, 1, MAX_POSITION_MOVES)) limits.lines = n;
    else std::printf("Usage: multipv N (N from 1 to %d)\n", MAX_POSITION_MOVES);
}

std::string trimmed(const std::string& text) {
    const char* blanks = " \t";
    const std::size_t first = text.find_first_not_of(blanks);
    // Empty or all-blank text ends here, since substr would throw for a start of npos.
    if (first == std::string::npos) return "";
    // For "  a b " the first kept index is 2 and the last is 4, so 3 characters remain: "a b".
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// "pgnload FILE [N]": a last word of digits is the number of the game.
bool load_game_command(const std::string& rest) {
    // Trimming first means that the last blank really separates two words and is not a trailing
    // one.
    std::string name = trimmed(rest);
    int n = 1;
    const std::size_t blank = name.find_last_of(" \t");
    // "games.pgn 3" has its last blank at index 9 and only digits after it, so the name becomes
    // "games.pgn" and n is 3. A lone word has no blank and is taken as the file name even if it is
    // all digits.
    if (blank != std::string::npos &&
        name.find_first_not_of("0123456789", blank + 1) == std::string::npos) {
        // The lower clamp is 0, not 1, so that "0" fails the check below and gets the usage text.
        parse_int(name.c_str() + blank + 1, n, 0, MAX_GAME_NUMBER);
        // Trimmed again because several blanks may stand between the name and the number.
        name = trimmed(name.substr(0, blank));
    }
    if (name.empty() || n < 1) {
        std::printf("Usage: pgnload FILE [N] (N from 1, the game's number in the file)\n");
        return false;
    }
    return load_pgn_game(name, n);
}

// "epd FILE": the test suite searched within the console's limits; the
// game is put back afterwards.
void test_suite_command(const std::string& rest, const SearchLimits& limits) {
    const std::string name = trimmed(rest);
    if (name.empty()) {
        std::printf("Usage: epd FILE\n");
        return;
    }
    // Taken before the suite runs, as the searched positions replace the game's on the board.
    const GameRecord game = save_game();
    // A copy, so that forcing a single line leaves the console's "multipv" setting alone.
    SearchLimits suite_limits = limits;
    suite_limits.lines = 1;
    run_test_suite(name, suite_limits);
    restore_game(game);
}

// "mate N": the shortest mate in at most N moves from the position, with
// the engine's thinking; nothing is played. The console's time limit holds.
void find_mate(Input& in, const SearchLimits& console_limits) {
    int n = 0;
    // A mate in N moves takes 2N - 1 plies, so half the depth limit is the largest N that fits.
    // For example, a mate in 3 needs 5 plies.
    if (!in.read_int(n, 1, MAX_DEPTH_LIMIT / 2)) {
        std::printf("Usage: mate N (N from 1 to %d)\n", MAX_DEPTH_LIMIT / 2);
        return;
    }
    // Starts from default limits, so the console's depth and line count do not restrict the mate
    // search.
    SearchLimits limits;
    limits.mate = n;
    limits.time_ms = console_limits.time_ms;
    limits.output = SearchOutput::CONSOLE_TABLE;
    const SearchResult result = run_search(limits);
    // Resets the ply and the move list after the search, so that the next typed move is matched
    // against the game's position.
    new_position_list();
    const int moves = mate_in_moves(result.score);
    // A count of zero or less is treated as no mate for the side to move, and a mate longer than
    // asked for is not reported either.
    if (moves <= 0 || moves > n) {
        std::printf("No mate in %d found.\n", n);
        return;
    }
    std::printf("Mate in %d:", moves);
    for (const Move m : result.lines.front().moves) std::printf(" %s", move_to_text(m));
    std::printf("\n");
}

// Each pass either lets the engine move or reads one command word. Commands with arguments read
// them from the same stream, so text they leave unread is taken as the next command.
void console_loop(Input& in) {
    int engine_side = EMPTY;
    SearchLimits limits;
    limits.depth = CONSOLE_DEPTH;
    limits.output = SearchOutput::CONSOLE_TABLE;
    std::string word;
    for (;;) {
        // "on" sets engine_side to the side to move, so the next pass searches at once. After the
        // move the sides differ and the user is prompted.
        if (engine_side == board.side) {
            engine_move(engine_side, limits);
            continue;
        }
        if (console_prompt) std::printf("TARN> ");
        // The prompt has no line end, so it could stay in the buffer while the program waits for
        // input.
        std::fflush(stdout);
        // End of input leaves the loop just as "quit" does.
        if (!in.read_word(word)) return;
        int n = 0;
        if (word == "on" || word == "go") {
            engine_side = board.side;
        } else if (word == "off" || word == "stop") {
            engine_side = EMPTY;
        } else if (word == "fen") {
            write_fen();
        } else if (word == "sb") {
            set_position(in);
        } else if (word == "st") {
            // Seconds become milliseconds here. Without a number the limits stay as they were, and
            // nothing is printed.
            if (in.read_int(n, 0, MAX_SECONDS_PER_MOVE)) limit_time(limits, n * 1000);
        } else if (word == "sd") {
            if (in.read_int(n, 1, MAX_DEPTH_LIMIT)) limit_depth(limits, n);
        } else if (word == "undo") {
            if (board.hply > 0) {
                // The engine is switched off first; otherwise it could be on move after the take
                // back and play again at once.
                engine_side = EMPTY;
                take_back();
                new_position_list();
            }
        } else if (word == "new") {
            engine_side = EMPTY;
            setup_fen(start_fen);
            new_position_list();
        } else if (word == "d") {
            show_board();
        } else if (word == "bench") {
            engine_side = EMPTY;
            run_bench(limits);
        } else if (word == "quit") {
            return;
        } else if (word == "bye") {
            std::printf("Share and enjoy!\n");
            return;
        } else if (word == "xboard") {
            // The protocol loop takes over the same stream and the console's limits. When it
            // returns the program ends; there is no way back to the console.
            xboard_loop(in, limits);
            return;
        } else if (word == "uci") {
            uci_loop(in);
            return;
        } else if (word == "help") {
            print_help();
        } else if (word == "changes") {
            print_changes();
        } else if (word == "stats") {
            print_stats();
        } else if (word == "pawns") {
            // In builds without the hash command, "hash" matches no branch below and is tried as a
            // move.
            show_pawn_attacks();
        } else if (HAS_HASH_COMMAND && word == "hash") {
            std::printf("%d\n", board.piece_key);
            std::printf("%d\n", board.lock_key);
        } else if (word == "eval") {
            show_eval();
            std::printf("\n");
        } else if (word == "perft") {
            run_perft(in);
        } else if (word == "multipv") {
            set_lines(in, limits);
        } else if (word == "mate") {
            find_mate(in, limits);
        } else if (word == "pgn") {
            pgn_command(in.rest_of_line());
        } else if (word == "book") {
            book_command(in.rest_of_line());
        } else if (word == "pgnload") {
            // A failed load leaves the engine playing its side.
            if (load_game_command(in.rest_of_line())) engine_side = EMPTY;
        } else if (word == "epd") {
            test_suite_command(in.rest_of_line(), limits);
        } else {
            // Any word that is not a command is taken as a move, so a mistyped command is answered
            // with "Illegal move."
            user_move(word);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    // A status of zero or more ends the program with that exit code; a negative one means carry
    // on.
    if (const int status = handle_arguments(argc, argv); status >= 0) return status;
    // A file job runs without banner, opening book or console input, but on the same prepared
    // start position.
    if (file_job.kind != FileJobKind::NONE) {
        init_keys();
        setup_fen(start_fen);
        generate_moves();
        return run_file_job(file_job);
    }
    print_banner();
    init_keys();
    setup_fen(start_fen);
    open_book();
    // The first typed move is looked up in this list, so it must exist before the loop starts.
    generate_moves();
    Input in(console_input());
    console_loop(in);
    // Reached after "quit", "bye", end of input and both protocol loops, since the console loop
    // leaves by returning.
    close_book();
    return 0;
}
