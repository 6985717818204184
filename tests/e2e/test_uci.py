"""UCI mode: a scripted session per program, and games against a real UCI
engine that referees every move."""
import os
import queue
import random
import re
import subprocess
import tempfile
import time
import unittest

import tarn_e2e
from tarn_e2e import PROGRAMS, main, program, run


class Engine(tarn_e2e.Process):
    """A program in UCI mode, read line by line in the background."""

    def until(self, predicate, timeout=30.0):
        """Lines up to and including the first one that satisfies predicate."""
        seen = []
        deadline = time.monotonic() + timeout
        while True:
            line = self.lines.get(timeout=max(0.01, deadline - time.monotonic()))
            if line is None:
                raise EOFError("program ended; saw: %r" % seen[-5:])
            seen.append(line)
            if predicate(line):
                return seen

    def close(self):
        try:
            self.send("quit")
        except (BrokenPipeError, OSError):
            pass
        rc = self.proc.wait(timeout=10)
        self.proc.stdin.close()
        self.proc.stdout.close()
        return rc


def tarn(name):
    engine = Engine([program(name)])
    engine.send("uci")
    engine.until(lambda l: l == "uciok")
    return engine


class Session(unittest.TestCase):
    def test_handshake(self):
        names = {"tarn": "Tarn 1.1.02", "tarn_knightmate": "Tarn for Knightmate 1.1.06a",
                 "tarn_lean": "Tarn 1.0.01"}
        for name in PROGRAMS:
            out, rc = run(name, "uci\nisready\nquit\nd\n")
            self.assertEqual(rc, 0)
            # The prompt printed before "uci" is ended before the first reply.
            self.assertIn(tarn_e2e.PROMPT + "\nid name", out)
            lines = out.split(tarn_e2e.PROMPT + "\n", 1)[1].splitlines()
            expected = [f"id name {names[name]}", "id author The Tarn developers",
                        "option name OwnBook type check default true",
                        "option name BookFile type string default <empty>"]
            if name != "tarn_lean":
                # The default is the size of the table the program has always had.
                hash_line = next(l for l in lines if l.startswith("option name Hash "))
                self.assertRegex(hash_line, r"^option name Hash type spin default (\d+) min 1 max \1$")
                expected += [hash_line, "option name Clear Hash type button"]
            expected += ["option name Ponder type check default false",
                         "option name Move Overhead type spin default 30 min 0 max 5000",
                         "option name MultiPV type spin default 1 min 1 max 256"]
            if name == "tarn_knightmate":
                expected.append("option name UCI_Variant type combo default knightmate var knightmate")
            self.assertEqual(lines, expected + ["uciok", "readyok"])

    def test_end_of_input_ends_with_status_zero(self):
        for name in PROGRAMS:
            _, rc = run(name, "uci\nposition startpos\ngo depth 2\n")
            self.assertEqual(rc, 0)

    def test_fixed_depth_and_perft(self):
        for name in PROGRAMS:
            engine = tarn(name)
            engine.send("position startpos")
            engine.send("go depth 4")
            out = engine.until(lambda l: l.startswith("bestmove"))
            infos = [l for l in out if l.startswith("info depth")]
            self.assertEqual(int(infos[-1].split()[2]), 4)
            self.assertRegex(infos[-1], r"^info depth 4 score (cp -?\d+|mate -?\d+) nodes \d+ time \d+ "
                                        r"nps \d+ pv( [a-h][1-8][a-h][1-8][nbrq]?)+$")
            engine.send("go perft 3")
            total = "6765" if name == "tarn_knightmate" else "8902"
            engine.until(lambda l: l == f"Nodes searched: {total}")
            self.assertEqual(engine.close(), 0)

    def test_mate_scores_in_moves(self):
        out, _ = run("tarn", "uci\nposition fen 6k1/5ppp/8/8/8/8/8/R5K1 w - -\ngo depth 3\nquit\n")
        self.assertIn("score mate 1 ", out)
        self.assertIn("bestmove a1a8", out)
        out, _ = run("tarn", "uci\nposition fen 6k1/5ppp/8/8/8/8/r7/6K1 b - -\n"
                             "go depth 3\nposition fen 6k1/5ppp/8/8/8/8/r4PPP/6K1 w - -\ngo depth 2\nquit\n")
        self.assertIn("bestmove", out)

    def test_position_moves_stop_at_an_illegal_move(self):
        # e2e5 is illegal: the moves after it are not played, so Black is not to move.
        out, _ = run("tarn", "uci\nposition startpos moves e2e4 e7e5 e2e5 g8f6\ngo perft 1\nquit\n")
        self.assertIn("Nodes searched: 29", out)  # white to move after 1.e4 e5

    def test_special_moves_agree_with_a_reference(self):
        tarn_e2e.require_tool("stockfish")
        moves = ("e2e4 a7a6 e4e5 d7d5 e5d6 c7c5 d6d7 e8e7 g1f3 g8f6 f1e2 b8c6 e1g1 h7h6 d7c8n")
        script = f"position startpos moves {moves}\ngo perft 2\n"
        ours, _ = run("tarn", "uci\n" + script + "quit\n")
        ref = subprocess.run(["stockfish"], input=script + "quit\n", capture_output=True, text=True,
                             timeout=60).stdout
        total = lambda text: [l for l in text.splitlines() if l.startswith("Nodes searched")]
        self.assertEqual(total(ours), total(ref))
        self.assertEqual(sorted(l for l in ours.splitlines() if ": " in l and l[0] in "abcdefgh"),
                         sorted(l for l in ref.splitlines() if ": " in l and l[0] in "abcdefgh"))

    def test_isready_and_stop_during_infinite_search(self):
        for name in PROGRAMS:
            engine = tarn(name)
            engine.send("position startpos")
            engine.send("go infinite")
            time.sleep(0.3)
            engine.send("isready")
            engine.until(lambda l: l == "readyok", timeout=5)
            engine.send("stop")
            seen = engine.until(lambda l: l.startswith("bestmove"), timeout=5)
            self.assertRegex(seen[-1], r"^bestmove [a-h][1-8][a-h][1-8]( ponder [a-h][1-8][a-h][1-8])?$")
            self.assertEqual(engine.close(), 0)

    def test_limits_end_the_search(self):
        # The budget arithmetic is unit-tested (test_timecontrol.cpp); here
        # each kind of limit ends a search with a move.
        engine = tarn("tarn")
        engine.send("setoption name OwnBook value false")
        for command in ("go movetime 200", "go wtime 1000 btime 1000", "go nodes 5000"):
            engine.send("position startpos moves e2e4")
            engine.send(command)
            seen = engine.until(lambda l: l.startswith("bestmove"), timeout=30)
            self.assertRegex(seen[-1], BESTMOVE, command)
        self.assertEqual(engine.close(), 0)


FINAL_INFO = re.compile(r"^info nodes \d+ time \d+ nps \d+$")
BESTMOVE = re.compile(r"^bestmove [a-h][1-8][a-h][1-8][nbrq]?( ponder [a-h][1-8][a-h][1-8][nbrq]?)?$")


def book_dir():
    directory = tempfile.mkdtemp(prefix="tarn-uci-book-")
    with open(os.path.join(directory, "book.txt"), "w") as f:
        f.write("e2e4 e7e5 g1f3 b8c6 \nd2d4 d7d5 \n")
    return directory


def tarn_in(name, cwd):
    engine = Engine([program(name)], cwd=cwd)
    engine.send("uci")
    engine.until(lambda l: l == "uciok")
    return engine


def quiet(engine, seconds):
    """The lines printed within the given time; the program must not end."""
    seen = []
    deadline = time.monotonic() + seconds
    while (left := deadline - time.monotonic()) > 0:
        try:
            line = engine.lines.get(timeout=left)
        except queue.Empty:
            break
        if line is None:
            raise EOFError("program ended")
        seen.append(line)
    return seen


class SearchesThatWaitForTheGui(unittest.TestCase):
    """"go infinite" and "go ponder" answer only after "stop" or "ponderhit",
    search even where the book has a move, and every answer ends with the
    search's totals and the move the engine expects in reply."""

    def test_infinite_searches_in_a_book_position_until_stop(self):
        for name in PROGRAMS:
            with self.subTest(program=name):
                engine = tarn_in(name, book_dir())
                engine.send("position startpos", "go infinite depth 3")
                seen = quiet(engine, 1.0)
                self.assertTrue(any(l.startswith("info depth 3 score") for l in seen), seen)
                self.assertFalse(any(l.startswith("bestmove") for l in seen), seen)
                engine.send("stop")
                seen = engine.until(lambda l: l.startswith("bestmove"))
                self.assertRegex(seen[-2], FINAL_INFO)
                self.assertRegex(seen[-1], BESTMOVE)
                # A plain "go" in the same position still plays from the book:
                # no search, so no totals.
                engine.send("go depth 3")
                seen = engine.until(lambda l: l.startswith("bestmove"))
                self.assertEqual(len(seen), 1, seen)
                self.assertIn(seen[0], ("bestmove e2e4", "bestmove d2d4"))
                self.assertEqual(engine.close(), 0)

    def test_ponder_answers_after_ponderhit_or_stop(self):
        for name in PROGRAMS:
            with self.subTest(program=name):
                engine = tarn(name)
                engine.send("setoption name Ponder value true",
                            "position startpos moves e2e4 e7e5", "go ponder wtime 600 btime 600")
                self.assertFalse(any(l.startswith("bestmove") for l in quiet(engine, 0.8)))
                engine.send("ponderhit")
                seen = engine.until(lambda l: l.startswith("bestmove"))
                self.assertRegex(seen[-2], FINAL_INFO)
                self.assertRegex(seen[-1], BESTMOVE)
                # A ponder search that ends by itself still waits for the GUI.
                engine.send("position startpos moves d2d4", "go ponder depth 2 wtime 600 btime 600")
                self.assertFalse(any(l.startswith("bestmove") for l in quiet(engine, 0.8)))
                engine.send("stop")
                self.assertRegex(engine.until(lambda l: l.startswith("bestmove"))[-1], BESTMOVE)
                engine.send("go ponder depth 2")
                quiet(engine, 0.3)
                engine.send("ponderhit")
                self.assertRegex(engine.until(lambda l: l.startswith("bestmove"))[-1], BESTMOVE)
                self.assertEqual(engine.close(), 0)

    def test_bestmove_names_a_legal_reply_to_ponder_on(self):
        engine = tarn("tarn")
        engine.send("position fen 6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", "go depth 3")
        self.assertEqual(engine.until(lambda l: l.startswith("bestmove"))[-1], "bestmove a1a8")
        # Only one legal reply to the check.
        engine.send("position fen 7k/8/8/8/8/8/8/KQ6 w - - 0 1", "go depth 4")
        seen = engine.until(lambda l: l.startswith("bestmove"))
        self.assertRegex(seen[-2], FINAL_INFO)
        move = seen[-1].split()[1]
        if " ponder " in seen[-1]:
            engine.send(f"position fen 7k/8/8/8/8/8/8/KQ6 w - - 0 1 moves {move} "
                        f"{seen[-1].split()[3]}", "go perft 1")
            engine.until(lambda l: l.startswith("Nodes searched"))
        self.assertEqual(engine.close(), 0)

    def test_hash_options(self):
        def nodes(engine, *setup):
            engine.send(*setup, "position startpos moves e2e4", "go depth 5")
            return engine.until(lambda l: l.startswith("bestmove"))[-2]

        for name in ("tarn", "tarn_knightmate"):
            with self.subTest(program=name):
                first = tarn(name)
                fresh = nodes(first, "setoption name OwnBook value false").split()[2]
                self.assertEqual(first.close(), 0)
                out, _ = run(name, "uci\nquit\n")
                default = re.search(r"option name Hash type spin default (\d+)", out).group(1)
                engine = tarn(name)
                engine.send("setoption name OwnBook value false")
                # A size between powers of two is rounded down and said;
                # a smaller table still searches soundly.
                engine.send("setoption name Hash value 3")
                self.assertEqual(engine.until(lambda l: l.startswith("info string")),
                                 ["info string Hash set to 2 MiB"])
                self.assertRegex(nodes(engine), FINAL_INFO)
                # Back at the default size, emptied: exactly as at start-up.
                engine.send(f"setoption name Hash value {default}")
                self.assertEqual(nodes(engine).split()[2], fresh)
                nodes(engine)
                self.assertEqual(nodes(engine, "setoption name Clear Hash").split()[2], fresh)
                engine.send("setoption name Move Overhead value 100")
                self.assertRegex(nodes(engine), FINAL_INFO)
                self.assertEqual(engine.close(), 0)


class RefereedGame(unittest.TestCase):
    """Tarn plays a real UCI engine; the other engine lists the legal moves of
    every position, so each of Tarn's moves is checked against it."""

    def play(self, name, referee_argv, setup, plies=40):
        rng = random.Random(2026)
        ours = tarn(name)
        ref = Engine(referee_argv)
        ref.send("uci")
        ref.until(lambda l: l == "uciok")
        for line in setup:
            ref.send(line)
        moves = []
        try:
            for ply in range(plies):
                position = "position startpos" + (" moves " + " ".join(moves) if moves else "")
                ref.send(position)
                ref.send("go perft 1")
                legal = [l.split(":")[0] for l in ref.until(lambda l: l.startswith("Nodes searched"))
                         if ": " in l]
                if not legal:
                    break
                if ply % 2 == 0:
                    ours.send(position)
                    ours.send("go movetime 50")
                    move = ours.until(lambda l: l.startswith("bestmove"))[-1].split()[1]
                    self.assertIn(move.replace("n", "m") if name == "tarn_knightmate" and len(move) == 5
                                  else move, legal, f"{name} after {moves}")
                else:
                    move = rng.choice(legal)
                    if name == "tarn_knightmate" and len(move) == 5:
                        move = move[:4] + ("n" if move[4] == "m" else move[4])
                moves.append(move)
        finally:
            self.assertEqual(ours.close(), 0)
            ref.close()
        self.assertGreater(len(moves), 10)

    def test_orthodox_game(self):
        tarn_e2e.require_tool("stockfish")
        self.play("tarn", ["stockfish"], [])
        self.play("tarn_lean", ["stockfish"], [])

    def test_knightmate_game(self):
        tarn_e2e.require_tool("fairy-stockfish")
        self.play("tarn_knightmate", ["fairy-stockfish"], ["setoption name UCI_Variant value knightmate"])


if __name__ == "__main__":
    main()
