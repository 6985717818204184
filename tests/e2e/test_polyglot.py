"""Polyglot opening books (".bin"): the reader checked against Debian's
gnuchess-book and the polyglot program's own book tools, damaged files,
console, UCI and XBoard sessions that choose a book, and make_book's
Polyglot output."""
import os
import random
import re
import struct
import subprocess
import tempfile
import unittest

import tarn_e2e
from tarn_e2e import PROMPT, run

GNUCHESS_BOOK = "/usr/share/games/gnuchess/book.bin"
GAMES = os.path.join(tarn_e2e.SOURCE_DIR, "tests", "data", "polyglot_games.pgn")
SET_UP_GAME = os.path.join(tarn_e2e.SOURCE_DIR, "tests", "data", "polyglot_set_up_game.pgn")
ORTHODOX = ("tarn", "tarn_lean")
# Keys published with the format, and the moves that lead to them.
PUBLISHED = [("", 0x463b96181691fc9c), ("e2e4", 0x823c9b50fd114196),
             ("e2e4 d7d5", 0x0756b94461c50fb0), ("e2e4 d7d5 e4e5", 0x662fafb965db29d4),
             ("e2e4 d7d5 e4e5 f7f5", 0x22a48b5a8e47ff78)]
LISTED = re.compile(r"^(\S+)\s+(\S+)\s+(\d+)\s+([\d.]+)%$")


def gnuchess_book():
    if not os.path.exists(GNUCHESS_BOOK):
        raise AssertionError(f"{GNUCHESS_BOOK} is missing: apt-get install gnuchess-book")
    return GNUCHESS_BOOK


def read_entries(path):
    """The book's entries as (key, move code, weight) tuples, read here from
    the format's description alone."""
    with open(path, "rb") as f:
        data = f.read()
    return [struct.unpack(">QHHI", data[i:i + 16])[:3] for i in range(0, len(data), 16)]


def code_text(code):
    """A move code as coordinate text, castling as the king's move."""
    square = lambda c: "abcdefgh"[c & 7] + str((c >> 3 & 7) + 1)
    text = square(code >> 6) + square(code)
    text = {"e1h1": "e1g1", "e1a1": "e1c1", "e8h8": "e8g8", "e8a8": "e8c8"}.get(text, text)
    return text + " nbrq"[code >> 12].strip()


def listings(output):
    """The console's answers: one list of (move, SAN, weight, percent) per
    "book" command that listed moves, or None where it listed none."""
    found = []
    for answer in output.split(PROMPT)[1:]:
        lines = answer.strip().splitlines()
        if lines and lines[0].startswith("Book moves ("):
            found.append([(m[1], m[2], int(m[3]), float(m[4]))
                          for m in (LISTED.match(l) for l in lines[1:]) if m])
        elif lines and lines[0].startswith("No book moves"):
            found.append(None)
    return found


def make_polyglot(*arguments, status=0):
    """make_book's Polyglot book of the games file (the last argument); it
    must end with the status. Returns the book's path and the run."""
    directory = tempfile.mkdtemp(prefix="tarn-polyglot-")
    output = os.path.join(directory, "made.bin")
    proc = tarn_e2e.run_tool([tarn_e2e.program("make_book"), "--polyglot", *arguments[:-1], output,
                              arguments[-1]], status=status)
    return output, proc


def one_move_book(move_san):
    """A book holding one move of the start position, made from a game."""
    directory = tempfile.mkdtemp(prefix="tarn-polyglot-")
    pgn = os.path.join(directory, "one move.pgn")
    with open(pgn, "w") as f:
        f.write(f'[Event "x"]\n\n1. {move_san} *\n')
    path, proc = make_polyglot("--plies", "1", pgn)
    assert proc.returncode == 0, proc.stderr
    # A name with a blank, as GUIs may send.
    named = os.path.join(directory, "one move.bin")
    os.rename(path, named)
    return named


class AgainstTheGnuchessBook(unittest.TestCase):
    def test_published_positions_list_the_raw_entries(self):
        book = gnuchess_book()
        entries = read_entries(book)
        for name in ORTHODOX:
            script = f"book {book}\n"
            for moves, _ in PUBLISHED:
                script += "new\n" + "".join(m + "\n" for m in moves.split()) + "book\n"
            got = listings(run(name, script + "quit\n")[0])
            self.assertEqual(len(got), len(PUBLISHED))
            for (moves, key), listed in zip(PUBLISHED, got):
                with self.subTest(program=name, moves=moves):
                    # The book has the first three; the others list nothing.
                    raw = [(code_text(m), w) for k, m, w in entries if k == key]
                    self.assertEqual(bool(raw), moves.count(" ") < 2)
                    self.assertEqual([(m, w) for m, _, w, _ in listed or []], raw)

    def dump_lines(self, color, count):
        """A spread of the lines that polyglot's dump-book prints for the
        colour: lists of (SAN, percent or None), up to a transposition."""
        polyglot = tarn_e2e.require_tool("polyglot")
        out = os.path.join(tempfile.mkdtemp(prefix="tarn-dump-"), "dump.txt")
        subprocess.run([polyglot, "dump-book", "-bin", gnuchess_book(), "-color", color,
                        "-out", out], capture_output=True, timeout=300, check=True)
        with open(out) as f:
            lines = [l for l in f.read().splitlines() if re.match(r"^\d+: ", l)]
        chosen = lines[::max(1, len(lines) // count)]
        parsed = []
        for line in chosen:
            moves = []
            for token in line.split(":", 1)[1].split("{trans")[0].split():
                if re.match(r"^\d+\.$", token):
                    continue
                m = re.match(r"^([^{]+)(?:\{(\d+)%\})?$", token)
                moves.append((m[1], int(m[2]) if m[2] else None))
            parsed.append(moves)
        return parsed

    def test_lines_of_polyglots_dump_have_the_same_moves_and_shares(self):
        book = gnuchess_book()
        for color in ("white", "black"):
            lines = self.dump_lines(color, 40)
            self.assertGreater(len(lines), 30)
            script = f"book {book}\n"
            expected = []
            for moves in lines:
                script += "new\n"
                for san, percent in moves:
                    if percent is not None:
                        script += "book\n"
                        expected.append((san, percent))
                    script += san + "\n"
            got = listings(run("tarn", script + "quit\n", timeout=600)[0])
            self.assertEqual(len(got), len(expected))
            for (san, percent), listed in zip(expected, got):
                with self.subTest(color=color, move=san):
                    shares = {s: share for _, s, _, share in listed or []}
                    self.assertIn(san, shares)
                    self.assertAlmostEqual(shares[san], percent, delta=1.0)


class DamagedFiles(unittest.TestCase):
    def damaged(self, change):
        with open(gnuchess_book(), "rb") as f:
            data = bytearray(f.read())
        data = change(data)
        path = os.path.join(tempfile.mkdtemp(prefix="tarn-damaged-"), "damaged.bin")
        with open(path, "wb") as f:
            f.write(data)
        return path

    def test_bad_files_get_one_line_and_the_engine_plays_on(self):
        def swap_first_entries(data):
            return data[16:32] + data[:16] + data[32:]
        cases = [
            (self.damaged(lambda d: d[:-5]), r"^Polyglot book truncated: .*damaged\.bin \(\d+ bytes,"),
            (self.damaged(swap_first_entries), r"^Polyglot book malformed: .*\(entry 2 is out of key order\)$"),
            (self.damaged(lambda d: d[:0]), r"^Polyglot book empty: "),
            ("/nonexistent/book.bin", r"^Opening book missing: /nonexistent/book\.bin$"),
            (tempfile.mkdtemp(suffix=".bin"), r"^Opening book unreadable: .*\(not a regular file\)$"),
        ]
        for name in ORTHODOX:
            for path, message in cases:
                with self.subTest(program=name, message=message):
                    out, rc = run(name, f"book {path}\nbook\nsd 2\ngo\nquit\n")
                    self.assertEqual(rc, 0)
                    answers = out.split(PROMPT)
                    self.assertRegex(answers[1].strip(), message)
                    self.assertEqual(answers[2].strip(), "No opening book.")
                    self.assertIn("Computer's move: ", out)

    def test_garbled_moves_give_only_legal_book_moves(self):
        rng = random.Random(7)

        def garble(data):
            # Two entries in three get a random move; the third keeps its own.
            for at in range(8, len(data), 16):
                if at // 16 % 3:
                    data[at:at + 2] = rng.getrandbits(16).to_bytes(2, "big")
            return data
        path = self.damaged(garble)
        moves = "e2e4 c7c5 g1f3 d7d6 d2d4 c5d4 f3d4 g8f6 b1c3 a7a6".split()
        # Each position of a well-known line, with whatever the book offers,
        # then the engine's move from the start position.
        script = f"book {path}\n" + "".join(f"book\n{m}\n" for m in moves)
        out, _ = run("tarn", script + "new\nsd 1\non\nquit\n")
        self.assertNotIn("Illegal move.", out)
        offered = listings(out)
        self.assertEqual(len(offered), len(moves))
        self.assertTrue([listed for listed in offered if listed], "the book offers no move at all")
        referee = tarn_e2e.stockfish()
        for ply, listed in enumerate(offered):
            legal = referee.legal_moves("position startpos moves " + " ".join(moves[:ply]))
            for move, _, _, _ in listed or []:
                self.assertIn(move, legal, moves[:ply])
        self.assertIn(re.search(r"Computer's move: (\S+)", out).group(1),
                      referee.legal_moves("position startpos"))
        referee.finish()


class Sessions(unittest.TestCase):
    def test_console_chooses_and_plays_from_a_polyglot_book(self):
        book = one_move_book("a3")
        for name in ORTHODOX:
            out, rc = run(name, f"book  {book} \nbook\nsd 3\non\nquit\n")
            self.assertEqual(rc, 0)
            answers = [a.strip() for a in out.split(PROMPT)]
            self.assertEqual(answers[1], f"Opening book: {book}")
            self.assertEqual(answers[2].splitlines(),
                             [f"Book moves ({book}):", "a2a3   a3            1 100.0%"])
            self.assertIn("Computer's move: a2a3", out)

    def test_console_book_command_takes_a_text_book_too(self):
        directory = tempfile.mkdtemp(prefix="tarn-text-book-")
        path = os.path.join(directory, "lines.txt")
        with open(path, "w") as f:
            f.write("d2d4 d7d5 \nd2d4 g8f6 \ne2e4 \n")
        out, _ = run("tarn", f"book {path}\nbook\non\nquit\n")
        self.assertIn("d2d4   d4            2  66.7%\ne2e4   e4            1  33.3%", out)
        self.assertRegex(out, r"Computer's move: (d2d4|e2e4)\n")

    def test_knightmate_program_refuses_polyglot_books(self):
        out, _ = run("tarn_knightmate", f"book {gnuchess_book()}\nbook\nquit\n")
        answers = [a.strip() for a in out.split(PROMPT)]
        self.assertEqual(answers[1], f"No Polyglot book for this variant: {GNUCHESS_BOOK}")
        self.assertEqual(answers[2], "No opening book.")

    def test_uci_book_file_option(self):
        book = one_move_book("h3")
        for name in ORTHODOX:
            with self.subTest(program=name):
                engine = tarn_e2e.Uci(name)
                self.addCleanup(engine.close)
                self.assertIn("option name BookFile type string default <empty>", engine.identification)
                self.assertEqual(engine.go(f"setoption name BookFile value {book}", "position startpos",
                                           "go depth 4"), ["bestmove h2h3"])
                # OwnBook false searches; a bad file is told, and the engine plays on.
                lines = engine.go("setoption name OwnBook value false", "go depth 2")
                self.assertTrue(lines[0].startswith("info depth"), lines)
                lines = engine.go("setoption name OwnBook value true",
                                  "setoption name BookFile value /nonexistent/x.bin", "go depth 2")
                self.assertEqual(lines[0], "info string Opening book missing: /nonexistent/x.bin")
                self.assertTrue(lines[1].startswith("info depth"), lines)
                # The empty value is the text book again.
                self.assertEqual(engine.sync("setoption name BookFile value"),
                                 ["info string Opening book missing."])
                engine.finish()

    def test_xboard_book_file_option(self):
        book = one_move_book("Nc3")
        for name in ORTHODOX:
            with self.subTest(program=name):
                x = tarn_e2e.Xboard2(name)
                self.addCleanup(x.close)
                self.assertIn('option="BookFile -file "', x.features)
                self.assertEqual(x.exchange("new", f"option BookFile={book}", "sd 3", "go"),
                                 ["move b1c3"])
                self.assertEqual(x.exchange("option BookFile=/nonexistent/x.bin"),
                                 ["tellusererror Opening book missing: /nonexistent/x.bin"])


class MakeBook(unittest.TestCase):
    def test_same_entries_as_polyglots_own_book_maker(self):
        polyglot = tarn_e2e.require_tool("polyglot")
        ours, proc = make_polyglot("--plies", "40", GAMES)
        self.assertEqual(proc.returncode, 0, proc.stderr)
        self.assertIn("from 7 games", proc.stdout)
        theirs = os.path.join(os.path.dirname(ours), "theirs.bin")
        # Every game is drawn: polyglot's weight is then the number of games.
        subprocess.run([polyglot, "make-book", "-pgn", GAMES, "-bin", theirs, "-min-game", "1",
                        "-max-ply", "40"], capture_output=True, timeout=300, check=True)
        mine = read_entries(ours)
        self.assertEqual(mine, sorted(mine, key=lambda e: e[0]))
        self.assertEqual(sorted(mine), sorted(read_entries(theirs)))
        # Transposed move orders add up; castling, en passant and the
        # under-promotion are in.
        moves = {code_text(m) for _, m, _ in mine}
        self.assertTrue({"e1g1", "e8c8", "e8g8", "e5f6", "d4e3", "h7g8n"} <= moves, moves)
        self.assertIn(2, {w for _, _, w in mine})

    def test_book_is_read_back_from_a_set_up_position(self):
        book, proc = make_polyglot(SET_UP_GAME)
        self.assertEqual(proc.returncode, 0, proc.stderr)
        out, _ = run("tarn", f"book {book}\nsb 8/P6k/8/8/8/8/6p1/K7 w - - 0 1\nbook\na7a8Q\nbook\nquit\n")
        got = listings(out)
        self.assertEqual([[(m, w) for m, _, w, _ in l] for l in got],
                         [[("a7a8q", 1)], [("g2g1n", 1)]])

    def test_unreadable_moves_are_reported(self):
        directory = tempfile.mkdtemp(prefix="tarn-polyglot-")
        pgn = os.path.join(directory, "bad.pgn")
        with open(pgn, "w") as f:
            f.write("1. e4 e5 2. Ke3 Nc6 *\n\n1. d4 *\n")
        book, proc = make_polyglot(pgn, status=1)
        self.assertIn('game 1: move "Ke3" cannot be played', proc.stderr)
        self.assertEqual(sorted(code_text(m) for _, m, _ in read_entries(book)),
                         ["d2d4", "e2e4", "e7e5"])


if __name__ == "__main__":
    tarn_e2e.main()
