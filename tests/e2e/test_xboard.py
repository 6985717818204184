"""XBoard mode driven line by line, the way a graphical interface does.

The engine answers no "ping", so an unknown word serves as a barrier: its
error line marks the end of the output of the commands sent before it.
"""
import re
import signal
import unittest

import tarn_e2e
from tarn_e2e import unknown_command

REPLY_TIMEOUT = 300  # seconds; generous for the sanitizer build
THINKING = re.compile(r"^(\d+) (-?\d+) (\d+) (\d+)((?: [a-h][1-8][a-h][1-8][nbrq]?)+)$")
RESULT = re.compile(r"^(1-0|0-1|1/2-1/2) \{.*\}$")


def shuffle(name, black_first=False):
    """Four moves that bring the position back to where it was."""
    white, black = (("e1f3", "f3e1"), ("e8f6", "f6e8")) if name == "tarn_knightmate" \
        else (("g1f3", "f3g1"), ("g8f6", "f6g8"))
    if black_first:
        return [black[0], white[0], black[1], white[1]]
    return [white[0], black[0], white[1], black[1]]


def engine_move(lines):
    """The move of the single "move" line among the printed lines."""
    moves = [l for l in lines if l.startswith("move ")]
    assert len(moves) == 1, lines
    return moves[0].split()[1]


class XboardSession(unittest.TestCase):
    def session(self, name):
        engine = tarn_e2e.Xboard(name, reply_timeout=REPLY_TIMEOUT)
        self.addCleanup(engine.close)
        return engine

    def for_each_program(self, test):
        for name in tarn_e2e.PROGRAMS:
            with self.subTest(program=name):
                test(self.session(name), name)

    def test_new_lets_the_engine_answer_as_black(self):
        def test(x, name):
            reply = x.exchange("new", "e2e4")
            self.assertEqual(len(reply), 1)
            move = engine_move(reply)
            # The reply was legal for Black: taken back, it is accepted again.
            self.assertEqual(x.exchange("force", "undo", move), [])
        self.for_each_program(test)

    def test_force_plays_moves_without_answers_and_go_moves_the_side_to_move(self):
        def test(x, name):
            self.assertEqual(x.exchange("new", "force", "e2e4", "e7e5"), [])
            move = engine_move(x.exchange("go"))
            self.assertEqual(x.exchange("force", "undo", move), [])
        self.for_each_program(test)

    def test_unknown_words_and_illegal_moves_get_the_error_line(self):
        def test(x, name):
            # Protocol 1: no "protover 2" came, so the words of protocol 2 are
            # no commands; "protover 1" does not change that.
            lines = ["protover 1", "level 40 5 0", "accepted", "ping 1", "setboard 8/8/8/8 w - -",
                     "variant normal", "result 1-0", "hard", "playother", "Quit", "e2e5",
                     "e7e5 ", "e9e4", "new", "", "   ", "xboard", "otim 100", "z" * 3000]
            words = ["protover", "level", "accepted", "ping", "setboard", "variant", "result",
                     "hard", "playother", "Quit", "e2e5", "e7e5", "e9e4"]
            self.assertEqual(x.exchange("force", *lines),
                             [unknown_command(w) for w in words] + [unknown_command("z" * 3000)])
            # Only the first four characters (and a promotion letter) name the move.
            self.assertEqual(x.exchange("force", "e2e4" + " " * 1000 + "junk", "e7e5"), [])
        self.for_each_program(test)

    def test_post_prints_thinking_lines_and_nopost_silences_them(self):
        def test(x, name):
            reply = x.exchange("new", "sd 3", "post", "e2e4")
            thinking = [THINKING.match(l) for l in reply[:-1]]
            self.assertTrue(thinking and all(thinking), reply)
            depths = [int(m.group(1)) for m in thinking]
            self.assertEqual(depths, sorted(depths))
            self.assertEqual(depths[-1], 3)
            move = engine_move(reply[-1:])
            self.assertEqual(thinking[-1].group(5).split()[0], move)
            self.assertEqual(len(x.exchange("nopost", "new", "d2d4")), 1)
        self.for_each_program(test)

    def test_hint_names_a_move_without_playing_it(self):
        def test(x, name):
            reply = x.exchange("new", "force", "sd 2", "hint")
            self.assertEqual(len(reply), 1)
            self.assertTrue(reply[0].startswith("Hint: "), reply)
            self.assertEqual(x.exchange(reply[0].split()[1]), [])
        self.for_each_program(test)

    def test_undo_and_remove(self):
        def test(x, name):
            self.assertEqual(x.exchange("new", "force", "undo", "remove", "e2e4", "remove"), [])
            self.assertEqual(x.exchange("e7e5"), [])  # one move is not enough to remove
            self.assertEqual(x.exchange("remove", "e7e5"), [unknown_command("e7e5")])
            self.assertEqual(x.exchange("e2e4", "undo", "e2e4"), [])
            # Taking moves back does not make the engine move.
            self.assertEqual(len(x.exchange("new", "e2e4")), 1)
            self.assertEqual(x.exchange("remove"), [])
        self.for_each_program(test)

    def test_white_and_black_set_the_side_to_move_with_its_key(self):
        def test(x, name):
            # Black to move in the start position: three shuffles later the
            # position stands on the board for the fourth time.
            moves = shuffle(name, black_first=True) * 3
            self.assertEqual(x.exchange("new", "black", "force", *moves[:-1]), [])
            self.assertEqual(x.exchange(moves[-1]), ["1/2-1/2 {Draw by repetition}"])
            # "white" after a double step leaves no en-passant capture behind.
            self.assertEqual(x.exchange("new", "force", "e2e4", "white", "force", "d2e3"),
                             [unknown_command("d2e3")])
            # A side in check keeps the move: its king must not be left en prise.
            self.assertEqual(x.exchange("new", "force", "e2e4", "f7f6", "d1h5", "white"),
                             ["Error (the side not to move would be in check): white"])
            engine_move(x.exchange("go"))
            # After a switch the game so far cannot be taken back.
            self.assertEqual(x.exchange("new", "force", "e2e4", "white", "force", "undo", "e4e5"), [])
            # "white": White to move, the engine plays Black.
            self.assertEqual(x.exchange("new", "force", "e2e4", "e7e5", "black", "force"), [])
            self.assertEqual(len(x.exchange("white", "a2a3")), 1)
        self.for_each_program(test)

    def test_promotion_letters_name_their_piece(self):
        approach = ["a2a4", "b7b5", "a4b5", "a7a6", "b5a6", "c8b7", "a6b7", "h7h6"]
        # (promotion, a move only that piece can make from a8, a move it cannot make)
        cases = {
            "n": ("a8c7", "a8a6"), "N": ("a8c7", "a8a6"), "b": ("a8b7", "a8a6"),
            "r": ("a8a6", "a8b7"), "q": ("a8a6", "a8c7"), "": ("a8b7", "a8c7"),
        }
        commoner = {"n": ("a8a7", "a8a6"), "N": ("a8a7", "a8a6")}

        def test(x, name):
            for letter, (legal, illegal) in cases.items():
                if name == "tarn_knightmate":
                    legal, illegal = commoner.get(letter, (legal, illegal))
                with self.subTest(promotion=letter):
                    self.assertEqual(x.exchange("new", "force", *approach, "b7a8" + letter,
                                                "h6h5", illegal, legal), [unknown_command(illegal)])
        self.for_each_program(test)

    def test_time_and_depth_limits(self):
        def test(x, name):
            # Missing numbers change nothing: one iteration only.
            reply = x.exchange("new", "force", "post", "sd 1", "sd", "st", "time", "st x", "go")
            self.assertEqual([int(l.split()[0]) for l in reply[:-1]], [1], reply)
            # A negative or zero budget still finishes the first iteration.
            for limit in ("time -500", "st -3", "time 0", "sd -4"):
                with self.subTest(limit=limit):
                    reply = x.exchange("force", "undo", limit, "go")
                    engine_move(reply)
                    depths = [int(l.split()[0]) for l in reply[:-1]]
                    self.assertEqual(depths[0], 1, reply)
                    self.assertLess(depths[-1], 5, reply)
            # Huge numbers neither overflow nor stop the search of a mate early.
            if name != "tarn_knightmate":
                reply = x.exchange("new", "force", "nopost", "f2f3", "e7e5", "g2g4",
                                   "st 99999999999", "sd 2147483647", "time 2147483647",
                                   "otim -99999999999", "go")
                self.assertEqual(reply, ["move d8h4", "0-1 {Black mates}"])
        self.for_each_program(test)

    def test_a_full_game_history_refuses_further_moves(self):
        def test(x, name):
            moves = shuffle(name) * 200
            x.exchange("new", "force", *moves)
            self.assertEqual(x.exchange(moves[0]), [f"Illegal move (game too long): {moves[0]}"])
            self.assertEqual(x.exchange("go"), [])  # the engine stops playing
            self.assertEqual(x.exchange("undo", moves[-1]), ["1/2-1/2 {Draw by fifty move rule}"])
            engine_move(x.exchange("new", "e2e4"))
        self.for_each_program(test)

    def test_interrupt_is_ignored(self):
        def test(x, name):
            x.proc.send_signal(signal.SIGINT)
            self.assertEqual(x.exchange("ping"), [unknown_command("ping")])
        self.for_each_program(test)

    def test_quit_and_end_of_input_end_the_program(self):
        def test(x, name):
            engine_move(x.exchange("new", "e2e4"))
            rest, status = x.finish("quit", "d", "help")
            self.assertEqual((rest, status), ([], 0))
        self.for_each_program(test)
        for name in tarn_e2e.PROGRAMS:
            with self.subTest(program=name, end="input"):
                rest, status = self.session(name).finish("new", close=True)
                self.assertEqual((rest, status), ([], 0))


if __name__ == "__main__":
    tarn_e2e.main()
