"""Loading a game of a PGN file at the console (`pgnload FILE [N]`): the
game's moves become the game history, files are read as other programs
write them, and a broken game changes nothing."""
import os
import re
import tempfile
import unittest

import pgn_reader
from tarn_e2e import PROGRAMS, run

# Three games as they come from elsewhere: a byte-order mark, CRLF, comments
# of both kinds, nested variations, NAGs and "!?" marks, "%" escape lines,
# move numbers glued to moves and "12..." numbers, castling with zeros, an
# en-passant capture written "e.p.", a game without result, and a set-up
# position.
GAMES = """\ufeff[Event "Casual"]\r
[Site "Somewhere"]\r
[White "Alpha"]\r
[Black "Beta"]\r
[Result "1-0"]\r
\r
1.e4 {best by test} e5 2. Nf3 (2. f4 exf4 (2... d5 3. exd5) 3. Nf3) 2... Nc6 $1
3. Bc4!? Nf6?! 4. 0-0 Be7 5. d4 exd4 6. e5 d5 7. exd6 e.p. ; rest of the line
% an escaped line
7... Qxd6 8. Re1 0-0 9. Nc3 Bg4 10.
h3 Bh5 1-0

[Event "Fool"]
[Result "0-1"]

1. f3 e5 2. g4 Qh4# 0-1

[Event "Set up"]
[SetUp "1"]
[FEN "4k3/8/8/8/8/8/4P3/4K3 b - - 0 30"]

30... Kd7 31. e4 Ke6 32. Ke2 Ke5 33. Ke3 *

[Event "Broken"]
[Result "*"]

1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 4. Bxc6 dxc6 5. Qxf7 Nf6 *
"""
GAME_1 = ("e2e4 e7e5 g1f3 b8c6 f1c4 g8f6 e1g1 f8e7 d2d4 e5d4 e4e5 d7d5 e5d6 d8d6 f1e1 e8g8 "
          "b1c3 c8g4 h2h3 g4h5").split()
BROKEN_LINE = GAMES.split("\n").index("1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 4. Bxc6 dxc6 5. Qxf7 Nf6 *") + 1
START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -"


def write(text, suffix=".pgn"):
    fd, path = tempfile.mkstemp(suffix=suffix, prefix="tarn-games-")
    with os.fdopen(fd, "w", newline="") as f:
        f.write(text)
    return path


def fens(out):
    return re.findall(r"(?m)^(?:TARN> )+([1-8kqrbnpKQRBNP/]+ [wb] \S+ \S+)", out)


def pgn_of(out):
    start = out.index("[Event ")
    return out[start:out.index("\n\n", out.index("\n\n", start) + 2) + 1]


class PgnLoad(unittest.TestCase):
    def test_main_line_becomes_the_game_history(self):
        path = write(GAMES)
        out, rc = run("tarn", f"pgnload {path}\nfen\npgn\nundo\nundo\nfen\nquit\n")
        self.assertEqual(rc, 0)
        self.assertIn(f"Loaded game 1 of {path} (Alpha - Beta): {len(GAME_1)} plies", out)
        _, moves, _, final = pgn_reader.read_game(pgn_of(out))
        self.assertEqual(moves, GAME_1)
        loaded, after_undo = fens(out)
        self.assertEqual(loaded, "r4rk1/ppp1bppp/2nq1n2/7b/2Bp4/2N2N1P/PPP2PP1/R1BQR1K1 w - -")
        self.assertEqual(after_undo, "r4rk1/ppp1bppp/2nq1n2/8/2Bp2b1/2N2N2/PPP2PPP/R1BQR1K1 w - -")

    def test_game_number_set_up_position_result_and_engine_play(self):
        path = write(GAMES)
        for name in ("tarn", "tarn_lean"):
            with self.subTest(program=name):
                out, rc = run(name, f"pgnload {path} 2\npgnload {path}  3 \nfen\nsd 2\non\nquit\n")
                self.assertEqual(rc, 0)
                # The loaded mate is announced as a typed one would be.
                self.assertIn("plies\n0-1 {Black mates}\n", out)
                self.assertIn(f"Loaded game 3 of {path} (? - ?): 6 plies", out)
                self.assertIn("TARN> 8/8/8/4k3/4P3/4K3/8/8 b - -", out)
                self.assertRegex(out, r"Computer's move: e5[a-h][1-8]")

    def test_broken_games_leave_the_position_as_it_was(self):
        path = write(GAMES)
        cases = [
            (f"{path} 4", f"move 5. Qxf7 (line {BROKEN_LINE}) is no legal move in the position"),
            (f"{path} 5", f"Cannot load game 5 of {path}: the file holds 4 games"),
            ("/nonexistent/games.pgn", "Cannot read /nonexistent/games.pgn: No such file or directory"),
            (write('[FEN "8/8/8/8/8/8/8/8 w - - 0 1"]\n\n1. e4 *\n'), "its FEN tag is no legal position"),
            (write('[Variant "crazyhouse"]\n\n1. e4 *\n'), 'the variant "crazyhouse"'),
            (write("1. e4 e5 2. Ke2 Ke7 3. Ke1 Ke8 4. Z0 *\n"), "move 4. Z0"),
            ("", "Usage: pgnload FILE [N]"),
            (f"{path} 0", "Usage: pgnload FILE [N]"),
        ]
        for argument, message in cases:
            with self.subTest(argument=argument):
                out, rc = run("tarn", f"d2d4\npgnload {argument}\nfen\nundo\nfen\nquit\n")
                self.assertEqual(rc, 0)
                self.assertIn(message, out)
                self.assertEqual(fens(out), ["rnbqkbnr/pppppppp/8/8/3P4/8/PPP1PPPP/RNBQKBNR b KQkq d3",
                                             START])

    def test_written_game_loads_back_in_every_program(self):
        # Each program reads the PGN it writes, knightmate games included.
        for name in PROGRAMS:
            with self.subTest(program=name):
                path = os.path.join(tempfile.mkdtemp(prefix="tarn-pgnload-"), "game.pgn")
                out, rc = run(name, f"sd 2\nsb r3k2r/1P6/8/8/8/8/1p6/R3K2R w KQkq -\nb7a8N\non\n"
                                    f"off\nfen\npgn {path}\nnew\npgnload {path}\nfen\nquit\n")
                self.assertEqual(rc, 0)
                self.assertIn("Loaded game 1", out)
                before, after = fens(out)[-2:]
                self.assertEqual(before, after)
                with open(path) as f:
                    self.assertEqual(len(pgn_reader.read_game(f.read())[1]), 2)

    def test_knightmate_refuses_orthodox_moves(self):
        path = write(GAMES)
        out, rc = run("tarn_knightmate", f"pgnload {path}\nfen\nquit\n")
        self.assertEqual(rc, 0)
        self.assertIn("move 2. Nf3 (line 7) is no legal move", out)
        self.assertEqual(fens(out), [START])


if __name__ == "__main__":
    unittest.main(argv=[__file__])
