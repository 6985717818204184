// Any ".bin" file chosen as a Polyglot book: it is refused with a message
// or read, and then every move it offers, in the positions a game reaches
// by following it, is a legal move of the position; nothing else happens.
#include <string>
#include "harness.h"
#include "board/board.h"
#include "protocol/protocol.h"
#include "search/search.h"

namespace {

// Longer than any book line that the seeds hold.
constexpr int BOOK_GAME_PLIES = 40;
// Castling both ways, promotions and an en-passant capture for White.
constexpr const char* SPECIAL_FENS[] = {
    "r3k2r/pppq1ppp/8/8/8/8/PPPQ1PPP/R3K2R w KQkq - 0 1",
    "1n2k3/P7/8/8/8/8/p7/4K1N1 w - - 0 1",
    "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1",
};

void follow_book(const char* fen) {
    FUZZ_CHECK(setup_fen(fen));
    for (int plies = 0; plies < BOOK_GAME_PLIES; ++plies) {
        board.ply = 0;
        generate_moves();
        for (const BookChoice& c : book_choices()) FUZZ_CHECK(is_legal_game_move(c.move) && c.weight >= 0);
        const Move m = book_move();
        if (m == NO_MOVE) return;
        FUZZ_CHECK(is_legal_game_move(m));
        FUZZ_CHECK(make_move(m));
        FUZZ_CHECK(board_is_ok());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = polyglot_book_path();
    write_scratch_file(path, data, size);
    const std::string problem = choose_book(path);
    FUZZ_CHECK(problem.empty() == (book_name() == path));
    FUZZ_CHECK(problem.find('\n') == std::string::npos);
    if (problem.empty()) {
        follow_book(start_fen);
        for (const char* fen : SPECIAL_FENS) follow_book(fen);
    }
    close_book();
    return 0;
}
