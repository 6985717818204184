// Placeholder until the search lands: never finds a move.
#include "search.h"

TTEntry tt[HAS_TT ? TT_SIZE : 1];
int tt_index(int32_t key) {
    const int r = key % TT_SIZE;
    return r < 0 ? -r : r;
}
void run_search(int) { pv[0][0] = 0; }
