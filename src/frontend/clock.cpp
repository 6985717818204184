// The program's millisecond clock.
#include <ctime>
#include "frontend.h"

int clock_accurate = 0;

// Monotonic time has no fixed calendar origin, so only differences between readings mean anything.
int64_t get_ms() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    const int64_t ms = ts.tv_nsec / 1000000;
    // A non-zero part proves resolution finer than a second; print_speed needs this flag set.
    if (ms != 0) clock_accurate = 1;
    return static_cast<int64_t>(ts.tv_sec) * 1000 + ms;
}
