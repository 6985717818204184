// Evaluation: the static score of the position, its pawn table and reports.
// The terms and the per-call state the evaluation files share (and the
// unit tests read) are in eval_terms.h.
#pragma once
#include <cstdint>
#include "../board/board.h"

// Pawn hash table.
inline constexpr int PAWN_HASH_SIZE = 1 << 20;
// Eight bytes an entry: no entry straddles two cache lines. The pawn terms
// of a side stay far inside 16 bits.
struct alignas(8) PawnHashEntry {
    int32_t key;
    int16_t white;
    int16_t black;
};
static_assert(sizeof(PawnHashEntry) == 8);
int pawn_hash_slot(int32_t key);

// The pawn table: the pawn terms of both sides by pawn key, PAWN_HASH_SIZE
// entries (one unused entry in the lean program, which has no table), all
// zero at first. Evaluations that share a table share its entries.
class PawnTable {
public:
    static constexpr int SIZE = HAS_PAWN_HASH ? PAWN_HASH_SIZE : 1;
    PawnTable();
    ~PawnTable();
    PawnTable(const PawnTable&) = delete;
    PawnTable& operator=(const PawnTable&) = delete;

    PawnHashEntry& entry(int32_t key) { return entries_[pawn_hash_slot(key)]; }
    // Starts fetching the entry of the key.
    void prefetch(int32_t key) const { ::prefetch(&entries_[pawn_hash_slot(key)]); }
    // Every entry back to zero.
    void clear();

private:
    PawnHashEntry* entries_;
};

// Memory of a pawn table, in MiB.
int eval_tables_mib();

// The pawn sets a remembered pawn-only result was computed for:
// consecutive evaluations mostly share their pawns.
struct PawnSets {
    Bitboard sets[2] = {~Bitboard{0}, ~Bitboard{0}};  // no position has these
    // True when the board's pawns on the squares of `area` differ from
    // these; they are taken then.
    bool changed_to_board(const Board& b, Bitboard area = ~Bitboard{0}) {
        const Bitboard white = b.pieces[WHITE][PAWN] & area;
        const Bitboard black = b.pieces[BLACK][PAWN] & area;
        if (sets[WHITE] == white && sets[BLACK] == black) return false;
        sets[WHITE] = white;
        sets[BLACK] = black;
        return true;
    }
};

// The terms of one evaluation, by colour: evaluate fills them as far as the
// window calls for (eval_terms.h).
struct EvalTerms {
    int side_score[2] = {};
    int material_adjust[2] = {};
    int pawn_structure[2] = {};
    int tropism[2] = {};
    int mobility[2] = {};
    int king_safety[2] = {};  // kept from the last call that computed it
};

// What evaluations keep between calls: the pawn table they use,
// remembered shields and pawn results, and how many evaluations ran. One
// per search; searches that run at once need one each.
struct EvalState {
    explicit EvalState(PawnTable& table) : pawns(&table) {}

    PawnTable* pawns;
    // Evaluations asked for, and those ended at a lazy test, since the
    // search statistics were last cleared.
    int eval_count = 0;
    int lazy_eval_count = 0;
    // The last shield of each colour and wing (queen's, king's), with the
    // wing's pawns it was scored for: consecutive evaluations mostly share
    // them.
    struct ShieldMemo {
        PawnSets pawns;
        int score = 0;
    };
    ShieldMemo shield_memo[2][2];
    // The lean program's pawn terms (it has no table), kept for the pawn
    // sets they were computed for.
    PawnSets lean_pawns;
    int lean_structure[2] = {};
};

// The evaluation: every term the window calls for, from cleared terms.
// The second form leaves each term it reached in terms (the "eval" report
// prints them); king_safety stays as it was unless computed.
int evaluate(const Position& position, EvalState& state, int alpha, int beta);
int evaluate(const Position& position, EvalState& state, EvalTerms& terms, int alpha, int beta);

// Reports.
void show_eval(const Position& position, EvalState& state);
void show_pawn_attacks(const Position& position);
