/*
 * Reads bytes from a stdio stream through a small pushback stack, so a reader can look one
 * character too far and give it back. The word, number and line readers all go through get and
 * unget, so they can be mixed freely on one stream. A word or number leaves its delimiter unread,
 * which is why the rest of a line begins with that blank.
 */
#include "input.h"
#include <poll.h>
#include <cctype>

int Input::get() {
    if (!pushback_.empty()) {
        // The unsigned cast keeps a pushed back byte 0xFF apart from EOF.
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
    while (ch != EOF && std::isspace(ch)) ch = get();
    if (ch == EOF) return false;
    while (ch != EOF && !std::isspace(ch)) {
        word.push_back(static_cast<char>(ch));
        ch = get();
    }
    if (ch != EOF) unget(ch);
    return true;
}

bool Input::read_int(int& value, int lo, int hi) {
    int ch = get();
    while (ch != EOF && std::isspace(ch)) ch = get();
    if (ch == EOF) return false;
    bool negative = false;
    if (ch == '-' || ch == '+') {
        const int next = get();
        if (next == EOF || !std::isdigit(next)) {
            // Last in, first out: the sign goes back second so that it is read first again.
            if (next != EOF) unget(next);
            unget(ch);
            return false;
        }
        negative = ch == '-';
        ch = next;
    }
    if (!std::isdigit(ch)) {
        unget(ch);
        return false;
    }
    long long v = 0;
    while (ch != EOF && std::isdigit(ch)) {
        // Digits beyond this bound are consumed but ignored, so v stays below about 10^11 and
        // cannot overflow before the clamp.
        if (v < 10000000000LL) v = v * 10 + (ch - '0');
        ch = get();
    }
    if (ch != EOF) unget(ch);
    if (negative) v = -v;
    value = static_cast<int>(v < lo ? lo : v > hi ? hi : v);
    return true;
}

std::string Input::rest_of_line() {
    std::string line;
    for (int ch = get(); ch != EOF && ch != '\n'; ch = get()) line.push_back(static_cast<char>(ch));
    return line;
}

bool Input::read_line(std::string& line) {
    // Tells an empty line, which succeeds, from end of input.
    if (peek() == EOF) return false;
    line = rest_of_line();
    return true;
}

bool Input::input_pending() {
    if (!pushback_.empty()) return true;
    // Data already buffered by stdio counts as pending too.
#if defined(__GLIBC__)
    if (file_->_IO_read_ptr < file_->_IO_read_end) return true;
#endif
    pollfd p{fileno(file_), POLLIN, 0};
    // A closed pipe also makes this positive; the following read then reports end of input.
    return poll(&p, 1, 0) > 0;
}

// Text after the digits is ignored, so "12abc" gives 12; value is untouched on failure.
bool parse_int(const char* text, int& value, int lo, int hi) {
    while (*text == ' ' || *text == '\t') ++text;
    bool negative = false;
    if (*text == '-' || *text == '+') negative = *text++ == '-';
    if (!std::isdigit(static_cast<unsigned char>(*text))) return false;
    long long v = 0;
    for (; std::isdigit(static_cast<unsigned char>(*text)); ++text)
        if (v < 10000000000LL) v = v * 10 + (*text - '0');
    if (negative) v = -v;
    value = static_cast<int>(v < lo ? lo : v > hi ? hi : v);
    return true;
}
