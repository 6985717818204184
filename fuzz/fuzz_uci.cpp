// Anything a UCI graphical interface or tool might send.
#include "harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    run_program("uci\n", data, size);
    return 0;
}
