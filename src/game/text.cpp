// The front end's one tokeniser: blanks, words and numbers in text.
#include <cctype>
#include "game.h"

bool is_blank(int ch) { return ch != EOF && std::isspace(static_cast<unsigned char>(ch)) != 0; }

std::string trimmed(const std::string& text) {
    std::size_t begin = 0, end = text.size();
    while (begin < end && is_blank(text[begin])) ++begin;
    while (end > begin && is_blank(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

bool Words::next(std::string& word) {
    word.clear();
    while (pos_ < text_.size() && is_blank(text_[pos_])) ++pos_;
    while (pos_ < text_.size() && !is_blank(text_[pos_])) word += text_[pos_++];
    return !word.empty();
}

std::string Words::next() {
    std::string word;
    next(word);
    return word;
}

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
