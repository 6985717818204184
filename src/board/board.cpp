// The position record, the move stack, the game history and the board's
// constant tables.
#include "board.h"

Board board;
MoveEntry move_stack[MOVE_STACK_SIZE];
int first_move[MAX_PLY + 1];
UndoRecord game_history[HISTORY_SIZE];

const int mailbox[120] = {
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
    -1,  0,  1,  2,  3,  4,  5,  6,  7, -1,
    -1,  8,  9, 10, 11, 12, 13, 14, 15, -1,
    -1, 16, 17, 18, 19, 20, 21, 22, 23, -1,
    -1, 24, 25, 26, 27, 28, 29, 30, 31, -1,
    -1, 32, 33, 34, 35, 36, 37, 38, 39, -1,
    -1, 40, 41, 42, 43, 44, 45, 46, 47, -1,
    -1, 48, 49, 50, 51, 52, 53, 54, 55, -1,
    -1, 56, 57, 58, 59, 60, 61, 62, 63, -1,
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};

const int mailbox64[64] = {
    21, 22, 23, 24, 25, 26, 27, 28,
    31, 32, 33, 34, 35, 36, 37, 38,
    41, 42, 43, 44, 45, 46, 47, 48,
    51, 52, 53, 54, 55, 56, 57, 58,
    61, 62, 63, 64, 65, 66, 67, 68,
    71, 72, 73, 74, 75, 76, 77, 78,
    81, 82, 83, 84, 85, 86, 87, 88,
    91, 92, 93, 94, 95, 96, 97, 98};

namespace {
constexpr int KNIGHT_STEPS[8] = {-21, -19, -12, -8, 8, 12, 19, 21};
constexpr int KING_STEPS[8] = {-11, -10, -9, -1, 1, 9, 10, 11};
}  // namespace

// In knightmate the rows of codes 1 and 5 are exchanged: the commoner steps
// like a king and the royal piece jumps like a knight.
const int offsets[6][8] = {
    {0, 0, 0, 0, 0, 0, 0, 0},
    {KNIGHTMATE ? KING_STEPS[0] : KNIGHT_STEPS[0], KNIGHTMATE ? KING_STEPS[1] : KNIGHT_STEPS[1],
     KNIGHTMATE ? KING_STEPS[2] : KNIGHT_STEPS[2], KNIGHTMATE ? KING_STEPS[3] : KNIGHT_STEPS[3],
     KNIGHTMATE ? KING_STEPS[4] : KNIGHT_STEPS[4], KNIGHTMATE ? KING_STEPS[5] : KNIGHT_STEPS[5],
     KNIGHTMATE ? KING_STEPS[6] : KNIGHT_STEPS[6], KNIGHTMATE ? KING_STEPS[7] : KNIGHT_STEPS[7]},
    {-11, -9, 9, 11, 0, 0, 0, 0},
    {-10, -1, 1, 10, 0, 0, 0, 0},
    {-11, -10, -9, -1, 1, 9, 10, 11},
    {KNIGHTMATE ? KNIGHT_STEPS[0] : KING_STEPS[0], KNIGHTMATE ? KNIGHT_STEPS[1] : KING_STEPS[1],
     KNIGHTMATE ? KNIGHT_STEPS[2] : KING_STEPS[2], KNIGHTMATE ? KNIGHT_STEPS[3] : KING_STEPS[3],
     KNIGHTMATE ? KNIGHT_STEPS[4] : KING_STEPS[4], KNIGHTMATE ? KNIGHT_STEPS[5] : KING_STEPS[5],
     KNIGHTMATE ? KNIGHT_STEPS[6] : KING_STEPS[6], KNIGHTMATE ? KNIGHT_STEPS[7] : KING_STEPS[7]}};

const int offset_count[6] = {0, 8, 4, 4, 8, 8};
const int slide[6] = {0, 0, 1, 1, 1, 0};

const int castle_mask[64] = {
     7, 15, 15, 15,  3, 15, 15, 11,
    15, 15, 15, 15, 15, 15, 15, 15,
    15, 15, 15, 15, 15, 15, 15, 15,
    15, 15, 15, 15, 15, 15, 15, 15,
    15, 15, 15, 15, 15, 15, 15, 15,
    15, 15, 15, 15, 15, 15, 15, 15,
    15, 15, 15, 15, 15, 15, 15, 15,
    13, 15, 15, 15, 12, 15, 15, 14};

const char piece_letters[] = "PNBRQK";

const char* const square_names[64] = {
    "a8", "b8", "c8", "d8", "e8", "f8", "g8", "h8",
    "a7", "b7", "c7", "d7", "e7", "f7", "g7", "h7",
    "a6", "b6", "c6", "d6", "e6", "f6", "g6", "h6",
    "a5", "b5", "c5", "d5", "e5", "f5", "g5", "h5",
    "a4", "b4", "c4", "d4", "e4", "f4", "g4", "h4",
    "a3", "b3", "c3", "d3", "e3", "f3", "g3", "h3",
    "a2", "b2", "c2", "d2", "e2", "f2", "g2", "h2",
    "a1", "b1", "c1", "d1", "e1", "f1", "g1", "h1"};

const char start_fen[] = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";
