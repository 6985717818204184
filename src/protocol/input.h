// Reading words, numbers and lines from an input stream, for the console
// and protocol loops. Nothing here limits the length of a word or a line.
#pragma once
#include <cstdio>
#include <string>
#include "../game/game.h"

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

#if defined(__EMSCRIPTEN__)
// In a browser worker (worker_input.cpp): the input the page's messages
// feed, and whether a line of it is there (yielding to the worker now and
// then, so that its messages arrive while the engine searches).
std::FILE* worker_input();
bool worker_input_pending();
#endif
