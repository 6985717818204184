// Anything typed at the console: commands, moves, numbers, long words and
// binary bytes, through the whole program from start-up to exit.
#include "harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    run_program("", data, size);
    return 0;
}
