// The front end's transitional view of the engine (engine_shim.h).
#include "engine_shim.h"
#include <algorithm>
#include "frontend.h"

namespace engine_shim {

Position game;

namespace {

TranspositionTable table;
PawnTable pawns;
Search search(table, pawns);

// The front end's side of a running search.
class FrontEndObserver : public SearchObserver {
public:
    void poll(Search&) override { poll_input(); }
    void report(const SearchReport& report) override { report_search(report); }
};

}  // namespace
}  // namespace engine_shim

Search& default_search() { return engine_shim::search; }

uint64_t perft(int depth) { return game_position().perft(depth); }

// The front end has always found the game at ply 0 and its move list as the
// search's root left it, the entries in the order of the root's picks (a
// perft divide right after a search lists them so): that list comes back.
SearchResult run_search(const SearchLimits& limits) {
    engine_shim::FrontEndObserver observer;
    const SearchResult result = default_search().run_search(game_position(), limits, observer);
    const Position& searched = default_search().position();
    Position& game = game_position();
    game.board.ply = searched.board.ply;
    game.first_move[1] = searched.first_move[1];
    std::copy(searched.move_stack + searched.first_move[0], searched.move_stack + searched.first_move[1],
              game.move_stack + game.first_move[0]);
    return result;
}

void print_stats() { print_search_stats(default_search().stats()); }
