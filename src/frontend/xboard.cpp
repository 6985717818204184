// Placeholder until XBoard mode lands.
#include "frontend.h"
void xboard_loop(Input&) {}
