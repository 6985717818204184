"""Two programs play a game against each other through XBoard mode, with a
small script in the middle doing what a graphical interface does: it keeps
both clocks, sends "time" and "otim" before every move and passes each move
to the other program, which must accept it and answer."""
import time
import unittest

import tarn_e2e
from test_xboard import REPLY_TIMEOUT, RESULT, THINKING

MAX_PLIES = 60
START_CLOCK_CS = 300  # three seconds each, in centiseconds
INCREMENT_CS = 5


class Player:
    def __init__(self, test, name, setup):
        self.engine = tarn_e2e.Xboard(name, reply_timeout=REPLY_TIMEOUT)
        test.addCleanup(self.engine.close)
        self.test = test
        self.clock_cs = START_CLOCK_CS
        test.assertEqual(self.engine.exchange(*setup), [])

    def answer(self, opponent, *commands):
        """Sends the clocks and the commands; returns the engine's move, or
        None when it announced a result first, and what it printed."""
        started = time.monotonic()
        self.engine.send(f"time {self.clock_cs}", f"otim {opponent.clock_cs}", *commands)
        printed = []
        while True:
            line = self.engine.next_line()
            self.test.assertIsNotNone(line, f"the program ended; it printed {printed[-3:]}")
            printed.append(line)
            if RESULT.match(line):
                return None, printed
            if line.startswith("move "):
                spent_cs = int((time.monotonic() - started) * 100)
                self.clock_cs = max(0, self.clock_cs - spent_cs) + INCREMENT_CS
                return line.split()[1], printed
            self.test.assertRegex(line, THINKING)  # an error line fails here


class SelfPlay(unittest.TestCase):
    def play(self, name):
        white = Player(self, name, ["new", "force", "post"])
        black = Player(self, name, ["new"])  # the engine plays Black
        mover, waiting = white, black
        move, printed = white.answer(black, "go")
        plies = 0
        while move is not None and plies < MAX_PLIES:
            plies += 1
            mover, waiting = waiting, mover
            move, printed = mover.answer(waiting, move)
        if move is None:
            # The program that made the last move announced the result too.
            self.assertIn(printed[-1], waiting.engine.exchange())
        self.assertGreater(plies, 0)
        for player in (white, black):
            self.assertEqual(player.engine.finish("quit")[1], 0)

    def test_engine_against_itself(self):
        for name in tarn_e2e.PROGRAMS:
            with self.subTest(program=name):
                self.play(name)


if __name__ == "__main__":
    tarn_e2e.main()
