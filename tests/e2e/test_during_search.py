"""Commands that arrive while the engine searches, in XBoard protocol 2 and
in UCI: for each command and each kind of search (the engine's own move,
pondering, analysis, none) the reply it must give and the position it must
leave. Every wait is a barrier (a thinking line, "pong", "readyok", a
"move" or "bestmove"); the timeouts only guard against hangs. The moves
printed are checked against the independent rules of pgn_reader."""
import re
import unittest

import pgn_reader
import tarn_e2e
from tarn_e2e import Xboard2, main

START = pgn_reader.START_FEN
THINKING = re.compile(r"^\s*(\d+)\s+(-?\d+)\s+(\d+)\s+(\d+)\s*(.*)$")


def legal_moves(moves, fen=START):
    """The legal moves, in coordinates, after the moves from the position."""
    position = pgn_reader.Position(fen, knightmate=False)
    for text in moves:
        match = [m for m in position.legal_moves() if pgn_reader.coordinate(m) == text]
        assert match, f"{text} is not legal after {moves}"
        position = position.play(match[0])
    return {pgn_reader.coordinate(m) for m in position.legal_moves()}


def moves_printed(lines, prefix):
    return [line.split()[1] for line in lines if line.startswith(prefix)]


class XboardSearch(Xboard2):
    """An engine of protocol 2 with post on and a long time per move."""

    def __init__(self):
        super().__init__("tarn")
        self.exchange("new", "post", "st 30")

    def search_running(self, *commands):
        """Sends the commands, the last of which starts a search, and waits
        for its first thinking line: the search runs from then on."""
        self.send(*commands)
        seen = []
        while not THINKING.match(line := self.next_line()):
            assert line is not None, f"the program ended: {seen[-3:]}"
            seen.append(line)
        return seen

    def move_with_line(self):
        """Waits for the engine's move; returns it with the best line of the
        last thinking line that began with it."""
        pv = []
        while not (line := self.next_line()).startswith("move "):
            assert line is not None
            if match := THINKING.match(line):
                pv = match.group(5).split()
        move = line.split()[1]
        assert pv and pv[0] == move, f"the last line {pv} does not begin with {move}"
        return move, pv

    def probe(self, *moves):
        """Plays moves in force mode; returns the lines they printed (an
        error line for each move the position does not allow)."""
        return self.exchange("force", *moves)


# The engine thinks on its own move: after "new", as White in the start
# position, or as Black after the moves before it. A command that changes
# the game or the task ends the search, no move is sent, and "ping" is
# answered; the probe moves are legal exactly in the position it leaves.
OWN_MOVE = [
    # command, moves before the search, probe moves legal afterwards
    ("new", [], ["e2e4"]),
    ("force", [], ["e2e4"]),
    ("result 1-0 {White resigns}", [], ["e2e4"]),
    ("playother", [], ["e2e4"]),
    ("undo", ["e2e4"], ["e2e4"]),
    ("remove", ["e2e4", "e7e5", "g1f3"], ["e7e5"]),
    ("setboard 4k3/8/8/8/8/8/8/4K2R w K - 0 1", [], ["h1h8"]),
]


class XboardOwnMove(unittest.TestCase):
    def test_commands_that_withdraw_the_move(self):
        for command, before, probe in OWN_MOVE:
            with self.subTest(command=command):
                engine = XboardSearch()
                setup = ["force", *before] if before else []
                engine.search_running(*setup, "go")
                printed = engine.exchange(command)
                self.assertEqual(moves_printed(printed, "move "), [], printed)
                # The engine may think again in the new position (a setboard
                # with the engine on move): the probe's "force" ends that.
                printed = engine.probe(*probe)
                self.assertEqual(moves_printed(printed, "move "), [], printed)
                self.assertFalse([l for l in printed if l.startswith(("Error", "Illegal"))], printed)
                engine.finish("quit")

    def test_move_now_and_quit(self):
        engine = XboardSearch()
        engine.search_running("go")
        printed = engine.exchange("?")
        self.assertEqual(len(moves_printed(printed, "move ")), 1, printed)
        self.assertIn(moves_printed(printed, "move ")[0], legal_moves([]))
        engine.finish("quit")

        engine = XboardSearch()
        engine.search_running("go")
        rest, status = engine.finish("quit")
        self.assertEqual(status, 0)
        self.assertEqual(moves_printed(rest, "move "), [], rest)


class XboardPondering(unittest.TestCase):
    """The engine has moved and ponders on the reply its line expects, with
    no end of its own (a time per move): every command arrives while the
    ponder search runs."""

    def pondering_engine(self):
        engine = XboardSearch()
        engine.exchange("hard", "st 1")
        engine.send("go")
        first, line = engine.move_with_line()
        self.assertGreater(len(line), 1, "the engine's line has a reply to ponder on")
        return engine, first, line[1]

    def test_expected_reply_other_reply_and_ping(self):
        engine, first, guess = self.pondering_engine()
        # ping is answered at once; the thinking goes on
        self.assertEqual(moves_printed(engine.exchange("ping 99"), "move "), [])
        engine.send(guess)
        reply, _ = engine.move_with_line()
        self.assertIn(reply, legal_moves([first, guess]))
        engine.finish("quit")

        engine, first, guess = self.pondering_engine()
        other = sorted(legal_moves([first]) - {guess})[0]
        engine.send(other)
        reply, _ = engine.move_with_line()
        self.assertIn(reply, legal_moves([first, other]))
        engine.finish("quit")

    def test_commands_that_end_pondering(self):
        # command, probe moves legal afterwards (FIRST: the engine's move)
        for command, probe in (("force", ["GUESS"]), ("new", ["e2e4"]), ("result 0-1", ["GUESS"])):
            with self.subTest(command=command):
                engine, first, guess = self.pondering_engine()
                printed = engine.exchange(command)
                self.assertEqual(moves_printed(printed, "move "), [], printed)
                printed = engine.probe(*[guess if m == "GUESS" else m for m in probe])
                self.assertFalse([l for l in printed if l.startswith(("Error", "Illegal", "move"))],
                                 printed)
                engine.finish("quit")

    def test_undo_takes_back_the_engines_move(self):
        engine, first, guess = self.pondering_engine()
        engine.send("undo")
        reply, _ = engine.move_with_line()   # on move again, in the start position
        self.assertIn(reply, legal_moves([]))
        engine.finish("quit")


class XboardAnalysis(unittest.TestCase):
    def test_commands_during_analysis(self):
        # command, moves of the position analysed afterwards (None: FEN)
        rows = (("e2e4", ["e2e4"]), ("undo", []),
                ("setboard 4k3/8/8/8/8/8/8/4K2R w K - 0 1", None))
        for command, after in rows:
            with self.subTest(command=command):
                engine = XboardSearch()
                engine.exchange("force", "e2e4")
                engine.search_running("analyze")
                printed = engine.exchange(".")
                self.assertTrue([l for l in printed if l.startswith("stat01: ")], printed)
                # "ping" is answered at once in analysis, after the command
                # ended the old search: the next thinking line is the new one's.
                engine.exchange(command)
                while not (match := THINKING.match(line := engine.next_line())):
                    self.assertIsNotNone(line)
                legal = (legal_moves([], "4k3/8/8/8/8/8/8/4K2R w K - 0 1") if after is None
                         else legal_moves(after))
                self.assertIn(match.group(5).split()[0], legal, line)
                engine.exchange("exit")
                engine.finish("quit")


class Uci(tarn_e2e.Uci):
    def __init__(self):
        super().__init__("tarn")

    def bestmove(self, *commands):
        return self.go(*commands)[-1].split()[1]


# A search that waits for "stop": infinite, pondering, or long.
SEARCHES = {
    "infinite": "go infinite",
    "pondering": "go ponder wtime 600000 btime 600000",
    "own move": "go movetime 600000",
}


class UciDuringSearch(unittest.TestCase):
    def test_answered_at_once_or_held(self):
        for kind, go in SEARCHES.items():
            with self.subTest(search=kind):
                engine = Uci()
                engine.send("position startpos moves e2e4", go)
                engine.until("info depth 1 ")
                # isready is answered at once; position, go, setoption and
                # ucinewgame wait for the search, which goes on.
                held = engine.sync("position startpos moves d2d4", "setoption name MultiPV value 2",
                                   "go depth 1", "ucinewgame")
                self.assertEqual(moves_printed(held, "bestmove"), [], held)
                printed = engine.sync()
                self.assertEqual(moves_printed(printed, "bestmove"), [], printed)
                # stop answers for the position searched; then the held
                # commands run: the go searches the held position, two lines.
                engine.send("stop")
                first = engine.until("bestmove")[-1].split()[1]
                self.assertIn(first, legal_moves(["e2e4"]))
                after = engine.until("bestmove")
                self.assertIn(after[-1].split()[1], legal_moves(["d2d4"]))
                self.assertTrue([l for l in after if " multipv 2 " in l], after)
                # ucinewgame came last: the start position.
                self.assertIn(engine.bestmove("go depth 1"), legal_moves([]))
                self.assertEqual(engine.finish("quit")[1], 0)

    def test_quit_during_a_search(self):
        for kind, go in SEARCHES.items():
            with self.subTest(search=kind):
                engine = Uci()
                engine.send(go)
                engine.until("info depth 1 ")
                self.assertEqual(engine.finish("quit")[1], 0)

    def test_ponderhit(self):
        engine = Uci()
        engine.send("position startpos moves e2e4", "go ponder wtime 3000 btime 3000")
        engine.until("info depth 1 ")
        # The guess came true: the search answers by itself within its budget.
        self.assertIn(engine.bestmove("ponderhit"), legal_moves(["e2e4"]))
        # In an infinite search, ponderhit changes nothing: stop still ends it.
        engine.send("go infinite")
        engine.until("info depth 1 ")
        printed = engine.sync("ponderhit")
        self.assertEqual(moves_printed(printed, "bestmove"), [], printed)
        self.assertIn(engine.bestmove("stop"), legal_moves(["e2e4"]))
        self.assertEqual(engine.finish("quit")[1], 0)

    def test_go_infinite_and_stop_in_one_write(self):
        engine = Uci()
        self.assertIn(engine.bestmove("go infinite", "stop"), legal_moves([]))
        self.assertEqual(engine.finish("quit")[1], 0)

    def test_stop_and_ponderhit_with_no_search(self):
        engine = Uci()
        printed = engine.sync("stop", "ponderhit", "stop")
        self.assertEqual(printed, [])
        self.assertIn(engine.bestmove("go depth 2"), legal_moves([]))
        self.assertEqual(engine.finish("quit")[1], 0)


class UciPosition(unittest.TestCase):
    def test_illegal_fen_keeps_the_previous_position(self):
        engine = Uci()
        printed = engine.sync("position startpos moves e2e4",
                              "position fen 8/8/8/8/8/8/8/8 w - - 0 1 moves e7e5")
        self.assertEqual([l for l in printed if l.startswith("info string")],
                         [l for l in printed if l.startswith("info string Illegal position")])
        self.assertEqual(len(printed), 1, printed)
        # The position after 1. e4 stands: Black is to move, no move of the
        # bad command was played.
        self.assertIn(engine.bestmove("go depth 3"), legal_moves(["e2e4"]))
        self.assertEqual(engine.finish("quit")[1], 0)


if __name__ == "__main__":
    main()
