"""The "bench" command: the benchmark position, three searches to depth 6
with their times, then the node count of the last search, the best time and
the speed figure; afterwards the start position is back."""
import re
import unittest

import tarn_e2e

BENCH_FEN = "1rb2rk1/p4ppp/1p1qp1n1/3n2N1/2pP4/2P3P1/PPQ2PBP/R1B1R1K1 w - -"
HEADER = ["ply      nodes    time score  pv", "-" * 39]
LEAN_HEADER = ["ply      nodes  score  pv"]
ROW = re.compile(r"^([ *])([ \d]\d)  ([ \d]{8}\d)  (?:([ \d]{5}\d) )?([ \d-]{4}\d) "
                 r"((?: [a-h][1-8][a-h][1-8][nbrq]?)+)$")
CLOCK_NOTICE = ["", "Your compiler's ftime() function is apparently only accurate",
                "to the second. Please change the get_ms() function in main",
                "to make it more accurate.", ""]
# The score compares the speed with that of a reference machine.
REFERENCE_SPEED = 243169
SPEED = re.compile(r"^Nodes per second: (\d+) \(Score: (\d+\.\d{3})\)$")
# Nodes of the three searches, pinned: the programs with tables keep them
# from one search to the next.
NODES = {"tarn": [360817, 3025, 1814], "tarn_knightmate": [52607, 1995, 1995],
         "tarn_lean": [738760, 738760, 738760]}


class Bench(unittest.TestCase):
    def read_runs(self, lines, header):
        """Splits the three search tables off the lines; returns the rows of
        each run, the run times and the lines after the third time."""
        runs, times = [], []
        for _ in range(3):
            self.assertEqual(lines[:len(header)], header)
            lines = lines[len(header):]
            rows = []
            while not lines[0].startswith("Time: "):
                match = ROW.match(lines.pop(0))
                self.assertIsNotNone(match)
                rows.append(match)
            times.append(int(re.fullmatch(r"Time: (\d+) ms", lines.pop(0)).group(1)))
            runs.append(rows)
        return runs, times, lines

    def check(self, name):
        lean = name == "tarn_lean"
        out, rc = tarn_e2e.run(name, f"sb {BENCH_FEN}\nd\nbench\nd\nquit\n", timeout=1800)
        self.assertEqual(rc, 0)
        _, _, bench_diagram, bench, after, _ = out.split(tarn_e2e.PROMPT)
        start_diagram = tarn_e2e.run(name, "d\nquit\n")[0].split(tarn_e2e.PROMPT)[1]

        self.assertTrue(bench.startswith(bench_diagram))
        self.assertIn("\n8  . r b . . r k .\n", bench_diagram)
        lines = bench[len(bench_diagram):].split("\n")
        runs, times, lines = self.read_runs(lines, LEAN_HEADER if lean else HEADER)
        for rows in runs:
            finals = [int(r.group(2)) for r in rows if r.group(1) == " "]
            self.assertEqual(finals, [1, 2, 3, 4, 5, 6])
            self.assertEqual(all(r.group(4) is None for r in rows), lean)
        if lean:  # nothing is kept between searches
            self.assertEqual([r.group(0) for r in runs[0]], [r.group(0) for r in runs[2]])

        self.assertEqual([int(rows[-1].group(3)) for rows in runs], NODES[name])
        nodes = NODES[name][2]
        best = min(times)
        self.assertEqual(lines[:3], ["", f"Nodes: {nodes}", f"Best time: {best} ms"])
        lines = lines[3:]
        if lines[:5] == CLOCK_NOTICE:
            lines = lines[5:]
        elif best == 0:
            self.assertEqual(lines.pop(0), "(invalid)")
        else:
            # The last search's nodes in the best time, and that speed as a
            # multiple of the reference speed, each to its last digit.
            speed, score = SPEED.match(lines.pop(0)).groups()
            self.assertLessEqual(abs(int(speed) - nodes * 1000 / best), 1)
            self.assertAlmostEqual(float(score), int(speed) / REFERENCE_SPEED, delta=0.0011)
        self.assertEqual(lines, ["Opening book missing.", ""])
        self.assertEqual(after, start_diagram)

    def test_bench_in_every_program(self):
        for name in tarn_e2e.PROGRAMS:
            with self.subTest(program=name):
                self.check(name)


if __name__ == "__main__":
    tarn_e2e.main()
