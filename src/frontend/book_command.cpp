// The opening book as the front ends choose and show it: the console's
// "book" command, the UCI option BookFile and the XBoard option of the
// same name.
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>
#include "frontend.h"

namespace {

constexpr const char* BLANKS = " \t\r\n\v\f";

std::string trimmed(const std::string& text) {
    const size_t begin = text.find_first_not_of(BLANKS);
    if (begin == std::string::npos) return std::string();
    return text.substr(begin, text.find_last_not_of(BLANKS) - begin + 1);
}

// GUIs show an empty text as "<empty>" and some send it back so.
std::string book_path(const std::string& value) {
    const std::string path = trimmed(value);
    return path == "<empty>" ? std::string() : path;
}

void list_book_moves() {
    if (book_name().empty()) {
        std::printf("No opening book.\n");
        return;
    }
    const std::vector<BookChoice> choices = book_choices();
    if (choices.empty()) {
        std::printf("No book moves in this position (%s).\n", book_name().c_str());
        return;
    }
    long long total = 0;
    for (const BookChoice& c : choices) total += c.weight;
    std::printf("Book moves (%s):\n", book_name().c_str());
    for (const BookChoice& c : choices) {
        const double share = total > 0 ? 100.0 * c.weight / static_cast<double>(total) : 0.0;
        const std::string text = move_to_text(c.move);
        std::printf("%-6s %-8s %6d %5.1f%%\n", text.c_str(), move_to_san(c.move).c_str(), c.weight,
                    share);
    }
}

}  // namespace

void book_command(const std::string& args) {
    const std::string path = trimmed(args);
    if (path.empty()) {
        list_book_moves();
        return;
    }
    const std::string problem = choose_book(path);
    if (problem.empty()) std::printf("Opening book: %s\n", path.c_str());
    else std::printf("%s\n", problem.c_str());
}

void uci_book_file(const std::string& line) {
    // The path is all that follows the word "value", blanks inside kept.
    std::istringstream words(line);
    std::string word, value;
    while (words >> word) {
        if (word == "value") {
            std::getline(words, value);
            break;
        }
    }
    const std::string problem = choose_book(book_path(value));
    if (!problem.empty()) std::printf("info string %s\n", problem.c_str());
}

void xboard_option(const std::string& args) {
    const std::string setting = trimmed(args);
    const size_t equals = setting.find('=');
    if (equals == std::string::npos || trimmed(setting.substr(0, equals)) != "BookFile") return;
    const std::string problem = choose_book(book_path(setting.substr(equals + 1)));
    if (!problem.empty()) std::printf("tellusererror %s\n", problem.c_str());
}
