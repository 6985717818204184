// The search of an engine's position (the game's, or a file job's) by its
// search. In a file of its own: the fuzz programs put a wrapper around it
// (a call within one file would not go through the wrapper).
#include <algorithm>
#include "game.h"

// The front end has always found the game at ply 0 and its move list as the
// search's root left it, the entries in the order of the root's picks (a
// perft divide right after a search lists them so): that list comes back.
SearchResult run_search(Engine& engine, const SearchLimits& limits, SearchObserver& observer) {
    const SearchResult result = engine.threads.run_search(engine.search, engine.position, limits, observer);
    const Position& searched = engine.search.position();
    Position& game = engine.position;
    game.board.ply = searched.board.ply;
    game.first_move[1] = searched.first_move[1];
    std::copy(searched.move_stack + searched.first_move[0], searched.move_stack + searched.first_move[1],
              game.move_stack + game.first_move[0]);
    return result;
}
