// Placeholder until the benchmark lands.
#include "frontend.h"
void run_bench() {}
