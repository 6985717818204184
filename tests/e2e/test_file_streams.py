"""File jobs on standard input and output ("-"), and a large file split
over processes by GNU parallel: the same games and lines as one process
reading the file."""
import os
import re
import subprocess
import unittest

from tarn_e2e import main, program, require_tool, run, run_with_arguments

DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data")
GAMES = os.path.join(DATA, "polyglot_games.pgn")
MATES = os.path.join(DATA, "mates.epd")


def games_of(text):
    return ["[Event " + part for part in text.split("[Event ")[1:]]


def without_times(text):
    return re.sub(r"\d+\.\d\d s", "T s", text)


def piped(arguments, input_path):
    with open(input_path) as f:
        proc = subprocess.run([program("tarn"), *arguments], stdin=f, capture_output=True, text=True,
                              timeout=300)
    assert proc.returncode == 0, proc.stderr
    return proc.stdout


class Streams(unittest.TestCase):
    def test_dash_reads_standard_input_and_writes_standard_output(self):
        annotated, _, _ = run_with_arguments("tarn", ["--annotate", GAMES, "--depth", "3"])
        self.assertEqual(len(games_of(annotated)), 7)
        for out in ([], ["--out", "-"]):
            self.assertEqual(piped(["--annotate", "-", "--depth", "3", *out], GAMES), annotated)
        suite, _, _ = run_with_arguments("tarn", ["--epd", MATES, "--nodes", "20000"])
        self.assertEqual(without_times(piped(["--epd", "-", "--nodes", "20000"], MATES)), without_times(suite))

    def test_console_epd_refuses_standard_input(self):
        out, _ = run("tarn", "epd -\nquit\n")
        self.assertIn('epd: give a file; "-" (standard input) is for --epd', out)

    def test_gnu_parallel_splits_the_games_over_processes(self):
        parallel = require_tool("parallel")
        annotated, _, _ = run_with_arguments("tarn", ["--annotate", GAMES, "--depth", "3"])
        with open(GAMES) as f:
            proc = subprocess.run([parallel, "--will-cite", "--pipe", "--recstart", "[Event", "-N", "2", "-k",
                                   "-j", "3", program("tarn"), "--annotate", "-", "--depth", "3"],
                                  stdin=f, capture_output=True, text=True, timeout=600)
        self.assertEqual(proc.returncode, 0, proc.stderr)
        split, whole = games_of(proc.stdout), games_of(annotated)
        self.assertEqual(len(split), len(whole))
        for number, (a, b) in enumerate(zip(split, whole)):
            self.assertEqual(a.strip(), b.strip(), f"game {number + 1}")


if __name__ == "__main__":
    main()
