"""Test suites: EPD files of positions with the moves to find (bm), to avoid
(am) or a mate to find (dm), run by `--epd FILE` and by the console's
`epd FILE`; and the mate problems of tests/data/mates.epd solved that way
(test_mate_problem_keys.py checks them against stockfish)."""
import os
import re
import tempfile
import unittest

import tarn_e2e
from tarn_e2e import PROGRAMS, run, run_with_arguments

QUEEN = "3qk3/8/8/8/8/8/8/3RK3 w - -"   # the rook takes the queen: Rxd8+
# Mate in one by the rook in every variant: Ra8#, and in knightmate Rh7# too.
MATE_IN_ONE = "7k/1R6/8/8/4B3/8/8/R1K5 w - -"

# As files from elsewhere come: a byte-order mark, CRLF line ends, comment
# lines, move counters after the position, coordinate moves, a last
# operation without ";", quoted operands with blanks and ";" in them.
SUITE_LINES = [
    "# a suite from elsewhere",
    f'{MATE_IN_ONE} dm 1; id "mate in one";',
    f'{QUEEN} 0 1 bm Rxd8+; id "queen; with counters";',
    f'{QUEEN} bm d1d8; id "coordinate"',
    f'{QUEEN} am Rxd8; id "avoided";',
    f'{QUEEN} bm Rd2 Rc1; id "other moves";',
    "",
    "4k3/8/8/8/8/8/8/4K3 w",
    f'{QUEEN} bm Qd1; id "no queen";',
    f'{QUEEN} id "nothing to test";',
    f'{QUEEN} bm Rxd8; id "open quote',
    f"{QUEEN} dm x;",
    "8/8/8/8/8/8/8/8 w - - bm e4;",
]
# id -> solved; line number -> what the report says of a malformed line.
VERDICTS = {"mate in one": "solved", "queen; with counters": "solved", "coordinate": "solved",
            "avoided": "not solved", "other moves": "not solved"}
MALFORMED = {8: "four fields", 9: "bm Qd1 is no legal move", 10: "no bm, am or dm",
             11: "quoted operand", 12: "dm needs a number", 13: "illegal position"}

# One line per position: id, move in SAN, verdict, seconds, nodes, score, (operations).
RESULT_LINE = re.compile(r"^(.+?)\s+(\S+)\s+(solved|not solved)\s+(\d+\.\d\d) s\s+(\d+) nodes\s+(\S+)\s+\((.*)\)$")


def write_suite(lines, crlf=True, bom=True):
    fd, path = tempfile.mkstemp(suffix=".epd", prefix="tarn-suite-")
    with os.fdopen(fd, "wb") as f:
        text = ("\r\n" if crlf else "\n").join(lines) + "\n"
        f.write((b"\xef\xbb\xbf" if bom else b"") + text.encode())
    return path


def results(out):
    """id -> (move, verdict, nodes, score) of the report's position lines."""
    found = {}
    for line in out.splitlines():
        match = RESULT_LINE.match(line)
        if match:
            found[match.group(1)] = (match.group(2), match.group(3), int(match.group(5)),
                                     match.group(6))
    return found


class TestSuite(unittest.TestCase):
    def test_solved_unsolved_and_malformed_lines(self):
        path = write_suite(SUITE_LINES)
        for name in PROGRAMS:
            with self.subTest(program=name):
                out, err, rc = run_with_arguments(name, ["--epd", path, "--depth", "3"])
                self.assertEqual(rc, 0, err)
                found = results(out)
                self.assertEqual({k: v[1] for k, v in found.items()}, VERDICTS, out)
                self.assertEqual(found["coordinate"][0], "Rxd8+")
                self.assertEqual(found["mate in one"][3], "M1")
                for number, reason in MALFORMED.items():
                    self.assertRegex(out, rf"(?m)^{re.escape(path)}:{number}: .*{reason}.*; line skipped$")
                lines = out.splitlines()
                self.assertEqual(lines[-2], f"{len(MALFORMED)} malformed lines skipped")
                self.assertRegex(lines[-1], r"^solved 3 of 5, \d+\.\d\d s, \d+ nodes$")
                self.assertEqual(err, "")  # no progress when standard error is no terminal

    def test_limits_nodes_and_the_same_result_twice(self):
        path = write_suite([f'{QUEEN} bm Rxd8; id "q";'] * 2, crlf=False, bom=False)
        out, _, rc = run_with_arguments("tarn", ["--epd", path, "--nodes", "500"])
        self.assertEqual(rc, 0)
        lines = [line for line in out.splitlines() if RESULT_LINE.match(line)]
        self.assertEqual(len(lines), 2)
        nodes = [int(RESULT_LINE.match(line).group(5)) for line in lines]
        # Each position is searched afresh, so both searches are the same.
        self.assertEqual(nodes[0], nodes[1])
        self.assertLessEqual(nodes[0], 500 + 1024)  # the limit is checked every 1024 nodes

    def test_unreadable_file_and_usage_mistakes(self):
        out, _, rc = run_with_arguments("tarn", ["--epd", "/nonexistent/suite.epd"], status=1)
        self.assertEqual(rc, 1)
        self.assertIn("Cannot read /nonexistent/suite.epd: No such file or directory", out)
        path = write_suite([f"{QUEEN} bm Rxd8;"])
        for arguments in (["--epd", path, "--depth", "0"], ["--epd", path, "--depth", "x"],
                          ["--epd", path, "--movetime"], ["--epd", path, "--out", "x.pgn"],
                          ["--epd", path, "d"], ["--depth", "3"], ["--epd", path, "--annotate", path],
                          ["--epd", path, "--frobnicate"]):
            with self.subTest(arguments=arguments):
                out, err, _ = run_with_arguments("tarn", arguments, status=2)
                self.assertEqual(out, "")
                self.assertIn("Try 'tarn --help'", err)

    def test_help_lists_the_new_options_and_commands(self):
        out, _, rc = run_with_arguments("tarn", ["--help"])
        self.assertEqual(rc, 0)
        for word in ("--epd FILE", "--annotate FILE", "--movetime MS", "--depth N", "--nodes N",
                     "--threshold CP", "--out FILE", "pgnload FILE [N]", "epd FILE"):
            self.assertIn(word, out)

    def test_console_command_uses_the_limits_and_keeps_the_game(self):
        path = write_suite([f'{QUEEN} bm Rxd8; id "q";', f'{MATE_IN_ONE} dm 1; id "m";'])
        for name in PROGRAMS:
            with self.subTest(program=name):
                out, rc = run(name, f"e2e4\nsd 2\nepd {path}\nfen\nepd\nepd /nonexistent\nundo\nfen\nquit\n")
                self.assertEqual(rc, 0)
                self.assertIn("solved 2 of 2,", out)
                self.assertIn("TARN> rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3", out)
                self.assertIn("Usage: epd FILE", out)
                self.assertIn("Cannot read /nonexistent:", out)
                # The game's history came back too: undo takes e2e4 back.
                self.assertIn("TARN> rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", out)


class MateProblems(unittest.TestCase):
    def test_the_orthodox_programs_solve_them(self):
        path, problems = tarn_e2e.MATE_PROBLEMS_FILE, tarn_e2e.mate_problems()
        for name in ("tarn", "tarn_lean"):
            with self.subTest(program=name):
                out, _, rc = run_with_arguments(name, ["--epd", path, "--depth", "8"], timeout=600)
                self.assertEqual(rc, 0)
                found = results(out)
                self.assertEqual(len(found), len(problems))
                for problem_id, _, mate, _, _ in problems:
                    move, verdict, _, score = found[problem_id]
                    self.assertEqual((verdict, score), ("solved", f"M{mate}"), f"{problem_id}: {move}")


if __name__ == "__main__":
    tarn_e2e.main()
