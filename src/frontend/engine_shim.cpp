// The front end's transitional view of the engine (engine_shim.h).
#include "engine_shim.h"

namespace engine_shim {
Position game;
}  // namespace engine_shim

uint64_t perft(int depth) { return game_position().perft(depth); }

SearchResult run_search(const SearchLimits& limits) { return run_search(game_position(), limits); }
