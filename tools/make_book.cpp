// make_book: writes an opening book ("book.txt" format: coordinate moves,
// each followed by one blank, one opening line per text line) from tables of
// named opening lines in standard algebraic notation.
//
//   make_book OUTPUT TABLE...
//
// Each table is tab-separated text with a header line naming its columns;
// the column "pgn" holds the moves ("1. e4 e5 2. Nf3"). Every move is
// resolved with the engine's own move generator from the start position.
// Lines that cannot be converted are reported on standard error and left
// out; the exit status is then 1.
//
//   make_book --polyglot [--plies N] OUTPUT.bin PGN...
//
// writes a Polyglot book from games instead (polyglot_writer.cpp).
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>
#include "board/board.h"
#include "frontend/frontend.h"
#include "polyglot_writer.h"

namespace {

// A move in standard algebraic notation, taken apart.
struct San {
    bool castle_short = false;
    bool castle_long = false;
    int piece = PAWN;
    int from_file = -1;   // disambiguation, -1 when not given
    int from_row = -1;
    int to = -1;
    int promote = -1;     // piece code, -1 when none
    bool capture = false;
    bool check = false;
    bool mate = false;
};

// Piece code of a SAN piece letter, or -1.
int piece_of_letter(char ch) {
    static const char letters[] = "NBRQK";
    const char* p = std::strchr(letters, ch);
    return ch != '\0' && p ? static_cast<int>(p - letters) + KNIGHT : -1;
}

bool is_file(char ch) { return ch >= 'a' && ch <= 'h'; }
bool is_rank(char ch) { return ch >= '1' && ch <= '8'; }

// Takes a SAN token apart; false when it is not well formed.
bool parse_san(std::string text, San& san) {
    while (!text.empty() && (text.back() == '!' || text.back() == '?')) text.pop_back();
    if (!text.empty() && text.back() == '#') san.mate = true;
    if (!text.empty() && (text.back() == '+' || text.back() == '#')) {
        san.check = true;
        text.pop_back();
    }
    san.castle_short = text == "O-O" || text == "0-0";
    san.castle_long = text == "O-O-O" || text == "0-0-0";
    if (san.castle_short || san.castle_long) return true;
    if (text.size() >= 2 && piece_of_letter(text.back()) > 0 && text[text.size() - 2] == '=') {
        san.promote = piece_of_letter(text.back());
        text.resize(text.size() - 2);
    }
    if (text.size() < 2) return false;
    const char file = text[text.size() - 2], rank = text[text.size() - 1];
    if (!is_file(file) || !is_rank(rank)) return false;
    san.to = (file - 'a') + 8 * ('8' - rank);
    text.resize(text.size() - 2);
    size_t i = 0;
    if (i < text.size() && piece_of_letter(text[i]) > 0) san.piece = piece_of_letter(text[i++]);
    if (i < text.size() && is_file(text[i])) san.from_file = text[i++] - 'a';
    if (i < text.size() && is_rank(text[i])) san.from_row = '8' - text[i++];
    if (i < text.size() && text[i] == 'x') {
        san.capture = true;
        ++i;
    }
    if (i != text.size()) return false;
    if (san.piece == PAWN) {
        // A pawn capture names the file it comes from; a step keeps its file.
        if (san.capture != (san.from_file >= 0)) return false;
        if (!san.capture) san.from_file = file_of(san.to);
    }
    return true;
}

bool matches(const San& san, Move m) {
    const int flags = move_flags(m), from = move_from(m);
    if (san.castle_short || san.castle_long) {
        return (flags & MF_CASTLE) && file_of(move_to(m)) == (san.castle_short ? 6 : 2);
    }
    if (flags & MF_CASTLE) return false;
    if (board.piece[from] != san.piece || move_to(m) != san.to) return false;
    if (san.from_file >= 0 && file_of(from) != san.from_file) return false;
    if (san.from_row >= 0 && row_of(from) != san.from_row) return false;
    const int promote = (flags & MF_PROMOTE) ? move_promote(m) : -1;
    return promote == san.promote;
}

bool is_legal(Move m) {
    if (!make_move(m)) return false;
    take_back();
    return true;
}

bool side_to_move_has_a_move() {
    board.ply = 0;
    generate_moves();
    for (int i = first_move[0]; i < first_move[1]; ++i)
        if (is_legal(move_stack[i].move)) return true;
    return false;
}

// Plays the move that a SAN token names in the current position. Returns
// nullptr, or why it could not, with the position unchanged.
const char* play_san(const std::string& token) {
    San san;
    if (!parse_san(token, san)) return "not a move in algebraic notation";
    board.ply = 0;
    generate_moves();
    Move found = 0;
    int count = 0;
    for (int i = first_move[0]; i < first_move[1]; ++i) {
        const Move m = move_stack[i].move;
        if (!matches(san, m) || !is_legal(m)) continue;
        found = m;
        ++count;
    }
    if (count == 0) return "no such legal move";
    if (count > 1) return "ambiguous";
    const bool capture = move_flags(found) & (MF_CAPTURE | MF_EP);
    if (capture && !san.capture) return "capture without x";
    if (!capture && san.capture) return "x without capture";
    // A book line can only name a queen: its promotion letter is written in
    // lower case, and the book reads a lower-case letter as a queen.
    if (san.promote >= 0 && san.promote != QUEEN)
        return "under-promotion cannot be written in a book line";
    make_move(found);
    const bool check = in_check(board.side);
    const bool mate = check && !side_to_move_has_a_move();
    if (check == san.check && mate == san.mate) return nullptr;
    take_back();
    if (mate) return "mate not marked #";
    if (check) return "check not marked +";
    return "marked + or # but gives none";
}

bool is_move_number(const std::string& token) {
    size_t i = 0;
    while (i < token.size() && token[i] >= '0' && token[i] <= '9') ++i;
    return i > 0 && i < token.size() && token.find_first_not_of('.', i) == std::string::npos;
}

// Converts one line of SAN moves into book_line. Returns an empty text, or
// why the line could not be converted.
std::string convert_line(const std::string& pgn, std::string& book_line) {
    setup_fen(start_fen);
    std::istringstream tokens(pgn);
    std::string token;
    book_line.clear();
    int ply = 0;
    while (tokens >> token) {
        if (is_move_number(token)) continue;
        const size_t dots = token.rfind('.');
        if (dots != std::string::npos) token.erase(0, dots + 1);  // "1.e4"
        ++ply;
        if (board.hply + 1 >= GAME_CAPACITY) return "line too long";
        if (const char* why = play_san(token))
            return "move " + std::to_string(ply) + " \"" + token + "\": " + why;
        book_line += move_to_text(game_history[board.hply - 1].move);
        book_line += ' ';
    }
    return ply == 0 ? "no moves" : "";
}

std::vector<std::string> split_tabs(const std::string& line) {
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        const size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab - start));
        if (tab == std::string::npos) return fields;
        start = tab + 1;
    }
}

struct Tally {
    int lines = 0;
    int failed = 0;
};

// Converts every line of one table into the book; returns false when the
// table cannot be read at all.
bool convert_table(const char* path, std::ostream& book, Tally& tally) {
    std::ifstream in(path);
    std::string line;
    if (!in || !std::getline(in, line)) {
        std::cerr << path << ": cannot read\n";
        return false;
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::vector<std::string> header = split_tabs(line);
    size_t column = 0;
    while (column < header.size() && header[column] != "pgn") ++column;
    if (column == header.size()) {
        std::cerr << path << ": no column \"pgn\" in the header line\n";
        return false;
    }
    for (int number = 2; std::getline(in, line); ++number) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        ++tally.lines;
        const std::vector<std::string> fields = split_tabs(line);
        std::string book_line;
        const std::string why = column < fields.size() ? convert_line(fields[column], book_line)
                                                       : "no column \"pgn\"";
        if (why.empty()) {
            book << book_line << '\n';
        } else {
            ++tally.failed;
            std::cerr << path << ":" << number << ": not converted: " << why << "\n";
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--polyglot") == 0)
        return write_polyglot_book(argc - 2, argv + 2);
    if (argc < 3) {
        std::cerr << "usage: make_book OUTPUT TABLE...\n"
                     "       make_book --polyglot [--plies N] OUTPUT.bin PGN...\n";
        return 2;
    }
    init_keys();
    std::ofstream book(argv[1], std::ios::binary);
    if (!book) {
        std::cerr << argv[1] << ": cannot write\n";
        return 2;
    }
    Tally tally;
    bool tables_read = true;
    for (int i = 2; i < argc; ++i) tables_read = convert_table(argv[i], book, tally) && tables_read;
    book.close();
    std::printf("%d of %d lines converted into %s\n", tally.lines - tally.failed, tally.lines,
                argv[1]);
    if (!tables_read) return 2;
    return tally.failed ? 1 : 0;
}
