"""Playing strength below full, as UCI, XBoard and the console set it: the
weakened engine plays legal, complete games, shows only the lines asked for,
answers at once when asked to stop, and refuses or clamps values out of
range without harm."""
import os
import re
import subprocess
import sys
import tempfile
import unittest

import tarn_e2e

WEAK = ("setoption name UCI_LimitStrength value true", "setoption name UCI_Elo value 900",
        "setoption name OwnBook value false")


class UciStrength(unittest.TestCase):
    def test_weak_move_is_legal_and_only_the_asked_lines_are_shown(self):
        referee = tarn_e2e.stockfish()
        try:
            for name in ("tarn", "tarn_lean"):
                with self.subTest(program=name):
                    engine = tarn_e2e.Uci(name)
                    engine.sync(*WEAK)
                    position = "position startpos moves e2e4 e7e5 g1f3"
                    printed = engine.go(position, "go depth 20")
                    infos = [l for l in printed if l.startswith("info depth")]
                    self.assertTrue(infos)
                    # The level searches five lines but shows only the first.
                    self.assertFalse([l for l in infos if " multipv " in l])
                    depths = [int(l.split()[2]) for l in infos]
                    self.assertEqual(depths, sorted(depths))
                    best = printed[-1].split()[1]
                    self.assertIn(best, referee.legal_moves(position))
                    engine.finish()
        finally:
            referee.finish()

    def test_stop_ends_the_time_a_weak_engine_takes(self):
        # A clock of ten minutes gives a budget of seconds, half of which the
        # weak engine takes; "stop" ends it (the test waits for bestmove, a
        # hang fails by the reply timeout).
        engine = tarn_e2e.Uci("tarn")
        engine.sync(*WEAK)
        engine.send("position startpos", "go wtime 600000 btime 600000")
        engine.until("info depth 1 ")
        engine.send("stop")
        self.assertRegex(engine.until("bestmove")[-1], r"^bestmove [a-h][1-8][a-h][1-8]")
        engine.finish()

    def test_values_out_of_range_are_clamped_or_ignored(self):
        engine = tarn_e2e.Uci("tarn")
        for value in ("99999", "-5", "abc", ""):
            self.assertEqual(engine.sync(f"setoption name UCI_Elo value {value}",
                                         f"setoption name Skill Level value {value}"), [])
        engine.sync("setoption name UCI_LimitStrength value true")
        self.assertRegex(engine.go("position startpos", "go depth 3")[-1], r"^bestmove ")
        engine.finish()

    def test_full_strength_is_untouched(self):
        # Skill Level 20 and UCI_LimitStrength false search as before: the
        # same node count as without the options.
        def searched(*options):
            engine = tarn_e2e.Uci("tarn")
            engine.sync("setoption name OwnBook value false", *options)
            printed = engine.go("position startpos", "go depth 6")
            engine.finish()
            return [l for l in printed if l.startswith("info depth 6")][-1].split(" time ")[0]
        self.assertEqual(searched("setoption name Skill Level value 20",
                                  "setoption name UCI_LimitStrength value false"), searched())


class XboardStrength(unittest.TestCase):
    def test_features_offer_the_options_and_a_level_plays(self):
        engine = tarn_e2e.Xboard2("tarn")
        for option in ('option="UCI_LimitStrength -check 0"', 'option="UCI_Elo -spin 1900 800 1900"',
                       'option="Skill Level -spin 20 0 20"'):
            self.assertIn(option, engine.features)
        engine.exchange("new", "option UCI_LimitStrength=1", "option UCI_Elo=1000", "sd 20", "force",
                        "e2e4")
        engine.send("go")
        self.assertRegex(engine.until("move ")[-1], r"^move [a-h][1-8][a-h][1-8]")
        engine.finish()


class ConsoleStrength(unittest.TestCase):
    def test_elo_command(self):
        out, rc = tarn_e2e.run("tarn", "elo 5000\nelo\nelo twelve\nelo 1000\nsd 3\non\nelo off\nquit\n")
        self.assertEqual(out.count("Usage: elo N (N from 800 to 1900) or elo off\n"), 3)
        self.assertIn("Computer's move: ", out)

    def test_help_keeps_its_text_and_usage_lists_the_command(self):
        out, _ = tarn_e2e.run("tarn", "help\nquit\n")
        self.assertNotIn("elo", out)
        usage, _, _ = tarn_e2e.run_with_arguments("tarn", ["--help"])
        self.assertIn("  elo N, elo off\n                 the engine plays at a level of N Elo (800 to 1900)", usage)


class WeakGames(unittest.TestCase):
    def test_games_at_the_lowest_level_are_legal_and_complete(self):
        # Two games of the lowest level against the lean program at depth 1,
        # run by the project's match runner, which checks every move's
        # legality and the end of each game by the rules.
        with tempfile.TemporaryDirectory() as folder:
            pgn = os.path.join(folder, "games.pgn")
            proc = subprocess.run(
                [sys.executable, os.path.join(tarn_e2e.SOURCE_DIR, "tools", "match.py"),
                 "--engine1", tarn_e2e.program("tarn"), "--engine2", tarn_e2e.program("tarn_lean"),
                 "--options1", "UCI_LimitStrength=true", "UCI_Elo=800", "--depth", "1",
                 "--games", "2", "--win-score", "0", "--pgn", pgn, "--quiet"],
                capture_output=True, text=True, timeout=600)
            self.assertEqual(proc.returncode, 0, proc.stderr[-2000:])
            with open(pgn, encoding="utf-8") as games:
                text = games.read()
            self.assertEqual(len(re.findall(r'^\[Result "(1-0|0-1|1/2-1/2)"\]$', text, re.M)), 2)


if __name__ == "__main__":
    tarn_e2e.main()
