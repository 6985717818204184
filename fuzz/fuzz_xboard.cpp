// Anything a graphical interface might send in XBoard mode.
#include "harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    run_program("xboard\n", data, size);
    return 0;
}
