// Search state shared by all search nodes, node bookkeeping and statistics.
#include <cstdio>
#include "search_internal.h"
#include "../eval/eval.h"

Position running_position;
TranspositionTable search_table;
PawnTable search_pawn_table;
EvalState search_eval(search_pawn_table);
Move pv[MAX_PLY][MAX_PLY];
int pv_length[MAX_PLY];
bool follow_pv;
Killers killers[MAX_PLY];
HistoryTable history_table;
int completed_depth;
bool mate_search = false;

NodeCounter node_count;
int quiesce_nodes;
int hopeless_nodes;
int delta_cuts;
int null_tries;
int null_cuts;
int hash_tries;
int hash_cuts;

int mate_in_moves(int score) {
    if (score > MATE_BOUND) return (INF_SCORE - score + 1) / 2;
    if (score < -MATE_BOUND) return -((INF_SCORE + score) / 2);
    return 0;
}

SearchProgress search_progress() {
    return SearchProgress{completed_depth, static_cast<uint64_t>(node_count), elapsed_ms()};
}

void update_pv(Move m) {
    const int p = pos.board.ply;
    pv[p][p] = m;
    for (int j = p + 1; j < pv_length[p + 1]; ++j) pv[p][j] = pv[p + 1][j];
    pv_length[p] = pv_length[p + 1];
}

void clear_stats() {
    node_count = 0;
    quiesce_nodes = hopeless_nodes = delta_cuts = 0;
    search_eval.eval_count = search_eval.lazy_eval_count = 0;
    null_tries = null_cuts = 0;
    hash_tries = hash_cuts = 0;
}

namespace {

// Percentage as 32-bit signed arithmetic computes it, products wrapping.
int percent(int part, int whole) {
    const int product = static_cast<int>(static_cast<uint32_t>(part) * 100u);
    const int divisor = static_cast<int>(static_cast<uint32_t>(whole) + 1u);
    if (divisor == 0) return 0;
    if (divisor == -1) return static_cast<int>(0u - static_cast<uint32_t>(product));
    return product / divisor;
}

}  // namespace

void print_stats() {
    const char* const rule = "------------------------------------------";
    std::printf("%s\n", rule);
    std::printf("Total nodes : %d\n", static_cast<int>(node_count));
    std::printf("Quiesc nodes: %d\n", quiesce_nodes);
    if constexpr (LEAN) {
        std::printf("Quiesc ratio: %d\n", percent(quiesce_nodes, static_cast<int>(node_count)));
        std::printf("Hopeless quiesc nodes: \n");
    } else {
        const uint32_t ratio = static_cast<uint32_t>(quiesce_nodes) * 100u /
                               (static_cast<uint32_t>(node_count) + 1u);
        std::printf("Quiesc ratio: %d\n", static_cast<int>(ratio));
        std::printf("Hopeless quiesc nodes: %d\n", hopeless_nodes);
    }
    std::printf("Delta cutoffs: %d\n\n", delta_cuts);
    std::printf("Total evals : %d\n", search_eval.eval_count);
    std::printf("Lazy evals  : %d\n", search_eval.lazy_eval_count);
    std::printf("Lazy eval ratio: %d\n\n", percent(search_eval.lazy_eval_count, search_eval.eval_count));
    std::printf("Null move tries : %d\n", null_tries);
    std::printf("Null move cuts  : %d\n", null_cuts);
    std::printf("Success percentage: %d\n", percent(null_cuts, null_tries));
    if constexpr (!LEAN) {
        std::printf("\n");
        std::printf("Hash tries : %d\n", hash_tries);
        std::printf("Hash cuts  : %d\n", hash_cuts);
        std::printf("Success percentage: %d\n", percent(hash_cuts, hash_tries));
    }
    std::printf("%s\n", rule);
}

EvalState& search_eval_state() { return search_eval; }
TranspositionTable& search_transposition_table() { return search_table; }
