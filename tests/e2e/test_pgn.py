"""The game as PGN, read back by an independent reader (pgn_reader), and
moves typed in standard algebraic notation at the console."""
import os
import re
import tempfile
import unittest
from tarn_e2e import PROGRAMS, main, run
import pgn_reader

PROMPT = "TARN> "
ORTHODOX = ("tarn", "tarn_lean")

# Typed in coordinate notation: en passant, both castlings, captures of
# every kind, a file disambiguation, checks.
OPENING = ("e2e4 d7d5 e4e5 f7f5 e5f6 g8f6 g1f3 b8c6 f1b5 c8d7 e1g1 e7e6 d2d4 d8e7 b1c3 e8c8 "
           "c1g5 h7h6 g5f6 g7f6 d1d3 h6h5 a1e1 c6d4 f3d4 e6e5 d4f5 d7f5 d3f5 e7d7 f5d7 "
           "d8d7").split()
OPENING_SAN = ("1. e4 d5 2. e5 f5 3. exf6 Nxf6 4. Nf3 Nc6 5. Bb5 Bd7 6. O-O e6 7. d4 Qe7 8. Nc3 "
               "O-O-O 9. Bg5 h6 10. Bxf6 gxf6 11. Qd3 h5 12. Rae1 Nxd4 13. Nxd4 e5 14. Nf5 Bxf5 "
               "15. Qxf5+ Qd7 16. Qxd7+ Rxd7 *")
# Every promotion, for both sides, from a set-up position.
PROMOTIONS_FEN = "7k/PPP5/8/8/8/8/5ppp/K7 w - -"
PROMOTIONS = "a7a8q h8h7 b7b8n f2f1b c7c8r g2g1n a8d5 h2h1q".split()
PROMOTIONS_SAN = "1. a8=Q+ Kh7 2. b8=N f1=B 3. c8=R g1=N 4. Qd5 h1=Q *"
# A position the engine, playing both sides, wins by mate in every program.
ENGINE_GAME_FEN = "r3k3/pp6/8/8/8/8/PP6/R3K2R w KQq -"
RESULT_LINE = re.compile(r"^(1-0|0-1|1/2-1/2) \{[^}]*\}$", re.M)


def console(name, script):
    """What a program printed for the script, after which "quit" ends it."""
    return run(name, script + "quit\n")[0]


def pgn_of(out):
    """The PGN the last "pgn" printed: from its first tag to the blank line
    after the movetext."""
    start = out.rindex('[Event "')
    return out[start:out.index("\n\n", out.index("\n\n", start) + 2) + 2]


def final_fen(out):
    """What the last command printed (the input ends with "fen")."""
    return out.split(PROMPT)[-2].strip()


class Pgn(unittest.TestCase):
    def test_typed_game_reads_back_with_the_same_moves(self):
        for name in ORTHODOX:
            out = console(name, " ".join(OPENING) + "\npgn\n")
            tags, moves, result, _ = pgn_reader.read_game(pgn_of(out))
            self.assertEqual(moves, OPENING, name)
            self.assertEqual(result, "*")
            self.assertNotIn("SetUp", tags)
            self.assertEqual(" ".join(pgn_of(out).split("\n\n")[1].split()), OPENING_SAN)

    def test_set_up_game_with_every_promotion(self):
        for name in ORTHODOX:
            # The console reads an under-promotion letter in upper case.
            typed = [move[:4] + move[4:].upper() for move in PROMOTIONS]
            out = console(name, f"sb {PROMOTIONS_FEN}\n" + " ".join(typed) + "\npgn\n")
            text = pgn_of(out)
            tags, moves, result, _ = pgn_reader.read_game(text)
            self.assertEqual(moves, PROMOTIONS, name)
            self.assertEqual((tags["SetUp"], tags["FEN"]), ("1", PROMOTIONS_FEN + " 0 1"))
            self.assertTrue(text.endswith("\n\n" + PROMOTIONS_SAN + "\n\n"), text)

    def test_san_typed_at_the_console_replays_the_game(self):
        for name in ORTHODOX:
            out = console(name, " ".join(OPENING) + "\npgn\nfen\n")
            sans = [t for t in re.findall(r"\S+", pgn_of(out).split("\n\n")[1])
                    if not t[0].isdigit() and t != "*"]
            replayed = console(name, "\n".join(sans) + "\nfen\n")
            self.assertNotIn("Illegal move.", replayed)
            self.assertEqual(final_fen(replayed), final_fen(out), name)

    def test_finished_engine_game_written_to_a_file(self):
        for name in PROGRAMS:
            with tempfile.TemporaryDirectory() as directory:
                path = os.path.join(directory, "game.pgn")
                out = console(name, f"sb {ENGINE_GAME_FEN}\nsd 3\n" + "on\n" * 120 +
                              f"pgn {path}\n")
                self.assertIn(f"Game written to {path}\n", out)
                with open(path) as f:
                    tags, moves, result, _ = pgn_reader.read_game(f.read())
            played = re.findall(r"Computer's move: (\S+)", out)
            announced = RESULT_LINE.findall(out)
            self.assertEqual(moves, played, name)
            self.assertEqual(announced, ["1-0"], name)
            self.assertEqual(result, "1-0")
            variant = "knightmate" if name == "tarn_knightmate" else None
            self.assertEqual(tags.get("Variant"), variant)

    def test_unwritable_file_is_reported_and_changes_nothing(self):
        for name in PROGRAMS:
            out = console(name, "e2e4\nfen\npgn /nonexistent-dir/game.pgn\npgn /dev/full\nfen\n")
            replies = out.split(PROMPT)[2:]
            self.assertEqual(replies[1], "Cannot write /nonexistent-dir/game.pgn: "
                                         "No such file or directory\n")
            self.assertEqual(replies[2], "Cannot write /dev/full: No space left on device\n")
            self.assertEqual(replies[3], replies[0])
            self.assertFalse(os.path.exists("/nonexistent-dir"))


class San(unittest.TestCase):
    def test_console_moves_in_san_and_refusals(self):
        for name in ORTHODOX:
            out = console(name, "f3 e5 g4?? Qh4# fen\n")
            self.assertEqual(out.split(PROMPT)[4:6], ["0-1 {Black mates}\n",
                             "rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3\n"])
        # K is the royal piece that jumps like a knight, N the commoner.
        out = console("tarn_knightmate", "Kf3 Nf3 O-O d5 Kd4 fen\n")
        replies = out.split(PROMPT)[1:]
        fen = "rnbqkbnr/ppp1pppp/8/3p4/3K4/8/PPPPPPPP/RNBQ1BNR b kq - 1 2\n"
        self.assertEqual(replies[:6], ["", "Illegal move.\n", "Illegal move.\n", "", "", fen])
        for name in PROGRAMS:
            out = console(name, "sb 4k3/8/8/8/8/8/8/R4RK1 w - -\nRd1 Rad1 fen\n")
            self.assertEqual(out.split(PROMPT)[2:5],
                             ["Illegal move.\n", "", "4k3/8/8/8/8/8/8/3R1RK1 b - - 1 1\n"])


if __name__ == "__main__":
    main()
