// make_book --polyglot [--plies N] OUTPUT PGN...
//
// Writes a Polyglot book (".bin") from the games of the PGN files: for the
// first N plies of every game (30 unless given), an entry for the position
// and the move played, weighted by the number of games that played it
// there (scaled down to 16 bits when a count is larger). Games start from
// their FEN tag when they have one. Comments, variations, NAGs and move
// numbers are skipped; a move that cannot be read ends its game with a
// message on standard error, and the exit status is then 1.
#include "polyglot_writer.h"
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>
#include "board/board.h"
#include "frontend/frontend.h"

namespace {

constexpr int DEFAULT_PLIES = 30;
constexpr int MAX_WEIGHT = 0xFFFF;

using EntryKey = std::pair<uint64_t, uint16_t>;  // position key, move code
using Counts = std::map<EntryKey, long long>;

// A game being read: where it stands and whether its moves still count.
struct Game {
    int number = 0;
    bool has_moves = false;
    bool stopped = false;
    int plies = 0;
    std::string fen;
};

struct Reader {
    const char* path;
    int max_plies;
    Counts& counts;
    Game game;
    int games_read = 0;   // games with moves
    int failures = 0;
};

bool is_result(const std::string& token) {
    return token == "1-0" || token == "0-1" || token == "1/2-1/2" || token == "*";
}

void end_game(Reader& r) {
    if (r.game.has_moves) ++r.games_read;
    const int number = r.game.number;
    r.game = Game();
    r.game.number = number + 1;
}

// "12.e4" and "12...e5" are "e4" and "e5"; "exd6e.p." is "exd6".
std::string move_text(std::string token) {
    size_t digits = 0;
    while (digits < token.size() && std::isdigit(static_cast<unsigned char>(token[digits]))) ++digits;
    if (digits > 0 && digits < token.size() && token[digits] == '.')
        token.erase(0, token.find_first_not_of('.', digits));
    const std::string ep = "e.p.";
    if (token.size() >= ep.size() && token.compare(token.size() - ep.size(), ep.size(), ep) == 0)
        token.resize(token.size() - ep.size());
    return token;
}

// The first move of a game sets up its start position.
bool set_up(Reader& r) {
    if (r.game.has_moves) return true;
    r.game.has_moves = true;
    if (r.game.fen.empty() || setup_fen(r.game.fen.c_str())) {
        if (r.game.fen.empty()) setup_fen(start_fen);
        return true;
    }
    std::cerr << r.path << ": game " << r.game.number << ": bad FEN tag: " << fen_error << "\n";
    ++r.failures;
    return false;
}

void play(Reader& r, const std::string& word) {
    const std::string token = move_text(word);
    if (r.game.stopped || token.empty()) return;
    if (!set_up(r)) {
        r.game.stopped = true;
        return;
    }
    board.ply = 0;
    generate_moves();
    const Move m = san_to_move(token.c_str());
    if (m == NO_MOVE || board.hply >= GAME_CAPACITY) {
        std::cerr << r.path << ": game " << r.game.number << ": move \"" << token
                  << "\" cannot be played\n";
        ++r.failures;
        r.game.stopped = true;
        return;
    }
    if (r.game.plies++ < r.max_plies) ++r.counts[{polyglot_key(), polyglot_move_code(m)}];
    make_move(m);
}

// A tag pair "[Name "Value"]"; only FEN matters here.
void read_tag(Reader& r, const std::string& tag) {
    if (r.game.has_moves) end_game(r);
    std::istringstream in(tag);
    std::string name, value;
    in >> name;
    const size_t open = tag.find('"'), close = tag.rfind('"');
    if (open != std::string::npos && close > open) value = tag.substr(open + 1, close - open - 1);
    if (name == "FEN") r.game.fen = value;
}

// Reads one PGN file into the counts; false when it cannot be read.
bool read_pgn(Reader& r) {
    std::ifstream in(r.path, std::ios::binary);
    if (!in) {
        std::cerr << r.path << ": cannot read\n";
        return false;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    r.game.number = 1;
    int variation_depth = 0;
    size_t i = 0;
    const auto skip_to = [&](char end) {
        const size_t at = text.find(end, i);
        i = at == std::string::npos ? text.size() : at + 1;
    };
    while (i < text.size()) {
        const char ch = text[i];
        if (ch == '{') skip_to('}');
        else if (ch == ';') skip_to('\n');
        else if (ch == '(') ++variation_depth, ++i;
        else if (ch == ')') variation_depth -= variation_depth > 0, ++i;
        else if (ch == '[' && variation_depth == 0) {
            const size_t start = i + 1;
            skip_to(']');
            read_tag(r, text.substr(start, i - start - 1));
        } else if (std::isspace(static_cast<unsigned char>(ch))) ++i;
        else {
            size_t end = i;
            while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end])) &&
                   std::string("{;()[").find(text[end]) == std::string::npos)
                ++end;
            const std::string token = text.substr(i, end - i);
            i = end;
            if (variation_depth > 0 || token[0] == '$') continue;
            if (is_result(token)) end_game(r);
            else if (token.find_first_not_of("0123456789") != std::string::npos) play(r, token);
        }
    }
    end_game(r);
    return true;
}

struct BookEntry {
    uint64_t key;
    uint16_t move;
    uint16_t weight;
};

std::vector<BookEntry> book_entries(const Counts& counts) {
    long long most = 1;
    for (const auto& [entry, count] : counts) most = std::max(most, count);
    std::vector<BookEntry> entries;
    for (const auto& [entry, count] : counts) {
        const long long weight = most > MAX_WEIGHT ? std::max(1LL, count * MAX_WEIGHT / most) : count;
        entries.push_back({entry.first, entry.second, static_cast<uint16_t>(weight)});
    }
    // By key, as the format wants; a position's best moves first.
    std::sort(entries.begin(), entries.end(), [](const BookEntry& a, const BookEntry& b) {
        if (a.key != b.key) return a.key < b.key;
        if (a.weight != b.weight) return a.weight > b.weight;
        return a.move < b.move;
    });
    return entries;
}

void put_big_endian(std::string& out, uint64_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out += static_cast<char>(value >> (8 * i) & 0xFF);
}

bool write_book(const char* path, const std::vector<BookEntry>& entries) {
    std::string bytes;
    for (const BookEntry& e : entries) {
        put_big_endian(bytes, e.key, 8);
        put_big_endian(bytes, e.move, 2);
        put_big_endian(bytes, e.weight, 2);
        put_big_endian(bytes, 0, 4);  // learn
    }
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

int usage() {
    std::cerr << "usage: make_book --polyglot [--plies N] OUTPUT.bin PGN...\n";
    return 2;
}

}  // namespace

int write_polyglot_book(int argc, char** argv) {
    int first = 0, plies = DEFAULT_PLIES;
    if (argc >= 2 && std::string(argv[0]) == "--plies") {
        if (!parse_int(argv[1], plies, 0, GAME_CAPACITY) || plies < 1) return usage();
        first = 2;
    }
    if (argc - first < 2) return usage();
    if constexpr (KNIGHTMATE) return usage();
    init_keys();
    Counts counts;
    int games = 0, failures = 0;
    bool all_read = true;
    for (int i = first + 1; i < argc; ++i) {
        Reader r{argv[i], plies, counts, Game()};
        all_read = read_pgn(r) && all_read;
        games += r.games_read;
        failures += r.failures;
    }
    const std::vector<BookEntry> entries = book_entries(counts);
    if (!write_book(argv[first], entries)) {
        std::cerr << argv[first] << ": cannot write\n";
        return 2;
    }
    std::printf("%zu entries from %d games written into %s\n", entries.size(), games, argv[first]);
    if (!all_read) return 2;
    return failures ? 1 : 0;
}
