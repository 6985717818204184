// Position set-up from FEN text, with the checks that keep the board a
// playable position, and FEN output.
#include <cstdio>
#include <cstring>
#include "board.h"

namespace {

// Reads a FEN text into the board, refuses what cannot be played, and writes a position back as
// text. setup_fen keeps a copy, lets parse_fen fill the record and rebuild its derived fields,
// then asks position_problem for a reason to refuse. Only an accepted position goes on to
// repair_rights and compute_hash, in that order, because the key depends on ep, which the repair
// may clear. Flaws that the finished squares cannot show, such as a pawn left off, travel in
// FenFlaws.
int piece_code(char ch) {
    // strchr would match the terminator of piece_letters for a zero character, so the next line
    // excludes it.
    const char* p = std::strchr(piece_letters, ch >= 'a' ? ch - 32 : ch);
    return (ch != '\0' && p != nullptr) ? static_cast<int>(p - piece_letters) : -1;
}

}  // namespace

// Reason why the parsed position cannot be played, or nullptr.
const char* Position::position_problem(const FenFlaws& flaws) const {
    if (flaws.placement_overflow) return "more than 64 squares in the placement";
    if (flaws.pawn_on_back_rank) return "pawn on the first or last rank";
    // parse_fen leaves side at -1 when the text names none; refusing it here keeps -1 from
    // indexing king_square below.
    if (board.side != WHITE && board.side != BLACK) return "no side to move";
    int kings[2] = {0, 0}, pawns[2] = {0, 0}, pieces[2] = {0, 0};
    for (int sq = 0; sq < 64; ++sq) {
        const int c = board.color[sq];
        if (c == EMPTY) continue;
        ++pieces[c];
        if (board.piece[sq] == KING) ++kings[c];
        if (board.piece[sq] == PAWN) ++pawns[c];
    }
    static const char* const no_king[2] = {"white has no king", "black has no king"};
    static const char* const many_kings[2] = {"white has more than one king",
                                               "black has more than one king"};
    static const char* const many_pawns[2] = {"white has more than 8 pawns",
                                               "black has more than 8 pawns"};
    static const char* const many_pieces[2] = {"white has more than 16 pieces",
                                                "black has more than 16 pieces"};
    for (int c = 0; c < 2; ++c) {
        if (kings[c] == 0) return no_king[c];
        if (kings[c] > 1) return many_kings[c];
        if (pawns[c] > 8) return many_pawns[c];
        if (pieces[c] > 16) return many_pieces[c];
    }
    // This test needs a king's square, so it comes after the loop, which has refused boards
    // without exactly one king a side.
    if (square_attacked(board.king_square[board.xside], board.side))
        return "the side not to move is in check";
    return nullptr;
}

// Drops castling rights whose king and rook are not at home, and an
// en-passant square that no double step could have made.
void Position::repair_rights() {
    static constexpr struct { int bit, king, rook, color; } RIGHTS[4] = {
        {WHITE_KINGSIDE, E1, H1, WHITE}, {WHITE_QUEENSIDE, E1, A1, WHITE},
        {BLACK_KINGSIDE, E8, H8, BLACK}, {BLACK_QUEENSIDE, E8, A8, BLACK}};
    // Each right is judged alone: with no white rook on h1, only WHITE_KINGSIDE goes.
    for (const auto& r : RIGHTS)
        if (!board.piece_at(r.color, KING, r.king) || !board.piece_at(r.color, ROOK, r.rook))
            board.castle &= ~r.bit;
    const int e = board.ep;
    if (e == -1) return;
    // The pawn that made the double step stands just past the ep square, and both that square and
    // the one it started from must be empty. With white to move and e = 20 (e6), a black pawn must
    // be on 28 (e5) and 12 (e7) must be empty.
    const bool ok = board.side == WHITE
        ? (e >= 16 && e < 24 && board.piece_at(BLACK, PAWN, e + 8) && board.color[e] == EMPTY &&
           board.color[e - 8] == EMPTY)
        : (e >= 40 && e < 48 && board.piece_at(WHITE, PAWN, e - 8) && board.color[e] == EMPTY &&
           board.color[e + 8] == EMPTY);
    if (!ok) board.ep = -1;
}

// Writes straight into board, so the caller must hold a copy. Each loop stops at the first
// character foreign to its field, and the ++i after it steps over that one separator; a text that
// ends early leaves the remaining fields at their defaults.
Position::FenFlaws Position::parse_fen(const char* text) {
    const int n = static_cast<int>(std::strlen(text));
    int i = 0;
    for (int sq = 0; sq < 64; ++sq) {
        board.color[sq] = EMPTY;
        board.piece[sq] = EMPTY;
    }
    FenFlaws flaws;

    int sq = 0;
    for (; i < n; ++i) {
        const char ch = text[i];
        const int p = piece_code(ch);
        if (p >= 0) {
            // A pawn on rank 1 or 8 is left off the board: its attacks
            // would fall outside it. Such a text is refused afterwards.
            const bool back_rank_pawn = p == PAWN && (sq < 8 || sq >= 56);
            flaws.pawn_on_back_rank |= back_rank_pawn;
            if (sq < 64 && !back_rank_pawn) {
                board.color[sq] = ch >= 'a' ? BLACK : WHITE;
                board.piece[sq] = p;
            }
            // Counted past 63 and for a pawn left off as well, so later men keep their squares and
            // an overlong placement ends with sq above 64.
            ++sq;
        } else if (ch >= '1' && ch <= '8') {
            sq += ch - '0';
        } else if (ch != '/') {
            break;
        }
    }
    // Only an excess is a flaw; a short placement leaves the remaining squares empty.
    if (sq > 64) flaws.placement_overflow = true;
    ++i;

    board.side = board.xside = -1;
    for (; i < n; ++i) {
        if (text[i] == 'w') {
            board.side = WHITE;
            board.xside = BLACK;
        } else if (text[i] == 'b') {
            board.side = BLACK;
            board.xside = WHITE;
        } else {
            break;
        }
    }
    ++i;

    board.castle = 0;
    for (; i < n; ++i) {
        const char ch = text[i];
        if (ch == 'K') board.castle |= 1;
        else if (ch == 'Q') board.castle |= 2;
        else if (ch == 'k') board.castle |= 4;
        else if (ch == 'q') board.castle |= 8;
        else if (ch != '-') break;
    }
    ++i;

    board.ep = -1;
    for (; i < n; ++i) {
        const char ch = text[i];
        // The letter sets the file and the digit adds the row: "e3" gives 4, then 4 + 8 * 5 = 44.
        // A '-' leaves -1.
        if (ch >= 'a' && ch <= 'h') board.ep = ch - 'a';
        else if (ch >= '1' && ch <= '7') board.ep += 8 * (8 - (ch - '0'));
        else if (ch != '8' && ch != '-') break;
    }
    refresh_board();
    return flaws;
}

bool Position::setup_fen(const char* text, const char** error) {
    const Board saved = board;
    const FenFlaws flaws = parse_fen(text);
    if (const char* problem = position_problem(flaws)) {
        // The copy includes the derived fields and the key, so a refused text changes nothing in
        // the record.
        board = saved;
        if (error) *error = problem;
        return false;
    }
    repair_rights();
    board.fifty = 0;
    board.ply = 0;
    board.hply = 0;
    compute_hash();
    first_move[0] = 0;
    return true;
}

void Position::fen_text(char* buf, int size) const {
    // Room to spare: at most 64 letters, 7 slashes and the terminator, 72 bytes.
    char out[128];
    int len = 0;
    int pending = 0;
    auto flush_pending = [&] {
        if (pending > 0) {
            out[len++] = static_cast<char>('0' + pending);
            pending = 0;
        }
    };
    for (int sq = 0; sq < 64; ++sq) {
        if (sq % 8 == 0 && sq != 0) {
            // Flushed at each row's end, so a run of empty squares never exceeds 8 and fits one
            // digit.
            flush_pending();
            out[len++] = '/';
        }
        if (board.color[sq] == EMPTY) {
            ++pending;
            continue;
        }
        flush_pending();
        const char letter = piece_letters[board.piece[sq]];
        out[len++] = board.color[sq] == WHITE ? letter : static_cast<char>(letter + 32);
    }
    flush_pending();
    out[len] = '\0';
    char castle[5] = "-";
    int k = 0;
    if (board.castle & WHITE_KINGSIDE) castle[k++] = 'K';
    if (board.castle & WHITE_QUEENSIDE) castle[k++] = 'Q';
    if (board.castle & BLACK_KINGSIDE) castle[k++] = 'k';
    if (board.castle & BLACK_QUEENSIDE) castle[k++] = 'q';
    // The first letter has overwritten the '-', so the terminator is set again behind the last
    // one.
    if (k > 0) castle[k] = '\0';
    // hply counts half moves from 0, so hply 5 prints as move 3.
    std::snprintf(buf, static_cast<size_t>(size), "%s %c %s %s %d %d", out,
                  board.side == WHITE ? 'w' : 'b', castle,
                  board.ep == -1 ? "-" : square_names[board.ep], board.fifty, board.hply / 2 + 1);
}

void Position::write_fen() const {
    char buf[128];
    fen_text(buf, sizeof buf);
    std::printf("%s\n", buf);
}
