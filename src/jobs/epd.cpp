// Test suites: each position of an EPD file is searched, and its move is
// judged against the file's operations: "bm" (one of these moves), "am"
// (none of these), "dm" (a mate in at most so many moves), "id" (its name).
#include <cctype>
#include <cstdio>
#include <string>
#include <vector>
#include "../platform/platform.h"
#include "jobs.h"

namespace {

constexpr int POSITION_FIELDS = 4;  // placement, side, castling, en passant
constexpr int MAX_MATE_MOVES = 100;
constexpr double MS_PER_SECOND = 1000.0;

// What one line of the file asks of the engine.
struct EpdTask {
    std::string fen;
    std::string id;
    std::vector<Move> best;    // bm
    std::vector<Move> avoid;   // am
    int mate = 0;              // dm
    std::string wanted;        // the operations as the line gives them, for the report
};

// An operation: its code and its operands, quoted strings unquoted.
struct EpdOperation {
    std::string code;
    std::vector<std::string> operands;
};

bool is_comment_line(const std::string& line) {
    const std::size_t first = line.find_first_not_of(" \t");
    return first == std::string::npos || line[first] == '#' || line[first] == '%' ||
           line[first] == ';';
}

std::vector<std::string> split_words(const std::string& text, std::size_t& pos, int count) {
    std::vector<std::string> words;
    while (static_cast<int>(words.size()) < count) {
        while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos]))) ++pos;
        if (pos >= text.size()) break;
        const std::size_t start = pos;
        while (pos < text.size() && !std::isspace(static_cast<unsigned char>(text[pos]))) ++pos;
        words.push_back(text.substr(start, pos - start));
    }
    return words;
}

bool is_number(const std::string& word) {
    return !word.empty() && word.find_first_not_of("0123456789") == std::string::npos;
}

// The operations after the position. The last one may lack its ";".
// False when a quoted operand is not closed.
bool parse_operations(const std::string& text, std::size_t pos, std::vector<EpdOperation>& ops) {
    EpdOperation op;
    std::string word;
    bool quoted_word = false;
    auto end_word = [&] {
        if (word.empty() && !quoted_word) return;
        if (op.code.empty()) op.code = word;
        else op.operands.push_back(word);
        word.clear();
        quoted_word = false;
    };
    for (; pos < text.size(); ++pos) {
        const char ch = text[pos];
        if (ch == '"') {
            const std::size_t close = text.find('"', pos + 1);
            if (close == std::string::npos) return false;
            word += text.substr(pos + 1, close - pos - 1);
            quoted_word = true;
            pos = close;
        } else if (ch == ';') {
            end_word();
            if (!op.code.empty()) ops.push_back(op);
            op = EpdOperation();
        } else if (std::isspace(static_cast<unsigned char>(ch))) {
            end_word();
        } else {
            word += ch;
        }
    }
    end_word();
    if (!op.code.empty()) ops.push_back(op);
    return true;
}

// The moves of a "bm" or "am" operation in the position on the board.
bool read_moves(const EpdOperation& op, std::vector<Move>& moves, std::string& error) {
    if (op.operands.empty()) {
        error = op.code + " without a move";
        return false;
    }
    for (const std::string& text : op.operands) {
        const Move m = file_text_to_move(text);
        if (m == NO_MOVE) {
            error = op.code + " " + text + " is no legal move in this position";
            return false;
        }
        moves.push_back(m);
    }
    return true;
}

bool apply_operation(const EpdOperation& op, EpdTask& task, std::string& error) {
    std::string shown = op.code;
    for (const std::string& operand : op.operands) shown += " " + operand;
    if (op.code == "id") {
        if (!op.operands.empty()) task.id = op.operands[0];
        return true;
    }
    if (op.code == "bm" || op.code == "am") {
        if (!read_moves(op, op.code == "bm" ? task.best : task.avoid, error)) return false;
    } else if (op.code == "dm") {
        int n = 0;
        if (op.operands.size() != 1 || !is_number(op.operands[0]) ||
            !parse_int(op.operands[0].c_str(), n, 0, MAX_MATE_MOVES + 1) || n < 1 ||
            n > MAX_MATE_MOVES) {
            error = "dm needs a number of moves from 1 to " + std::to_string(MAX_MATE_MOVES);
            return false;
        }
        task.mate = n;
    } else {
        return true;  // other operations (ce, pv, c0, ...) say nothing to judge
    }
    task.wanted += (task.wanted.empty() ? "" : "; ") + shown;
    return true;
}


// Reads one line into a task and sets its position up; false with the
// reason when the line cannot be used.
bool read_task(const std::string& line, EpdTask& task, std::string& error) {
    std::size_t pos = 0;
    const std::vector<std::string> fields = split_words(line, pos, POSITION_FIELDS);
    if (static_cast<int>(fields.size()) < POSITION_FIELDS) {
        error = "a position needs four fields (placement, side to move, castling, en passant)";
        return false;
    }
    task.fen = fields[0] + " " + fields[1] + " " + fields[2] + " " + fields[3];
    if (!setup_fen(task.fen.c_str())) {
        error = std::string("illegal position: ") + the_game.fen_error;
        return false;
    }
    new_position_list();
    // Lenient: the move counters of a FEN text may follow the position.
    std::size_t after_counters = pos;
    const std::vector<std::string> counters = split_words(line, after_counters, 2);
    if (counters.size() == 2 && is_number(counters[0]) && is_number(counters[1])) pos = after_counters;
    std::vector<EpdOperation> ops;
    if (!parse_operations(line, pos, ops)) {
        error = "a quoted operand is not closed";
        return false;
    }
    for (const EpdOperation& op : ops)
        if (!apply_operation(op, task, error)) return false;
    if (task.best.empty() && task.avoid.empty() && task.mate == 0) {
        error = "no bm, am or dm operation to test";
        return false;
    }
    if (!side_has_legal_move()) {
        error = "the side to move has no legal move";
        return false;
    }
    return true;
}

bool contains(const std::vector<Move>& moves, Move m) {
    for (Move listed : moves)
        if (listed == m) return true;
    return false;
}

bool solved(const EpdTask& task, const SearchResult& result) {
    if (result.best == NO_MOVE) return false;
    if (!task.best.empty() && !contains(task.best, result.best)) return false;
    if (contains(task.avoid, result.best)) return false;
    if (task.mate > 0) {
        const int moves = mate_in_moves(result.score);
        if (moves < 1 || moves > task.mate) return false;
    }
    return true;
}

// The score as "+1.25", or "M3" / "-M3" for a mate the side to move gives
// or gets.
std::string score_text(int score) {
    char text[32];
    const int mate = mate_in_moves(score);
    if (mate != 0) std::snprintf(text, sizeof text, "%sM%d", mate < 0 ? "-" : "", mate < 0 ? -mate : mate);
    else std::snprintf(text, sizeof text, "%+.2f", score / 100.0);
    return text;
}

int count_lines(const std::string& text) {
    int lines = 0;
    for (char ch : text)
        if (ch == '\n') ++lines;
    return lines + (!text.empty() && text.back() != '\n' ? 1 : 0);
}

// The running count on a terminal: the file's lines may take long.
void show_progress(int line, int lines, int solved_count, int tried) {
    std::fprintf(stderr, "\rline %d of %d, solved %d of %d ", line, lines, solved_count, tried);
    std::fflush(stderr);
}

}  // namespace

bool run_test_suite(const std::string& file_name, const SearchLimits& limits) {
    std::string text, error;
    if (!(file_name == STANDARD_STREAM ? read_standard_input(text, error)
                                          : read_text_file(file_name, text, error))) {
        std::printf("Cannot read %s: %s\n", file_name.c_str(), error.c_str());
        return false;
    }
    const bool progress = stream_is_terminal(stderr);
    const int lines = count_lines(text);
    int number = 0, tried = 0, solved_count = 0, skipped = 0;
    uint64_t total_nodes = 0;
    int64_t total_ms = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        ++number;
        if (is_comment_line(line)) continue;
        EpdTask task;
        if (!read_task(line, task, error)) {
            std::printf("%s:%d: %s; line skipped\n", file_name.c_str(), number, error.c_str());
            ++skipped;
            continue;
        }
        if (progress) show_progress(number, lines, solved_count, tried);
        SearchLimits position_limits = limits;
        position_limits.output = SearchOutput::SILENT;
        position_limits.mate = task.mate;
        // Each position is searched as if it came first.
        ThinkingPrinter thinking;
        const SearchResult result = search_position(position_limits, thinking, Tables::FRESH);
        ++tried;
        const bool ok = solved(task, result);
        solved_count += ok ? 1 : 0;
        total_nodes += result.nodes;
        total_ms += result.time_ms;
        const std::string id = task.id.empty() ? "line " + std::to_string(number) : task.id;
        const std::string played = result.best == NO_MOVE ? "-" : move_to_san(result.best);
        std::printf("%-20s %-8s %-10s %7.2f s %12llu nodes  %-6s (%s)\n", id.c_str(),
                    played.c_str(), ok ? "solved" : "not solved", result.time_ms / MS_PER_SECOND,
                    static_cast<unsigned long long>(result.nodes), score_text(result.score).c_str(),
                    task.wanted.c_str());
        std::fflush(stdout);
    }
    if (progress) std::fprintf(stderr, "\r%*s\r", 60, "");
    if (skipped > 0) std::printf("%d malformed line%s skipped\n", skipped, skipped == 1 ? "" : "s");
    std::printf("solved %d of %d, %.2f s, %llu nodes\n", solved_count, tried,
                static_cast<double>(total_ms) / MS_PER_SECOND,
                static_cast<unsigned long long>(total_nodes));
    return true;
}
