// A test fixture with a search of its own and tables of its own: the tests
// reach the search's state and node functions through SearchInternals, the
// one friend Search has for them, under the search's own names.
#pragma once
#include <gtest/gtest.h>
#include <optional>
#include "test_game.h"
#include "search/search_internal.h"

// The tables come first: the search holds them.
struct OwnTables {
    TranspositionTable own_table;
    PawnTable own_pawns;
};

// A view of one search's state and node functions.
class SearchInternals {
public:
    explicit SearchInternals(Search& s)
        : own(s),
          pos(s.pos),
          tt(s.tt),
          eval(s.eval),
          pv(s.pv),
          follow_pv(s.follow_pv),
          killers(s.killers),
          history(s.history),
          completed_depth(s.completed_depth),
          counts(s.counts),
          stop_search(s.stop_search) {}

    Search& own;
    Position& pos;
    TranspositionTable& tt;
    EvalState& eval;
    Move (&pv)[MAX_PLY][MAX_PLY];
    bool& follow_pv;
    Killers (&killers)[MAX_PLY];
    HistoryTable& history;
    int& completed_depth;
    SearchStats& counts;
    bool& stop_search;

    void clear_stats() { own.clear_stats(); }
    void start_clock(const SearchLimits& limits) { own.start_clock(limits); }
    void check_time() { own.check_time(); }
    int time_left_ms() const { return own.time_left_ms(); }
    int search_root(int alpha, int beta, int depth, bool report_improvements) {
        return own.search_root(alpha, beta, depth, report_improvements);
    }
    int search(int alpha, int beta, int depth, bool null_ok, bool pv_node) {
        return own.search(alpha, beta, depth, null_ok, pv_node);
    }
    int quiesce(int alpha, int beta) { return own.quiesce(alpha, beta); }
    std::optional<int> tt_probe(int slot, int depth, int& alpha, int& beta) {
        return own.tt_probe(slot, depth, alpha, beta);
    }
    void tt_store(int slot, int depth, int alpha, int beta, int entry_alpha, Move best) {
        own.tt_store(slot, depth, alpha, beta, entry_alpha, best);
    }
    int capture_gain(Move m) const { return own.capture_gain(m); }
    bool bad_capture(Move m) const { return own.bad_capture(m); }
    void order_pv_move() { own.order_pv_move(); }
    void order_hash_move(int slot) { own.order_hash_move(slot); }
    void order_killers(int depth) { own.order_killers(depth); }
    void pick_move(int i) { own.pick_move(i); }
};

// The tables, then the search that holds them.
struct OwnSearch : OwnTables {
    Search searcher{own_table, own_pawns};
};

// The search's state and node functions under their own names, as
// SearchInternals shows them.
class SearchFixture : protected OwnSearch, protected SearchInternals, public ::testing::Test {
protected:
    SearchFixture() : SearchInternals(searcher) {}
    SearchStats stats() const { return searcher.stats(); }
    void request_stop() { searcher.request_stop(); }
    void budget_from_now(int ms) { searcher.budget_from_now(ms); }
    void new_game() { searcher.new_game(); }

    // The search plays on the game's position, as it stands.
    void sync() { pos.copy_game(game_position()); }
    // A whole search of the game's position, silent.
    SearchResult run(const SearchLimits& limits) { return searcher.run_search(game_position(), limits, silent); }
    SearchObserver silent;
    // Changes the table's entry of a slot as change says.
    template <class Change>
    void change_entry(int slot, Change change) {
        TTEntry e = tt.read(slot);
        change(e);
        tt.store(slot, e);
    }
};
