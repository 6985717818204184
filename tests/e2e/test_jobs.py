"""File jobs on several cores (`--jobs N`): test suites and annotations
searched several positions or games at once give the same output, in the
file's order, as one at a time, with fixed depths and node counts, in every
program; malformed lines and illegal games are reported where they stand;
standard input works; the console's `epd` follows --jobs; wrong values are
refused."""
import os
import re
import subprocess
import tempfile
import unittest

import test_annotate
import test_epd
from tarn_e2e import PROGRAMS, main, program, run_with_arguments

DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data")
MATES = os.path.join(DATA, "mates.epd")
GAMES = os.path.join(DATA, "polyglot_games.pgn")
LIMITS = (["--depth", "3"], ["--nodes", "3000"])


def without_times(text):
    return re.sub(r"\d+\.\d\d s", "T s", text)


def temporary(suffix, text):
    fd, path = tempfile.mkstemp(suffix=suffix, prefix="tarn-jobs-")
    with os.fdopen(fd, "w") as f:
        f.write(text)
    return path


def suite_for(name):
    """Solved, unsolved and malformed lines mixed; the mate problems too
    where the program plays orthodox chess."""
    lines = list(test_epd.SUITE_LINES)
    if name != "tarn_knightmate":
        with open(MATES) as f:
            mates = f.read().splitlines()
        lines = mates[:12] + lines[:6] + mates[12:] + lines[6:]
    return temporary(".epd", "\n".join(lines) + "\n")


def games_for(name):
    """Games to annotate with an illegal one among them (knightmate: the
    orthodox games are refused by their moves, its own game is played)."""
    with open(GAMES) as f:
        games = f.read()
    if name == "tarn_knightmate":
        own = test_annotate.KNIGHTMATE_GAME
        return temporary(".pgn", own + "\n" + test_annotate.GAMES + "\n" + own)
    return temporary(".pgn", test_annotate.GAMES + "\n" + games)


class Suites(unittest.TestCase):
    def suite(self, name, arguments, jobs):
        extra = [] if jobs is None else ["--jobs", str(jobs)]
        out, err, _ = run_with_arguments(name, [*arguments, *extra], timeout=300)
        self.assertEqual(err, "")
        return without_times(out)

    def test_every_number_of_jobs_prints_what_one_prints(self):
        for name in PROGRAMS:
            path = suite_for(name)
            for limit in LIMITS:
                with self.subTest(program=name, limit=limit):
                    one = self.suite(name, ["--epd", path, *limit], None)
                    self.assertRegex(one, r"malformed lines skipped\nsolved \d+ of \d+, T s, \d+ nodes\n$")
                    for jobs in (1, 2, 5):
                        self.assertEqual(self.suite(name, ["--epd", path, *limit], jobs), one, f"--jobs {jobs}")

    def test_more_jobs_than_positions_and_standard_input(self):
        path = temporary(".epd", f'{test_epd.QUEEN} bm Rxd8; id "q";\n{test_epd.MATE_IN_ONE} dm 1; id "m";\n')
        one = self.suite("tarn", ["--epd", path, "--nodes", "5000"], None)
        self.assertIn("solved 2 of 2", one)
        self.assertEqual(self.suite("tarn", ["--epd", path, "--nodes", "5000"], 3), one)
        with open(path) as f:
            proc = subprocess.run([program("tarn"), "--epd", "-", "--nodes", "5000", "--jobs", "2"], stdin=f,
                                  capture_output=True, text=True, timeout=120)
        self.assertEqual(proc.returncode, 0, proc.stderr)
        self.assertEqual(without_times(proc.stdout), one.replace(path, "-"))

    def test_console_epd_follows_jobs(self):
        path = suite_for("tarn")
        commands = ["sd 3", f"epd {path}", "fen"]
        one, _, _ = run_with_arguments("tarn", commands, timeout=300)
        two, _, _ = run_with_arguments("tarn", ["--jobs", "2", *commands], timeout=300)
        self.assertIn("malformed lines skipped", one)
        self.assertEqual(without_times(two), without_times(one))


class Annotations(unittest.TestCase):
    def annotate(self, name, path, limit, jobs, stdin=False):
        """The annotated games and the per-game lines of standard error."""
        out_path = path + ".out"
        arguments = ["--annotate", "-" if stdin else path, *limit, "--out", out_path, "--jobs", str(jobs)]
        with open(path) as f:
            proc = subprocess.run([program(name), *arguments], stdin=f, capture_output=True, text=True,
                                  timeout=300)
        self.assertEqual(proc.returncode, 0, proc.stderr)
        with open(out_path) as f:
            return f.read(), proc.stderr

    def test_games_come_back_the_same_in_their_order(self):
        for name in PROGRAMS:
            path = games_for(name)
            for limit in LIMITS:
                with self.subTest(program=name, limit=limit):
                    games, lines = self.annotate(name, path, limit, 1)
                    self.assertRegex(lines, r"game \d+ of \d+: .*; game skipped\n")
                    self.assertGreaterEqual(games.count("[Event "), 2)
                    for jobs in (2, 3, 20):
                        self.assertEqual(self.annotate(name, path, limit, jobs), (games, lines), f"--jobs {jobs}")
        self.assertEqual(self.annotate("tarn", path, LIMITS[0], 2, stdin=True),
                         self.annotate("tarn", path, LIMITS[0], 1))


class Refused(unittest.TestCase):
    def test_values_out_of_range_or_missing(self):
        path = temporary(".epd", f"{test_epd.QUEEN} bm Rxd8;\n")
        for value in ("0", "257", "x", "2x", "-1", ""):
            with self.subTest(value=value):
                out, err, _ = run_with_arguments("tarn", ["--epd", path, "--jobs", value], status=2)
                self.assertEqual(out, "")
                self.assertIn(f"tarn: --jobs needs a number from 1 to 256, not '{value}'", err)
                self.assertIn("Try 'tarn --help'", err)
        out, err, _ = run_with_arguments("tarn", ["--epd", path, "--jobs"], status=2)
        self.assertIn("tarn: option '--jobs' needs a value", err)
        out, err, _ = run_with_arguments("tarn", ["--epd", path, "--jobs=256", "--depth", "1"])
        self.assertIn("solved 1 of 1", out)

    def test_help_tells_of_jobs(self):
        out, _, _ = run_with_arguments("tarn", ["--help"])
        self.assertIn("--jobs N       search N positions", out)


if __name__ == "__main__":
    main()
