// Board and rules: the position record, its constant tables and the
// operations on it (set-up, keys, attacks, move generation, make/take back).
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include "../settings.h"
#include "bitboard.h"

// Squares run a8 = 0 ... h8 = 7, a7 = 8 ... h1 = 63; -1 is "no square".
inline constexpr int row_of(int sq) { return sq >> 3; }
inline constexpr int file_of(int sq) { return sq & 7; }

enum Color { WHITE = 0, BLACK = 1 };
enum Piece { PAWN = 0, KNIGHT = 1, BISHOP = 2, ROOK = 3, QUEEN = 4, KING = 5 };
inline constexpr int EMPTY = 6;
inline constexpr int COMMONER = KNIGHT;  // piece code 1 in the knightmate program

// Capacities. The game itself may hold GAME_CAPACITY moves; the history
// keeps room for a full search line on top of that.
inline constexpr int MAX_PLY = 64;
inline constexpr int GAME_CAPACITY = 800;
inline constexpr int HISTORY_SIZE = GAME_CAPACITY + MAX_PLY;
// No position has more pseudo-legal moves than this (9 queens, 2 rooks,
// 2 bishops, 2 knights, king and castling stay below 330).
inline constexpr int MAX_POSITION_MOVES = 384;
inline constexpr int MOVE_STACK_SIZE = (MAX_PLY + 1) * MAX_POSITION_MOVES;

// A move is one 32-bit word: from | to << 8 | promote << 16 | flags << 24.
using Move = int32_t;
inline constexpr int MF_CAPTURE = 1;
inline constexpr int MF_CASTLE = 2;
inline constexpr int MF_EP = 4;
inline constexpr int MF_PAWN2 = 8;
inline constexpr int MF_PAWN = 16;
inline constexpr int MF_PROMOTE = 32;

inline constexpr Move make_move_word(int from, int to, int promote, int flags) {
    return from | (to << 8) | (promote << 16) | (flags << 24);
}
inline constexpr int move_from(Move m) { return m & 0xFF; }
inline constexpr int move_to(Move m) { return (m >> 8) & 0xFF; }
inline constexpr int move_promote(Move m) { return (m >> 16) & 0xFF; }
inline constexpr int move_flags(Move m) { return (m >> 24) & 0xFF; }

struct MoveEntry {
    Move move;
    int32_t score;
};

struct UndoRecord {
    Move move;
    int32_t capture;
    int32_t castle;
    int32_t ep;
    int32_t fifty;
    int32_t hash;
};

// The single position record. All three programs share the layout; the
// lean program leaves the keys and counts it does not use untouched, the
// orthodox program leaves the knightmate-only fields at zero.
struct Board {
    int color[64];
    int piece[64];
    int side;
    int xside;
    int castle;
    int ep;
    int fifty;
    int ply;
    int hply;
    int32_t hash;
    int32_t piece_key;
    int32_t lock_key;      // knightmate only
    int32_t pawn_key;
    int king_square[2];
    int piece_mat[2];
    int pawn_mat[2];
    int pst_sum[2];
    int pawn_count[2];
    int bishop_count[2];
    int knight_count[2];   // knightmate only: commoners
    int rook_count[2];     // knightmate only
    int pawn_attacks[2][64];
    int32_t unused;              // keeps the sets below free of padding
    // Sets of the squares above, kept by put_piece and remove_piece.
    Bitboard occupied[2];        // by colour
    Bitboard pieces[2][6];       // by colour and piece code
};
// The board is compared byte by byte (board_is_ok): no padding allowed.
static_assert(std::has_unique_object_representations_v<Board>);

extern Board board;
extern MoveEntry move_stack[MOVE_STACK_SIZE];
extern int first_move[MAX_PLY + 1];
extern UndoRecord game_history[HISTORY_SIZE];

// Constant tables.
extern const int mailbox[120];
extern const int mailbox64[64];
extern const int offsets[6][8];
extern const int offset_count[6];
extern const int slide[6];
extern const int castle_mask[64];
extern const char piece_letters[];
extern const char* const square_names[64];
extern const char start_fen[];

// Target squares of the one-step codes: knightmate exchanges the moves of
// codes 1 and 5, as in offsets.
inline const Bitboard* leaper_targets(int p) {
    return (p == KNIGHT) != KNIGHTMATE ? KNIGHT_JUMP_SETS.data() : KING_STEP_SETS.data();
}
// Squares a slider of code p (bishop, rook or queen) reaches on an empty board.
inline Bitboard slider_lines(int sq, int p) {
    if (p == BISHOP) return DIAGONAL_LINES[sq];
    if (p == ROOK) return STRAIGHT_LINES[sq];
    return DIAGONAL_LINES[sq] | STRAIGHT_LINES[sq];
}
inline Bitboard all_occupied() { return board.occupied[WHITE] | board.occupied[BLACK]; }
// Squares that the pawns of colour c attack.
inline Bitboard pawn_targets(int c) {
    return c == WHITE ? white_pawn_targets(board.pieces[WHITE][PAWN])
                      : black_pawn_targets(board.pieces[BLACK][PAWN]);
}

// Keys (drawn once by init_keys).
extern int32_t piece_keys[2][6][64];
extern int32_t lock_keys[2][6][64];
extern int32_t side_key;
extern int32_t ep_keys[64];

// Position set-up and FEN. setup_fen returns 1 when the text was taken;
// on 0 the previous position is untouched and fen_error names the reason.
int setup_fen(const char* text);
void parse_fen(const char* text);
void write_fen();
void fen_text(char* buf, int size);
extern const char* fen_error;

// Keys and incremental upkeep.
void init_keys();
int32_t random_key();
void compute_hash();
void refresh_board();
// put_piece, remove_piece, move_piece, add_pawn_attacks and
// sub_pawn_attacks: inline, in upkeep.h (included at the end).

// Attacks.
int square_attacked(int sq, int by);
int in_check(int c);
// False only when the move, made by the side to move, certainly leaves the
// enemy king unattacked: the man it moves does not reach the king on an
// empty board, and no own slider lines up with the king through its square.
bool may_give_check(Move m);
int knight_attacks(int sq, int by);
int diagonal_attacks(int sq, int by);
int straight_attacks(int sq, int by);
int king_attacks(int sq, int by);

// Move generation into the list of board.ply.
void generate_moves();
void generate_captures();
void push_move(int from, int to, int flags);
void push_promotions(int from, int to, int flags);
void generate_ep();

// Making and taking back. in_quiesce: the lean program keeps no key in a
// quiescence line; the others fetch no transposition-table slot for it.
int make_move(Move m, int in_quiesce = 0);
void take_back();
void save_state();
void restore_state();
void flip_side();

// Leaf count of the legal move tree below the current position.
uint64_t perft(int depth);

// Large tables (transposition table, pawn table, evaluation cache) start on
// a huge-page boundary, so that the system may back them with 2 MiB pages:
// far fewer page faults when first touched and fewer TLB misses on their
// random probes.
inline constexpr std::size_t HUGE_PAGE_BYTES = std::size_t{1} << 21;
// Advises huge pages for the whole huge pages inside the range; true when
// the system took the advice. Harmless where it has none to give.
bool advise_huge_pages(void* start, std::size_t bytes);
// Starts fetching the cache line of addr; nothing else changes.
inline void prefetch(const void* addr) { __builtin_prefetch(addr); }
// Called by make_move as soon as the new position's keys are known, before
// the legality test: starts fetching the table entries the search will
// probe for it. Defined with the tables, by the search.
void prefetch_position_entries(int in_quiesce);

// Debug check: every derived field and the key agree with the squares.
// While the search has a null move in force (null_move_depth > 0) the key
// keeps the en-passant part of the position before it and is not checked.
bool board_is_ok();
extern int null_move_depth;

#include "upkeep.h"
