"""Analysis: several best lines (UCI MultiPV, XBoard's option and the
console's multipv), searches restricted to chosen root moves (UCI
searchmoves, XBoard exclude/include) and searches for a mate (go mate)."""
import re
import unittest

import tarn_e2e
from tarn_e2e import PROGRAMS, Process, Xboard2, main, program, run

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


class Uci(Process):
    def __init__(self, name):
        super().__init__([program(name)])
        self.send("uci")
        self.until("uciok")

    def until(self, first_word):
        """The lines up to and including the first that begins with the word."""
        seen = []
        while True:
            line = self.next_line()
            if line is None:
                raise AssertionError(f"the program ended; it printed {seen[-3:]}")
            seen.append(line)
            if line.split(" ", 1)[0] == first_word:
                return seen

    def search(self, *commands):
        self.send(*commands)
        return self.until("bestmove")

    def end(self):
        self.finish("quit")
        self.close()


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
                lines = engine.search(*setting, OPENING, "go depth 6")
                shown = [re.sub(r" time \d+ nps \d+", "", l) for l in lines
                         if l.startswith(("info", "bestmove"))]
                self.assertEqual(shown, ONE_LINE[name], (name, setting))
                engine.end()

    def test_lines_are_sorted_and_begin_with_different_moves(self):
        for name in PROGRAMS:
            engine = Uci(name)
            lines = engine.search("setoption name MultiPV value 3", OPENING, "go depth 5")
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
            engine.end()

    def test_no_more_lines_than_legal_moves(self):
        # Black's king has one or two moves.
        for name in PROGRAMS:
            position = ("position fen 7k/5N2/8/8/8/8/8/K7 b - - 0 1" if name == "tarn_knightmate"
                        else "position fen k7/8/1K6/8/8/8/8/7R b - - 0 1")
            engine = Uci(name)
            lines = engine.search("setoption name MultiPV value 5", position, "go depth 3")
            for depth, found in by_depth(info_lines(lines)).items():
                self.assertLessEqual(len(found), 2, (name, depth))
                self.assertEqual(len({moves[0] for _, _, moves in found}), len(found), name)
            engine.end()


class ChosenMoves(unittest.TestCase):
    def test_searchmoves_restricts_the_root(self):
        for name in PROGRAMS:
            engine = Uci(name)
            lines = engine.search("position startpos", "go depth 4 searchmoves a2a3 h2h3")
            for _, _, _, moves in info_lines(lines):
                self.assertIn(moves[0], ("a2a3", "h2h3"), name)
            self.assertIn(lines[-1].split()[1], ("a2a3", "h2h3"), name)
            engine.end()

    def test_illegal_listed_moves_are_named_and_left_out(self):
        for name in PROGRAMS:
            engine = Uci(name)
            lines = engine.search("position startpos", "go depth 2 searchmoves e2e5 xyz g2g3")
            self.assertIn("info string searchmoves: e2e5 is not a legal move here, ignored", lines)
            self.assertIn("info string searchmoves: xyz is not a legal move here, ignored", lines)
            self.assertEqual(lines[-1].split()[1], "g2g3", name)
            # A list without a legal move is refused like a position without one.
            lines = engine.search("go depth 2 searchmoves e2e5")
            self.assertEqual(lines[-2:], ["info string searchmoves: no legal move to search",
                                          "bestmove 0000"], name)
            # The engine still answers afterwards, with every move again.
            lines = engine.search("go depth 1")
            self.assertNotEqual(lines[-1], "bestmove 0000", name)
            engine.end()

    def test_searchmoves_with_several_lines_and_other_limits(self):
        engine = Uci("tarn")
        lines = engine.search("setoption name MultiPV value 4", "position startpos",
                              "go searchmoves d2d4 e2e4 depth 3")
        depths = by_depth(info_lines(lines))
        self.assertEqual(sorted(depths), [1, 2, 3])
        for found in depths.values():
            self.assertEqual(sorted(moves[0] for _, _, moves in found), ["d2d4", "e2e4"])
        engine.end()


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
            lines = engine.search(f"position fen {fen}", f"go mate {n}")
            infos = info_lines(lines)
            self.assertTrue(infos, (name, fen))
            last_score = infos[-1][2]
            self.assertGreater(last_score, 0, (name, fen, lines[-3:]))
            self.assertLessEqual(last_score // 100000, n, (name, fen))
            self.assertEqual(last_score % 100000, 0, (name, fen))
            if key:
                self.assertEqual(lines[-1].split()[1], key, (name, fen))
            engine.end()


# Direct-mate problems with quiet keys, some of them zugzwangs: White mates
# in at most N moves, and only the key does (each was checked with
# stockfish: "go mate N" finds the mate with the key alone, and none
# without it).
MATE_PROBLEMS = [
    ("8/1K6/2p2R2/8/7p/3pQ2p/8/k7 w - -", 2, "e3d2"),
    ("3R4/p2N4/k7/5p2/K1P5/8/8/8 w - -", 2, "d8b8"),
    ("k7/1p3B2/b7/K7/Q1p5/1Pp3p1/8/8 w - -", 2, "a5b6"),
    ("8/8/8/5K1R/p7/P4Pk1/8/2R5 w - -", 2, "c1c2"),               # zugzwang
    ("3K4/4R3/5p1p/2p4k/8/7P/3N2N1/8 w - -", 3, "e7g7"),
    ("6k1/4Kp2/1R6/6P1/R7/8/8/8 w - -", 3, "e7f6"),
    ("5K1k/4R1p1/4P3/8/7n/2P5/P7/6R1 w - -", 3, "g1h1"),
    ("1k2N3/8/8/KP1p4/3P4/8/2Rp2p1/8 w - -", 3, "e8d6"),
    ("3N4/8/P5P1/4K2P/k7/8/4B3/2B5 w - -", 4, "a6a7"),
    ("8/8/3P4/4B1k1/4P1P1/8/7R/1K6 w - -", 4, "d6d7"),           # zugzwang
    ("2K5/1Q4p1/1N6/8/8/8/8/1k6 w - -", 4, "b7g2"),
]


class MateProblems(unittest.TestCase):
    def test_go_mate_finds_the_key_with_its_distance(self):
        for name in ("tarn", "tarn_lean"):
            engine = Uci(name)
            for fen, n, key in MATE_PROBLEMS:
                lines = engine.search("ucinewgame", f"position fen {fen} 0 1", f"go mate {n}")
                self.assertEqual(lines[-1].split()[1], key, (name, fen))
                last_score = info_lines(lines)[-1][2]
                self.assertEqual(last_score, n * 100000, (name, fen))
            engine.end()


class XboardAnalysis(unittest.TestCase):
    def analysis_lines(self, x, seconds=1.5):
        printed = x.lines_within(seconds)
        return [l for l in printed if re.match(r"^\d+ -?\d+ \d+ \d+ ", l)]

    def test_features_offer_lines_and_exclusion(self):
        for name in PROGRAMS:
            x = Xboard2(name)
            self.assertIn(" exclude=1 ", x.features)
            self.assertIn(' option="MultiPV -spin 1 1 256" ', x.features)
            x.finish("quit")
            x.close()

    def test_several_lines_and_excluded_moves(self):
        for name in PROGRAMS:
            x = Xboard2(name)
            x.exchange("new", "force", "option MultiPV=2", "post")
            x.send("analyze")
            lines = self.analysis_lines(x)
            per_depth = {}
            for line in lines:
                per_depth.setdefault(int(line.split()[0]), []).append(line.split()[4])
            complete = [d for d, firsts in per_depth.items() if len(firsts) >= 2]
            self.assertTrue(complete, (name, lines[:4]))
            for d in complete:
                self.assertEqual(len(set(per_depth[d][:2])), 2, (name, d, per_depth[d]))
            # Excluded moves are not searched until they are included again.
            x.send("exclude e2e4", "exclude d2d4", "option MultiPV=1")
            x.lines_within(0.3)
            lines = self.analysis_lines(x, 1.0)
            self.assertTrue(lines, name)
            self.assertFalse([l for l in lines if l.split()[4] in ("e2e4", "d2d4")], name)
            x.send("exit", "include all")
            x.exchange()
            x.finish("quit")
            x.close()

    def test_exclude_all_waits_and_a_new_position_searches_all(self):
        x = Xboard2("tarn")
        x.exchange("new", "force", "post")
        x.send("analyze", "exclude all")
        x.lines_within(0.5)
        self.assertEqual(self.analysis_lines(x, 0.5), [])
        x.send("include g1f3")
        lines = self.analysis_lines(x, 0.8)
        self.assertTrue(lines)
        self.assertEqual({l.split()[4] for l in lines}, {"g1f3"})
        x.send("e2e4")   # a new position: all its moves again
        lines = self.analysis_lines(x, 0.8)
        self.assertGreater(len({l.split()[4] for l in lines}), 0)
        x.send("exit")
        x.exchange()
        x.finish("quit")
        x.close()

    def test_unknown_moves_in_exclude_are_errors(self):
        x = Xboard2("tarn")
        printed = x.exchange("new", "force", "exclude e2e5", "include junk")
        self.assertEqual(printed, ["Error (illegal move): e2e5", "Error (illegal move): junk"])
        x.finish("quit")
        x.close()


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
        for name in ("tarn", "tarn_lean"):
            out, rc = run(name, "sb 8/8/8/5K1R/p7/P4Pk1/8/2R5 w - -\nmate 2\nmate 1\nfen\nquit\n")
            self.assertEqual(rc, 0)
            self.assertRegex(out, r"\nMate in 2: c1c2 \S+ \S+\n", name)
            self.assertIn("\nNo mate in 1 found.\n", out)
            self.assertIn("8/8/8/5K1R/p7/P4Pk1/8/2R5 w - -", out.split("No mate in 1 found.")[1])

    def test_multipv_needs_a_number(self):
        out, _ = run("tarn", "multipv x\nquit\n")
        self.assertIn("Usage: multipv N (N from 1 to 384)", out)


if __name__ == "__main__":
    main()
