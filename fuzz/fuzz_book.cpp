// Any "book.txt": the engine follows the book as far as it leads, from the
// start position and from a position with promotions for both sides, and
// every book move must be a legal move of the position.
#include <cstdlib>
#include "harness.h"
#include "board/board.h"
#include "protocol/protocol.h"
#include "search/search.h"

namespace {

// Longer than the book is ever consulted.
constexpr int BOOK_GAME_PLIES = 30;
constexpr const char* PROMOTION_FEN = "r3k2r/1P6/8/8/8/8/1p6/R3K2R w KQkq -";

void write_book(const uint8_t* data, size_t size) { write_scratch_file(book_path(), data, size); }

bool in_root_list(Move m) {
    for (int i = first_move[0]; i < first_move[1]; ++i)
        if (move_stack[i].move == m) return true;
    return false;
}

void follow_book(const char* fen) {
    FUZZ_CHECK(setup_fen(fen));
    for (int plies = 0; plies < BOOK_GAME_PLIES; ++plies) {
        board.ply = 0;
        generate_moves();
        const Move m = book_move();
        if (m == NO_MOVE) return;
        FUZZ_CHECK(in_root_list(m));
        FUZZ_CHECK(make_move(m));
        FUZZ_CHECK(board_is_ok());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    write_book(data, size);
    open_book();
    follow_book(start_fen);
    follow_book(PROMOTION_FEN);
    close_book();
    return 0;
}
