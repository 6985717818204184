// Any EPD file as a test suite: every line is read, each usable position
// is searched (shallowly, as the harness caps it) and judged, and the
// program's own position is put back afterwards.
#include <cstdio>
#include "harness.h"
#include "board/board.h"
#include "protocol/protocol.h"
#include "search/search.h"

namespace {

// The shallowest search that still plays a move and finds a mate in one.
constexpr int SUITE_DEPTH = 2;
constexpr uint32_t SUITE_NODES = 2000;

// The file is written where the harness keeps its scratch files.
std::string write_input(const uint8_t* data, size_t size) {
    const std::string path = book_path();
    write_scratch_file(path, data, size);
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FUZZ_CHECK(setup_fen(start_fen));
    new_position_list();
    const GameRecord game = save_game();
    SearchLimits limits;
    limits.depth = SUITE_DEPTH;
    limits.nodes = SUITE_NODES;
    FUZZ_CHECK(run_test_suite(write_input(data, size), limits));
    restore_game(game);
    FUZZ_CHECK(board_is_ok());
    FUZZ_CHECK(board.hply == 0);
    return 0;
}
