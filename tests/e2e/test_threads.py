"""Searches in several threads: the options that set them in UCI, XBoard
and at the console and on the command line, and searches with helpers
that stop, ponder, analyse, find mates and report the nodes of all
threads. The program without a table stays on one thread."""
import re
import unittest

import pgn_reader
from tarn_e2e import Uci, Xboard2, main, run, run_with_arguments

FINAL = re.compile(r"^info depth (\d+) score (cp -?\d+|mate -?\d+) nodes (\d+) time \d+ nps \d+ pv( \S+)+$")
MIDDLE_GAME = "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N2N2/PP2BPPP/R2QKB1R w KQ - 0 9"
THREADED = ("tarn", "tarn_knightmate")


def legal(fen, move, knightmate=False):
    position = pgn_reader.Position(fen, knightmate=knightmate)
    return move in {pgn_reader.coordinate(m) for m in position.legal_moves()}


class UciThreads(unittest.TestCase):
    def engine(self, name, threads):
        engine = Uci(name)
        engine.send("setoption name OwnBook value false", f"setoption name Threads value {threads}")
        return engine

    def test_searches_of_every_kind_with_helpers(self):
        for name in THREADED:
            with self.subTest(program=name):
                engine = self.engine(name, 3)
                fen = pgn_reader.START_FEN if name == "tarn_knightmate" else MIDDLE_GAME
                position = f"position fen {fen}"
                # A fixed depth: the last report and the move.
                lines = engine.go(position, "go depth 7")
                final = [l for l in lines if FINAL.match(l)]
                self.assertEqual(FINAL.match(final[-1]).group(1), "7")
                best = lines[-1].split()[1]
                self.assertTrue(legal(fen, best, name == "tarn_knightmate"), best)
                # Infinite analysis ends on stop, several lines and the
                # root moves asked for are kept.
                engine.send("setoption name MultiPV value 2", position, "go infinite searchmoves a2a3 h2h3")
                lines = engine.until("info depth 5")
                lines += engine.go("stop")
                pvs = {l.split(" pv ")[1].split()[0] for l in lines if " pv " in l}
                self.assertEqual(pvs, {"a2a3", "h2h3"})
                engine.send("setoption name MultiPV value 1")
                # Pondering turns into the search of the move on ponderhit.
                engine.send(position, "go ponder wtime 2000 btime 2000")
                engine.until("info depth 3")
                self.assertTrue(legal(fen, engine.go("ponderhit")[-1].split()[1], name == "tarn_knightmate"))
                engine.finish()

    def test_mate_and_nodes_of_all_threads(self):
        engine = self.engine("tarn", 2)
        lines = engine.go("position fen 8/8/8/5K1R/p7/P4Pk1/8/2R5 w - -", "go mate 2")
        self.assertEqual(lines[-1].split()[1], "c1c2")
        self.assertIn("score mate 2", [l for l in lines if FINAL.match(l)][-1])
        # Nodes are those of both threads: a node-limited search counts the
        # main thread's nodes, and reports more.
        lines = engine.go(f"position fen {MIDDLE_GAME}", "go nodes 200000")
        self.assertGreater(int(re.match(r"^info nodes (\d+) ", lines[-2]).group(1)), 200000)
        engine.finish()

    def test_out_of_range_and_back_to_one(self):
        engine = self.engine("tarn", 2)
        for value in ("0", "257", "two"):
            self.assertEqual(engine.sync(f"setoption name Threads value {value}"), [])
        engine.send("setoption name Threads value 1", "setoption name Clear Hash")
        one = engine.go("position startpos", "go depth 6")[-2]
        engine.finish()
        # One thread again: the nodes, score and line of a fresh engine.
        fresh = Uci("tarn")
        fresh.send("setoption name OwnBook value false")
        alone = fresh.go("position startpos", "go depth 6")[-2]
        fresh.finish()
        without_time = lambda line: re.sub(r" time \d+ nps \d+", "", line)
        self.assertEqual(without_time(one), without_time(alone))

    def test_hash_larger_than_the_default_and_refused(self):
        engine = Uci("tarn")
        self.assertEqual(engine.sync("setoption name Hash value 256"), [])
        self.assertEqual(engine.sync("setoption name Hash value 300"), ["info string Hash set to 256 MiB"])
        refused = engine.sync("setoption name Hash value 2000000000")
        self.assertEqual(len(refused), 1)
        self.assertRegex(refused[0], r"^info string Hash of 2000000000 MiB refused: at most \d+ MiB can be had; "
                                     r"the table stays at 256 MiB$")
        engine.send("setoption name OwnBook value false")
        self.assertRegex(engine.go("position startpos", "go depth 5")[-2], r"^info nodes \d+ time")
        engine.finish()

    def test_lean_program_has_one_thread(self):
        engine = Uci("tarn_lean")
        self.assertFalse([l for l in engine.identification if "Threads" in l])
        engine.finish()


class XboardCores(unittest.TestCase):
    def test_cores_and_smp_feature(self):
        for name, smp in (("tarn", "1"), ("tarn_knightmate", "1"), ("tarn_lean", "0")):
            with self.subTest(program=name):
                x = Xboard2(name)
                self.assertIn(f" smp={smp} ", x.features)
                self.assertEqual(x.exchange("cores 2", "new", "sd 5", "post"), [])
                self.assertEqual(x.exchange("cores two"), ["Error (bad number of cores): cores two"])
                x.send("go")
                move = x.until("move ")[-1].split()[1]
                self.assertTrue(legal(pgn_reader.START_FEN, move, name == "tarn_knightmate"), move)
                x.exchange("analyze")
                x.exchange(".", "exit")
                x.finish("quit")

    def test_memory_beyond_the_machine_is_refused(self):
        x = Xboard2("tarn")
        reply = x.exchange("memory 2000000000")
        self.assertEqual(len(reply), 1)
        self.assertRegex(reply[0], r"^Error \(Hash of \d+ MiB refused: .*\): memory 2000000000$")
        x.finish("quit")


class ConsoleAndCommandLine(unittest.TestCase):
    def test_console_threads_and_stats(self):
        out, _ = run("tarn", "threads 2\nsd 6\nsb " + MIDDLE_GAME + "\ngo\nstats\nquit\n")
        self.assertIn("Computer's move: ", out)
        # The statistics count the nodes of both threads: at least those of
        # the last line of thinking, which adds the helper's as it last told.
        last = [l.split() for l in out.splitlines() if re.match(r"^\s*6\s+\d+\s+\d+\s+-?\d+\s", l)][-1]
        self.assertGreaterEqual(int(re.search(r"Total nodes : (\d+)", out).group(1)), int(last[1]))

    def test_console_refuses_a_bad_number_of_threads(self):
        # A number out of range is clamped; a word that is no number is refused.
        for name, value, most in (("tarn", "two", 256), ("tarn", "", 256), ("tarn_lean", "x", 1)):
            with self.subTest(program=name, value=value):
                out, _ = run(name, f"threads {value}\nquit\n")
                self.assertIn(f"Usage: threads N (N from 1 to {most})", out)

    def test_command_line_threads(self):
        out, _, _ = run_with_arguments("tarn", ["--threads", "2", "sd 5", "go"])
        self.assertIn("move", out)
        for name, value in (("tarn", "0"), ("tarn", "257"), ("tarn_lean", "2")):
            _, err, _ = run_with_arguments(name, ["--threads", value, "sd 2"], status=2)
            self.assertIn("--threads needs a number from 1 to", err)
        out, _, _ = run_with_arguments("tarn_lean", ["--help"])
        self.assertIn("--threads 1    this program searches in one thread only", out)
        out, _, _ = run_with_arguments("tarn", ["--help"])
        self.assertIn("--threads N", out)
        self.assertIn("threads N", out)


if __name__ == "__main__":
    main()
