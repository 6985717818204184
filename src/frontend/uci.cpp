// Placeholder until UCI mode lands.
#include "frontend.h"
void uci_loop(Input&) {}
