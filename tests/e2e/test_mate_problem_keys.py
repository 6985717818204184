"""The mate problems of tests/data/mates.epd checked against stockfish:
each key mates in time, and no other first move does. This checks the data,
not the programs, so it runs once, in the Release build's test run (the
sanitizer build leaves it out, tests/CMakeLists.txt)."""
import re
import unittest

import tarn_e2e

# Deep enough for stockfish to see every mate in four of these small
# positions (at 16 plies after the first move it missed some).
VERIFY_DEPTH = 26


def mates_among(stockfish, fen, moves, mate):
    """Whether one of the moves mates in at most mate moves: a mate search
    restricted to them, deep enough to find such a mate."""
    lines = stockfish.go("ucinewgame", f"position fen {fen}",
                         f"go depth {VERIFY_DEPTH} mate {mate} searchmoves {' '.join(moves)}")
    score = None
    for line in lines:
        match = re.search(r" score (cp|mate) (-?\d+)", line)
        if match and "bound" not in line:
            score = match.groups()
    return score is not None and score[0] == "mate" and 0 < int(score[1]) <= mate


class MateProblemKeys(unittest.TestCase):
    def test_each_key_is_the_only_move_that_mates_in_time(self):
        problems = tarn_e2e.mate_problems()
        self.assertGreaterEqual(len(problems), 10)
        self.assertTrue(any(mate == 2 for _, _, mate, _, _ in problems))
        self.assertTrue(any(mate >= 3 for _, _, mate, _, _ in problems))
        stockfish = tarn_e2e.stockfish()
        self.addCleanup(stockfish.close)
        for problem_id, fen, mate, _, key in problems:
            with self.subTest(problem=problem_id):
                others = [m for m in stockfish.legal_moves(f"position fen {fen}") if m != key]
                self.assertTrue(mates_among(stockfish, fen, [key], mate))
                self.assertFalse(mates_among(stockfish, fen, others, mate))
        stockfish.finish()


if __name__ == "__main__":
    tarn_e2e.main()
