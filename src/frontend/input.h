// Reading words, numbers and lines from an input stream, for the console
// and protocol loops. Nothing here limits the length of a word or a line.
#pragma once
#include <cstdio>
#include <string>

class Input {
public:
    explicit Input(FILE* f) : file_(f) {}
    // Next white-space delimited word; false at end of input.
    bool read_word(std::string& word);
    // Next decimal integer, clamped to [lo, hi]. When no number follows,
    // nothing but white space is consumed and false is returned.
    bool read_int(int& value, int lo, int hi);
    // The rest of the current line, without its line end.
    std::string rest_of_line();
    // One whole line without its line end; false at end of input.
    bool read_line(std::string& line);
    // True when a character can be read without blocking (pipes, files, ttys).
    bool input_pending();
    FILE* file() const { return file_; }

private:
    int get();
    int peek();
    void unget(int ch);
    FILE* file_;
    std::string pushback_;
};

// The one tokeniser of the front end: words are separated by blanks
// (space, tab, line ends, vertical tab, form feed).
bool is_blank(int ch);
// The text without the blanks at its ends.
std::string trimmed(const std::string& text);
// The words of one line, read one at a time; rest() is the text after the
// last word read, as it stands (its leading blank included).
class Words {
public:
    explicit Words(const std::string& text) : text_(text) {}
    // The next word; false, with word empty, after the last.
    bool next(std::string& word);
    std::string next();
    const char* rest() const { return text_.c_str() + pos_; }

private:
    std::string text_;
    std::size_t pos_ = 0;
};

// Parses an integer at the start of text (after blanks), clamped to [lo, hi].
bool parse_int(const char* text, int& value, int lo, int hi);
