"""Soak: each program plays whole games against itself through XBoard mode at
fast time controls, from random openings, the way a graphical interface would
run them: every move must be accepted by the other process, no reply may take
too long, and games that fill the game history (800 moves) must end cleanly.

The random openings come from TARN_SOAK_SEED (default 1); TARN_SOAK_GAMES sets
the number of games per program (default 3)."""
import os
import random
import re
import unittest

import tarn_e2e

SEED = int(os.environ.get("TARN_SOAK_SEED", "1"))
GAMES = int(os.environ.get("TARN_SOAK_GAMES", "3"))
REPLY_TIMEOUT = 120  # seconds for one reply; generous for the sanitizer build
GAME_CAPACITY = 800
HISTORY_FULL = "Game too long: no more moves can be played."

MOVE = re.compile(r"^move ([a-h][1-8][a-h][1-8][nbrq]?)$")
RESULT = re.compile(r"^(1-0|0-1|1/2-1/2) \{.*\}$")
THINKING = re.compile(r"^\d+ -?\d+ \d+ \d+( [a-h][1-8][a-h][1-8][nbrq]?)*$")
DECISIVE = re.compile(r"mates|Stalemate")

# Time controls of one side: fixed depth, "st 0" (stop as soon as depth 1
# is done), or a few tenths of a second on the clock.
LIMITS = (["sd 1"], ["sd 2"], ["st 0"], ["time 30"], ["time 60", "otim 60"], ["sd 2", "post"])

FILES = "abcdefgh"
# Opening candidates; the first program judges which are legal in the game
# so far, and the second must agree.
WHITE_OPENING = [f"{f}2{f}{r}" for f in FILES for r in "34"] + \
    ["b1a3", "b1c3", "g1f3", "g1h3", "e1d3", "e1f3", "f1c4", "d1h5", "c1f4"]
BLACK_OPENING = [f"{f}7{f}{r}" for f in FILES for r in "65"] + \
    ["b8a6", "b8c6", "g8f6", "g8h6", "e8d6", "e8f6", "f8c5", "d8h4", "c8f5"]


def shuffle_moves(name, plies):
    """Moves that send a piece of each side out and back, the position
    repeating every four plies: knights, or the knightmate royal pieces."""
    cycle = ["e1f3", "e8f6", "f3e1", "f6e8"] if name == "tarn_knightmate" else \
        ["g1f3", "g8f6", "f3g1", "f6g8"]
    return [cycle[i % 4] for i in range(plies)]


class Game:
    """Two programs playing one game, one per side."""

    def __init__(self, test, name, rng):
        self.test, self.name, self.rng = test, name, rng
        self.engines = [tarn_e2e.Xboard(name, REPLY_TIMEOUT), tarn_e2e.Xboard(name, REPLY_TIMEOUT)]
        for engine in self.engines:
            test.addCleanup(engine.close)
        self.playing = [False, False]  # engine has been told "go"
        self.moves = []
        self.result = None
        for engine in self.engines:
            setup = ["new", "force"] + rng.choice(LIMITS)
            self.expect_silence(engine.exchange(*setup), setup)

    @property
    def plies(self):
        return len(self.moves)

    def where(self):
        return f"{self.name} after {' '.join(self.moves) or 'no move'}"

    def expect_silence(self, printed, commands):
        self.test.assertIsNotNone(printed, f"{self.where()}: the program ended")
        self.test.assertEqual([l for l in printed if not RESULT.match(l)], [], self.where())

    def play_moves(self, moves):
        """Moves sent to both programs in force mode; result lines allowed."""
        for engine in self.engines:
            self.expect_silence(engine.exchange(*moves), moves)
        self.moves += moves

    def random_opening(self, plies):
        for _ in range(plies):
            candidates = list(WHITE_OPENING if self.plies % 2 == 0 else BLACK_OPENING)
            self.rng.shuffle(candidates)
            for move in candidates:
                printed = self.engines[0].exchange(move)
                if any(line.startswith("Error") for line in printed):
                    continue
                self.test.assertEqual(self.engines[1].exchange(move), printed,
                                      f"{self.where()}: opening move {move}")
                self.moves.append(move)
                break

    def reply(self, side, incoming):
        """Gives the engine of `side` the opponent's move (if any) and lets it
        answer. Returns (reaction lines, its move or None, lines after it)."""
        engine = self.engines[side]
        commands = ([incoming] if incoming else []) + ([] if self.playing[side] else ["go"])
        self.playing[side] = True
        printed = engine.exchange(*commands)
        self.test.assertIsNotNone(printed, f"{self.where()}: the program ended")
        before, move, after = [], None, []
        for line in printed:
            if THINKING.match(line):
                continue
            found = MOVE.match(line)
            if found and move is None:
                move = found.group(1)
            elif RESULT.match(line):
                (after if move else before).append(line)
            else:
                self.test.fail(f"{self.where()}: unexpected {line!r}")
        return before, move, after

    def play_out(self, claims_end_game=True):
        """The engines play until one has no move, or, when claims end the
        game as an interface would end it, until a result is claimed."""
        side, incoming, announced = self.plies % 2, None, []
        while True:
            before, move, after = self.reply(side, incoming)
            if incoming:
                # Both programs saw the same game: the same result line.
                self.test.assertEqual(before, announced, self.where())
            if move is None:
                return
            self.moves.append(move)
            self.test.assertLessEqual(self.plies, GAME_CAPACITY)
            announced = after
            if after:
                self.result = after[0]
            if after and (claims_end_game or DECISIVE.search(after[0])):
                self.test.assertEqual(self.reply(1 - side, move)[0], after)
                return
            side, incoming = 1 - side, move

    def finish(self):
        for engine in self.engines:
            self.test.assertEqual(engine.finish("quit", close=True), ([], 0))


class SelfPlay(unittest.TestCase):
    def test_random_openings(self):
        for index, name in enumerate(tarn_e2e.PROGRAMS):
            for game_number in range(GAMES):
                seed = SEED * 1000 + index * 100 + game_number
                with self.subTest(program=name, seed=seed):
                    rng = random.Random(seed)
                    game = Game(self, name, rng)
                    game.random_opening(rng.randint(0, 8))
                    game.play_out()
                    self.assertGreater(game.plies, 0)
                    game.finish()


class FullHistory(unittest.TestCase):
    def test_xboard_game_reaches_capacity(self):
        """After 796 plies of shuffling, the engines play the last four; then
        the engine to move has no move, a further move is refused, and the
        programs still work."""
        for name in tarn_e2e.PROGRAMS:
            with self.subTest(program=name):
                game = Game(self, name, random.Random(SEED))
                game.play_moves(shuffle_moves(name, GAME_CAPACITY - 4))
                game.play_out(claims_end_game=False)
                self.assertEqual(game.plies, GAME_CAPACITY, game.result)
                engine = game.engines[game.plies % 2]
                hint = engine.exchange("hint")
                self.assertEqual(len(hint), 1, hint)
                move = hint[0].split()[-1]
                refused = engine.exchange(move)
                self.assertEqual(len(refused), 1, refused)
                self.assertRegex(refused[0], rf"^(Illegal move|Error).*{move}$")
                # Taking a move back makes room for one move again.
                played = engine.exchange("undo", "go")
                self.assertTrue(any(MOVE.match(line) for line in played), played)
                self.assertEqual(engine.exchange("new", "force", "e2e4"), [])
                game.finish()

    def test_console_game_reaches_capacity(self):
        for name in tarn_e2e.PROGRAMS:
            with self.subTest(program=name):
                moves = shuffle_moves(name, GAME_CAPACITY)
                script = "\n".join(moves + ["on", "e2e4", "e2e5", "undo", "sd 1", "on", "quit"]) + "\n"
                out, rc = tarn_e2e.run(name, script, timeout=600)
                self.assertEqual(rc, 0)
                replies = out.split(tarn_e2e.PROMPT)[GAME_CAPACITY + 1:]
                self.assertEqual(replies[0], HISTORY_FULL + "\n")   # on: the engine stops
                self.assertEqual(replies[1], HISTORY_FULL + "\n")   # e2e4 is legal, no room
                self.assertEqual(replies[2], "Illegal move.\n")     # e2e5 is no move
                self.assertEqual(replies[3], "")                    # undo
                self.assertIn("Computer's move: ", replies[5])         # after undo, room again
                self.assertEqual(len(replies), 7)


if __name__ == "__main__":
    tarn_e2e.main()
