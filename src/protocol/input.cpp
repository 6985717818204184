// Reading words, numbers and lines from an input stream.
#include "input.h"
#include <cctype>
#include "../platform/platform.h"

int Input::get() {
    if (!pushback_.empty()) {
        const int ch = static_cast<unsigned char>(pushback_.back());
        pushback_.pop_back();
        return ch;
    }
    return std::fgetc(file_);
}

int Input::peek() {
    const int ch = get();
    if (ch != EOF) unget(ch);
    return ch;
}

void Input::unget(int ch) { pushback_.push_back(static_cast<char>(ch)); }

bool Input::read_word(std::string& word) {
    word.clear();
    int ch = get();
    while (is_blank(ch)) ch = get();
    if (ch == EOF) return false;
    while (ch != EOF && !is_blank(ch)) {
        word.push_back(static_cast<char>(ch));
        ch = get();
    }
    if (ch != EOF) unget(ch);
    return true;
}

// The sign and digits are read as they come and handed to parse_int; when
// they make no number, they go back to the input.
bool Input::read_int(int& value, int lo, int hi) {
    int ch = get();
    while (is_blank(ch)) ch = get();
    std::string text;
    if (ch == '-' || ch == '+') {
        text.push_back(static_cast<char>(ch));
        ch = get();
    }
    while (ch != EOF && std::isdigit(ch)) {
        text.push_back(static_cast<char>(ch));
        ch = get();
    }
    if (ch != EOF) unget(ch);
    const bool number = parse_int(text.c_str(), value, lo, hi);
    if (!number)
        for (auto it = text.rbegin(); it != text.rend(); ++it) unget(*it);
    return number;
}

std::string Input::rest_of_line() {
    std::string line;
    for (int ch = get(); ch != EOF && ch != '\n'; ch = get()) line.push_back(static_cast<char>(ch));
    return line;
}

bool Input::read_line(std::string& line) {
    if (peek() == EOF) return false;
    line = rest_of_line();
    return true;
}

bool Input::input_pending() {
    if (!pushback_.empty()) return true;
#if defined(__EMSCRIPTEN__)
    if (file_ == worker_input()) return worker_input_pending();
#endif
    return stream_has_input(file_);
}
