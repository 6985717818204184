"""Analysis: several best lines (UCI MultiPV, XBoard's option and the
console's multipv), searches restricted to chosen root moves (UCI
searchmoves, XBoard exclude/include) and searches for a mate (go mate)."""
import re
import unittest

import tarn_e2e
from tarn_e2e import PROGRAMS, Uci, Xboard2, main, run

OPENING = "position startpos moves e2e4 e7e5 g1f3"

# What each program printed for OPENING at depth 6 before the search took
# its limits as one value: one line, times left out. MultiPV 1 must give
# exactly this, node counts included.
ONE_LINE = {
    "tarn": [
        "info depth 1 score cp -3 nodes 70 pv b8c6",
        "info depth 2 score cp -39 nodes 377 pv d7d5 d2d4",
        "info depth 3 score cp -5 nodes 2103 pv g8f6 d2d4 d7d5",
        "info depth 4 score cp -49 nodes 8829 pv d7d5 f3e5 d5e4",
        "info depth 5 score cp -16 nodes 33492 pv b8c6 d2d4 e5d4 f3d4 g8f6",
        "info depth 6 score cp -37 nodes 51083 pv b8c6 d2d4 e5d4 f3d4 f8b4 b1c3 g8f6",
        "info depth 6 score cp -32 nodes 79825 pv g8f6 b1c3 b8c6 f1b5 f8b4 e1g1",
        "info depth 6 score cp -32 nodes 101144 pv g8f6 b1c3 b8c6 f1b5 f8b4 e1g1",
        "info nodes 101144",
        "bestmove g8f6 ponder b1c3"],
    "tarn_knightmate": [
        "info depth 1 score cp 56 nodes 33 pv d2d4",
        "info depth 2 score cp 35 nodes 135 pv d2d4 f8b4",
        "info depth 3 score cp 46 nodes 1204 pv d2d4 d8h4 d1d3 e5d4 d3d4",
        "info depth 4 score cp 36 nodes 2620 pv d2d4 d8h4 d4e5 h4e4",
        "info depth 5 score cp 21 nodes 54820 pv f1c4 f8c5 d2d3 d7d6 c1d2",
        "info depth 6 score cp 8 nodes 77295 pv f1c4 f8c5 d2d3 d7d6 c1e3 c8d7",
        "info depth 6 score cp 8 nodes 104325 pv f1c4 f8c5 d2d3 d7d6 c1e3 c8d7",
        "info nodes 104325",
        "bestmove f1c4 ponder f8c5"],
    "tarn_lean": [
        "info depth 1 score cp -3 nodes 70 pv b8c6",
        "info depth 2 score cp -39 nodes 376 pv d7d5 d2d4",
        "info depth 3 score cp -5 nodes 2363 pv g8f6 f3e5 f6e4",
        "info depth 4 score cp -49 nodes 12969 pv d7d5 f3e5 d5e4 d2d4",
        "info depth 5 score cp -16 nodes 54489 pv b8c6 d2d4 e5d4 f3d4 g8f6",
        "info depth 6 score cp -31 nodes 92948 pv b8c6 b1c3 g8f6 f1b5 f8b4 e1g1",
        "info depth 6 score cp -31 nodes 131994 pv b8c6 b1c3 g8f6 f1b5 f8b4 e1g1",
        "info nodes 131994",
        "bestmove b8c6 ponder b1c3"],
}

INFO = re.compile(r"^info depth (\d+) (?:multipv (\d+) )?score (cp|mate) (-?\d+) nodes \d+ "
                  r"time \d+ nps \d+ pv( .*)?$")


def info_lines(lines):
    """(depth, line number, score, moves) of each info line with a pv."""
    found = []
    for line in lines:
        m = INFO.match(line)
        if m:
            score = int(m.group(4)) * (100000 if m.group(3) == "mate" else 1)
            found.append((int(m.group(1)), int(m.group(2) or 1), score, (m.group(5) or "").split()))
    return found


def by_depth(infos):
    depths = {}
    for depth, k, score, moves in infos:
        depths.setdefault(depth, []).append((k, score, moves))
    return depths


class SeveralLines(unittest.TestCase):
    def test_one_line_prints_what_it_always_printed(self):
        for name in PROGRAMS:
            for setting in ([], ["setoption name MultiPV value 1"]):
                engine = Uci(name)   # a new one: the table keeps what it learnt
                lines = engine.go(*setting, OPENING, "go depth 6")
                shown = [re.sub(r" time \d+ nps \d+", "", l) for l in lines
                         if l.startswith(("info", "bestmove"))]
                self.assertEqual(shown, ONE_LINE[name], (name, setting))
                engine.finish()

    def test_lines_are_sorted_and_begin_with_different_moves(self):
        for name in PROGRAMS:
            engine = Uci(name)
            lines = engine.go("setoption name MultiPV value 3", OPENING, "go depth 5")
            depths = by_depth(info_lines(lines))
            self.assertEqual(sorted(depths), [1, 2, 3, 4, 5], name)
            for depth, found in depths.items():
                self.assertEqual([k for k, _, _ in found], [1, 2, 3], (name, depth))
                scores = [score for _, score, _ in found]
                self.assertEqual(scores, sorted(scores, reverse=True), (name, depth))
                firsts = [moves[0] for _, _, moves in found]
                self.assertEqual(len(set(firsts)), 3, (name, depth, firsts))
            # The engine plays the first move of the best line.
            self.assertEqual(lines[-1].split()[1], depths[5][0][2][0], name)
            engine.finish()

    def test_no_more_lines_than_legal_moves(self):
        # Black's king has one or two moves.
        for name in PROGRAMS:
            position = ("position fen 7k/5N2/8/8/8/8/8/K7 b - - 0 1" if name == "tarn_knightmate"
                        else "position fen k7/8/1K6/8/8/8/8/7R b - - 0 1")
            engine = Uci(name)
            lines = engine.go("setoption name MultiPV value 5", position, "go depth 3")
            for depth, found in by_depth(info_lines(lines)).items():
                self.assertLessEqual(len(found), 2, (name, depth))
                self.assertEqual(len({moves[0] for _, _, moves in found}), len(found), name)
            engine.finish()


class ChosenMoves(unittest.TestCase):
    def test_searchmoves_restricts_the_root(self):
        for name in PROGRAMS:
            engine = Uci(name)
            lines = engine.go("position startpos", "go depth 4 searchmoves a2a3 h2h3")
            for _, _, _, moves in info_lines(lines):
                self.assertIn(moves[0], ("a2a3", "h2h3"), name)
            self.assertIn(lines[-1].split()[1], ("a2a3", "h2h3"), name)
            engine.finish()

    def test_illegal_listed_moves_are_named_and_left_out(self):
        for name in PROGRAMS:
            engine = Uci(name)
            lines = engine.go("position startpos", "go depth 2 searchmoves e2e5 xyz g2g3")
            self.assertIn("info string searchmoves: e2e5 is not a legal move here, ignored", lines)
            self.assertIn("info string searchmoves: xyz is not a legal move here, ignored", lines)
            self.assertEqual(lines[-1].split()[1], "g2g3", name)
            # A list without a legal move is refused like a position without one.
            lines = engine.go("go depth 2 searchmoves e2e5")
            self.assertEqual(lines[-2:], ["info string searchmoves: no legal move to search",
                                          "bestmove 0000"], name)
            # The engine still answers afterwards, with every move again.
            lines = engine.go("go depth 1")
            self.assertNotEqual(lines[-1], "bestmove 0000", name)
            engine.finish()

    def test_searchmoves_with_several_lines_and_other_limits(self):
        engine = Uci("tarn")
        lines = engine.go("setoption name MultiPV value 4", "position startpos",
                              "go searchmoves d2d4 e2e4 depth 3")
        depths = by_depth(info_lines(lines))
        self.assertEqual(sorted(depths), [1, 2, 3])
        for found in depths.values():
            self.assertEqual(sorted(moves[0] for _, _, moves in found), ["d2d4", "e2e4"])
        engine.finish()


class MateSearch(unittest.TestCase):
    # (program, FEN, mate in at most, the only mating first move or None)
    CASES = [
        ("tarn", "6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", 1, "a1a8"),
        ("tarn_lean", "6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", 1, "a1a8"),
        ("tarn", "7k/8/5K2/8/8/8/8/6R1 w - - 0 1", 3, None),
        ("tarn_lean", "7k/8/5K2/8/8/8/8/6R1 w - - 0 1", 3, None),
        ("tarn_knightmate", "k7/2p5/1p6/8/8/6K1/8/7R w - - 0 1", 1, None),
    ]

    def test_go_mate_reports_the_mate_and_plays_into_it(self):
        for name, fen, n, key in self.CASES:
            engine = Uci(name)
            lines = engine.go(f"position fen {fen}", f"go mate {n}")
            infos = info_lines(lines)
            self.assertTrue(infos, (name, fen))
            last_score = infos[-1][2]
            self.assertGreater(last_score, 0, (name, fen, lines[-3:]))
            self.assertLessEqual(last_score // 100000, n, (name, fen))
            self.assertEqual(last_score % 100000, 0, (name, fen))
            if key:
                self.assertEqual(lines[-1].split()[1], key, (name, fen))
            engine.finish()


class MateProblems(unittest.TestCase):
    """The problems of tests/data/mates.epd: "go mate N" plays the key and
    announces the mate in N; after the key, the side to move announces that
    it is mated in N - 1."""

    def test_go_mate_finds_the_key_with_its_distance(self):
        for name in ("tarn", "tarn_lean"):
            engine = Uci(name)
            for problem_id, fen, n, _, key in tarn_e2e.mate_problems():
                with self.subTest(program=name, problem=problem_id):
                    lines = engine.go("ucinewgame", f"position fen {fen} 0 1", f"go mate {n}")
                    self.assertEqual(lines[-1].split()[1], key)
                    self.assertEqual(info_lines(lines)[-1][2], n * 100000)
                    lines = engine.go(f"position fen {fen} 0 1 moves {key}", f"go depth {2 * n}")
                    self.assertEqual(info_lines(lines)[-1][2], -(n - 1) * 100000, lines[-3:])
            engine.finish()


ANALYSIS = re.compile(r"^(\d+) -?\d+ \d+ \d+ ([a-h][1-8][a-h][1-8]\S*)")


def analysis_depth(x, first_line=None):
    """Reads the analysis up to the end of the next iteration it prints in
    full: (its depth, the first moves of its lines). first_line is the first
    line of that iteration when it was read already."""
    line = first_line or x.next_line()
    lines = []
    while True:
        match = ANALYSIS.match(line or "")
        if not match:
            raise AssertionError(f"not an analysis line: {line!r}")
        if lines and int(match.group(1)) != lines[0][0]:
            return lines[0][0], [m for _, m in lines], line
        lines.append((int(match.group(1)), match.group(2)))
        line = x.next_line()


class XboardAnalysis(unittest.TestCase):
    def test_features_offer_lines_and_exclusion(self):
        for name in PROGRAMS:
            x = Xboard2(name)
            self.assertIn(" exclude=1 ", x.features)
            self.assertIn(' option="MultiPV -spin 1 1 256" ', x.features)
            x.finish("quit")

    def test_several_lines_and_excluded_moves(self):
        for name in PROGRAMS:
            x = Xboard2(name)
            self.addCleanup(x.close)
            x.exchange("new", "force", "option MultiPV=2", "post")
            x.send("analyze")
            next_line = None
            for depth in (1, 2, 3):
                found, firsts, next_line = analysis_depth(x, next_line)
                self.assertEqual(found, depth, name)
                self.assertEqual(len(firsts), 2, (name, depth, firsts))
                self.assertEqual(len(set(firsts)), 2, (name, depth, firsts))
            # Excluded moves are not searched until they are included again:
            # the analysis after the barrier has one line a depth, without them.
            # One write with the barrier, the option first: the analysis that
            # the last exclusion starts has one line, and the barrier comes
            # before it has printed more than its first depths (from depth 6
            # on, a new best move within a depth gets a line of its own).
            x.exchange("option MultiPV=1", "exclude e2e4", "exclude d2d4")
            next_line = None
            for _ in range(3):
                _, firsts, next_line = analysis_depth(x, next_line)
                self.assertEqual(len(firsts), 1, name)
                self.assertNotIn(firsts[0], ("e2e4", "d2d4"), name)
            x.send("exit", "include all")
            x.exchange()
            x.finish("quit")

    def test_exclude_all_waits_and_a_new_position_searches_all(self):
        x = Xboard2("tarn")
        self.addCleanup(x.close)
        x.exchange("new", "force", "post", "option MultiPV=256")
        x.send("analyze", "exclude all")
        x.exchange()    # what the analysis printed before "exclude all" came
        self.assertEqual(x.exchange(), [])
        x.send("include g1f3")
        x.exchange()
        next_line = None
        for _ in range(3):
            _, firsts, next_line = analysis_depth(x, next_line)
            self.assertEqual(firsts, ["g1f3"])
        # A new position: all its moves again, one line each.
        x.send("e2e4")
        x.exchange()
        _, firsts, _ = analysis_depth(x)
        referee = tarn_e2e.stockfish()
        self.assertEqual(sorted(firsts), sorted(referee.legal_moves("position startpos moves e2e4")))
        referee.finish()
        x.send("exit")
        x.exchange()
        x.finish("quit")

    def test_unknown_moves_in_exclude_are_errors(self):
        x = Xboard2("tarn")
        printed = x.exchange("new", "force", "exclude e2e5", "include junk")
        self.assertEqual(printed, ["Error (illegal move): e2e5", "Error (illegal move): junk"])
        x.finish("quit")


class ConsoleLines(unittest.TestCase):
    def test_multipv_shows_that_many_rows_per_depth(self):
        for name in PROGRAMS:
            out, rc = run(name, "multipv 2\nsd 3\nsb 6k1/5ppp/8/8/8/8/5PPP/R5K1 w - -\ngo\nquit\n")
            self.assertEqual(rc, 0)
            rows = [l for l in out.splitlines() if re.match(r"^ [ \d]\d ", l)]
            self.assertEqual([int(r.split()[0]) for r in rows], [1, 1, 2, 2, 3, 3], (name, rows))
            if name != "tarn_knightmate":
                self.assertIn("Computer's move: a1a8", out)

    def test_mate_finds_the_key_and_plays_nothing(self):
        # The first problem of each distance up to three moves.
        problems = {}
        for problem in tarn_e2e.mate_problems():
            if problem[2] <= 3:
                problems.setdefault(problem[2], problem)
        for problem_id, fen, n, _, key in problems.values():
            for name in ("tarn", "tarn_lean"):
                with self.subTest(program=name, problem=problem_id):
                    out, _ = run(name, f"sb {fen}\nmate {n}\nmate {n - 1}\nfen\nquit\n")
                    self.assertRegex(out, rf"\nMate in {n}: {key}( \S+){{{2 * n - 2}}}\n")
                    self.assertIn(f"\nNo mate in {n - 1} found.\n", out)
                    self.assertIn(fen, out.split(f"No mate in {n - 1} found.")[1])

    def test_multipv_needs_a_number(self):
        out, _ = run("tarn", "multipv x\nquit\n")
        self.assertIn("Usage: multipv N (N from 1 to 384)", out)


if __name__ == "__main__":
    main()
