"""Annotating games (`--annotate FILE`): the games come back as PGN that the
independent reader and polyglot read, with the same main line, a score and
depth after every move, and "?"/"??" with the engine's line where a move
loses clearly."""
import os
import re
import subprocess
import tempfile
import unittest

import pgn_reader
import tarn_e2e
from tarn_e2e import PROGRAMS, require_tool, run_with_arguments

# A miniature that ends in mate after a blunder, with a comment, a
# variation and a NAG in the input; a set-up game in which Black hangs the
# queen; a game with an illegal move.
GAMES = """[Event "Blunders"]
[White "A"]
[Black "B"]
[Result "1-0"]

1. e4 e5 2. Qh5 {aggressive} Nc6 (2... g6 3. Qxe5+) 3. Bc4 Nf6?? $4 4. Qxf7# 1-0

[Event "Hang"]
[SetUp "1"]
[FEN "4k3/8/8/3q4/8/8/3R4/4K3 b - - 0 40"]
[Result "*"]

40... Qd6 41. Rxd6 Kf7 *

[Event "Broken"]

1. e4 e5 2. Ke3 *
"""
MAIN_LINES = [("e2e4 e7e5 d1h5 b8c6 f1c4 g8f6 h5f7".split(), "1-0"),
              ("d5d6 d2d6 e8f7".split(), "*")]
# The blunders, by game and ply, and the move the engine would have made
# instead is some other move.
BLUNDERS = [(0, 5), (1, 0)]
# Knightmate: the first two games are orthodox and fail there; this one is
# knightmate's own (the royal pieces "K" move like knights, the commoners
# "N" like kings); White's third move gives the queen for a pawn.
KNIGHTMATE_GAME = """[Event "Knightmate"]
[Variant "knightmate"]
[Result "*"]

1. e4 e5 2. Qg4 Kf6 3. Qxg7 Bxg7 *
"""
SCORE = re.compile(r"^[+-](\d+\.\d\d|M\d+)/\d+$")


def write(text):
    fd, path = tempfile.mkstemp(suffix=".pgn", prefix="tarn-annotate-")
    with os.fdopen(fd, "w") as f:
        f.write(text)
    return path


def split_games(text):
    return ["[Event " + part for part in text.split("[Event ")[1:]]


class Annotate(unittest.TestCase):
    def check_game(self, text, moves, result):
        game = pgn_reader.read_annotated_game(text.rstrip("\n") + "\n", strict_result=False)
        self.assertEqual(game["moves"], moves)
        self.assertEqual(game["result"], result)
        self.assertEqual(game["tags"]["Annotator"].split()[0], "Tarn")
        # One comment after every move: score from White's side and depth.
        self.assertEqual(sorted(game["comments"]), list(range(len(moves))))
        for comments in game["comments"].values():
            self.assertRegex(comments[0], SCORE)
        return game

    def test_games_come_back_with_scores_marks_and_lines(self):
        path = write(GAMES)
        out_path = path + ".out"
        for name in ("tarn", "tarn_lean"):
            with self.subTest(program=name):
                out, err, rc = run_with_arguments(name, ["--annotate", path, "--depth", "4",
                                                         "--out", out_path])
                self.assertEqual(rc, 0, err)
                self.assertEqual(out, "")
                self.assertIn("game 1 of 3: 7 plies", err)
                self.assertIn("game 2 of 3: 3 plies", err)
                self.assertIn("game 3 of 3: move 2. Ke3 (line 17) is no legal move in the position; "
                              "game skipped", err)
                with open(out_path) as f:
                    games = split_games(f.read())
                self.assertEqual(len(games), 2)
                annotated = [self.check_game(text, moves, result)
                             for text, (moves, result) in zip(games, MAIN_LINES)]
                self.assertEqual(annotated[1]["tags"]["FEN"], "4k3/8/8/3q4/8/8/3R4/4K3 b - - 0 40")
                for game_index, ply in BLUNDERS:
                    game = annotated[game_index]
                    self.assertEqual(game["marks"].get(ply), "??")
                    line = game["variations"][ply][0]
                    self.assertNotEqual(line[0], game["moves"][ply])
                # No other move of these games loses that much.
                self.assertEqual(sum(len(g["marks"]) for g in annotated), len(BLUNDERS))

    def test_threshold_marks_more_moves_and_polyglot_reads_the_output(self):
        path = write(GAMES.split("[Event \"Hang\"]")[0])
        plain, _, _ = run_with_arguments("tarn", ["--annotate", path, "--depth", "4"])
        strict, err, rc = run_with_arguments("tarn", ["--annotate", path, "--depth", "4",
                                                      "--threshold", "1"])
        self.assertEqual(rc, 0, err)
        marked = [self.check_game(text, *MAIN_LINES[0])["marks"] for text in (plain, strict)]
        self.assertGreater(len(marked[1]), len(marked[0]))
        self.assertTrue(set(marked[0]) <= set(marked[1]))
        # polyglot builds a book from the main line alone: one entry per ply.
        polyglot = require_tool("polyglot")
        book = path + ".bin"
        with open(path + ".annotated", "w") as f:
            f.write(strict)
        proc = subprocess.run([polyglot, "make-book", "-pgn", path + ".annotated", "-bin", book,
                               "-min-game", "1"], capture_output=True, text=True, timeout=60)
        self.assertEqual(proc.returncode, 0, proc.stdout + proc.stderr)
        self.assertIn(f"\n{len(MAIN_LINES[0][0])} entries.", proc.stdout)

    def test_knightmate_game(self):
        path = write(KNIGHTMATE_GAME + "\n" + GAMES)
        out, err, rc = run_with_arguments("tarn_knightmate", ["--annotate", path, "--depth", "3"])
        self.assertEqual(rc, 0, err)
        self.assertIn("game 1 of 4: 6 plies", err)
        for number in (2, 3, 4):
            self.assertRegex(err, rf"game {number} of 4: move .* is no legal move in the position")
        game = self.check_game(split_games(out)[0], "e2e4 e7e5 d1g4 e8f6 g4g7 f8g7".split(), "*")
        self.assertEqual(game["marks"].get(4), "??")

    def test_unreadable_input_and_unwritable_output(self):
        _, err, _ = run_with_arguments("tarn", ["--annotate", "/nonexistent/games.pgn"], status=1)
        self.assertIn("Cannot read /nonexistent/games.pgn: No such file or directory", err)
        _, err, _ = run_with_arguments("tarn", ["--annotate", write(GAMES), "--out", "/nonexistent/out.pgn"],
                                       status=1)
        self.assertIn("Cannot write /nonexistent/out.pgn", err)
        for arguments in (["--annotate", "x.pgn", "--threshold", "0"], ["--annotate"],
                          ["--annotate", "x.pgn", "--nodes", "-5"]):
            with self.subTest(arguments=arguments):
                run_with_arguments("tarn", arguments, status=2)


if __name__ == "__main__":
    tarn_e2e.main()
