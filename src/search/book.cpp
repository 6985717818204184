// Placeholder until the opening book lands.
#include <cstdio>
#include "search.h"

void open_book() { std::printf("Opening book missing.\n"); }
void close_book() {}
Move book_move() { return -1; }
