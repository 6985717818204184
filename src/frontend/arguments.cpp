// Command-line arguments: --help, --version, and console commands to run
// in place of what would be typed at the prompt.
#include <cstdio>
#include <cstring>
#include <string>
#include "frontend.h"

// Becomes false when handle_arguments sees any argument; console_input then reads the collected
// commands instead of stdin.
bool console_prompt = true;

namespace {

constexpr int STATUS_OK = 0;
constexpr int STATUS_USAGE = 2;  // the usual status of a command-line mistake
// Negative, so the caller can tell it from the two exit statuses, which end the program.
constexpr int KEEP_RUNNING = -1;

// The commands of the command line, one line each, read by the console.
std::string argument_commands;

void print_usage(const char* program) {
    // The whole text is a printf format whose two %s both take the program name, so a literal
    // percent sign added here must be doubled.
    std::printf(
        "Usage: %s [--help | --version | COMMAND...]\n"
        "Plays chess at the prompt \"TARN> \". Each COMMAND given runs in order as if\n"
        "typed at the prompt (without the prompt), then the program ends; quote a\n"
        "command with arguments as one word: %s \"sb <fen>\" \"perft 5\"\n"
        "\n"
        "Options:\n"
        "  --help, -h     show this text and exit\n"
        "  --version      show the name and version and exit\n"
        "\n"
        "Commands:\n"
        "  on, go         the engine plays the side to move\n"
        "  off, stop      the engine stops playing\n"
        "  st N           search N seconds per move\n"
        "  sd N           search N plies per move\n"
        "  multipv N      show the best N lines while the engine thinks\n"
        "  mate N         find the shortest mate in at most N moves (nothing is played)\n"
        "  undo           take back one move\n"
        "  new            start a new game (the limits stay)\n"
        "  d              display the board\n"
        "  fen            print the position as FEN\n"
        "  sb FEN         set up the position FEN\n"
        "  pgn [FILE]     print the game so far as PGN, or write it to FILE\n"
        "  book [FILE]    play from the opening book FILE (a Polyglot book if its name\n"
        "                 ends in .bin, else a text book); alone, list the book moves\n"
        "                 of the position with their weights\n"
        "  perft N        count the leaf positions N plies deep, per move\n"
        "  bench          run the built-in benchmark\n"
        "  eval           show evaluation details\n"
        "  pawns          show the pawn-attack counts\n"
        "  stats          display search statistics\n",
        program, program);
    if constexpr (HAS_HASH_COMMAND)
        std::printf("  hash           print the position's two hash keys\n");
    std::printf(
        "  help           list the main commands\n"
        "  changes        list major changes\n"
        "  xboard         switch to XBoard mode (analysis: option MultiPV, exclude\n"
        "                 and include)\n"
        "  uci            switch to UCI mode (options MultiPV, Hash, OwnBook, Ponder;\n"
        "                 go searchmoves M..., go mate N for the shortest mate)\n"
        "  quit, bye      exit the program\n"
        "\n"
        "Moves: coordinate notation (e2e4, e7e8Q) or standard algebraic notation\n"
        "(Nf3, exd5, Rad1, O-O, O-O-O, e8=Q); marks + # ! ? are ignored.\n");
    if constexpr (KNIGHTMATE)
        std::printf(
            "Knightmate letters: K is the royal piece, which moves like a knight; N is\n"
            "the commoner, which moves one step in any direction like a king (Ke3, Nd2).\n"
            "A pawn promotes to N, B, R or Q (e8=N makes a commoner).\n");
}

// Returns a pointer into the given path, not a copy: "/usr/bin/tarn" gives its tail "tarn", and a
// path without a slash comes back whole.
const char* base_name(const char* path) {
    const char* slash = std::strrchr(path, '/');
    return slash != nullptr ? slash + 1 : path;
}

}  // namespace

int handle_arguments(int argc, char** argv) {
    // argc may be 0, in which case argv[0] is a null pointer and must not reach strrchr.
    const char* program = argc > 0 ? base_name(argv[0]) : "tarn";
    argument_commands.clear();
    console_prompt = argc <= 1;
    // Arguments are taken from left to right and commands are only collected here, not run. So "d
    // --help" prints the help and ends without displaying the board, and an unknown option after
    // valid commands stops them all.
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
            print_usage(program);
            return STATUS_OK;
        }
        if (std::strcmp(arg, "--version") == 0) {
            print_version();
            return STATUS_OK;
        }
        // The two known options were handled above, so anything else with a leading dash ends up
        // here, a lone "-" included. No console command can therefore start with a dash on the
        // command line.
        if (arg[0] == '-') {
            std::fprintf(stderr, "%s: unknown option '%s'\nTry '%s --help' for more information.\n",
                         program, arg, program);
            return STATUS_USAGE;
        }
        // Each argument becomes one line, as if Enter had been pressed after it: "sd 4" and "go"
        // give "sd 4\ngo\n". Even an empty argument adds its line end, so the text is not empty
        // once an argument has been collected.
        argument_commands += arg;
        argument_commands += '\n';
    }
    return KEEP_RUNNING;
}

// The stream reads straight from the buffer of argument_commands, so that string must not change
// while the stream is in use. The reader meets end of file after the last command.
std::FILE* console_input() {
    if (console_prompt) return stdin;
    static std::FILE* commands = nullptr;
    // Each call closes the stream handed out before, so callers must not keep an old one, and the
    // new stream starts again at the first command. Only streams opened here are stored in
    // commands, so stdin is never closed.
    if (commands != nullptr) std::fclose(commands);
    commands = fmemopen(&argument_commands[0], argument_commands.size(), "r");
    // If the stream cannot be opened, input falls back to stdin, still without prompts. The null
    // left in commands keeps the next call from closing anything twice.
    return commands != nullptr ? commands : stdin;
}
