"""The opening book as the programs use it: "book.txt" in the working
directory, the message when it is missing, and book moves played at once."""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import tarn_e2e  # noqa: E402

BANNER_END = '"help" displays a list of commands.\n\n'
ENGINE_MOVE = re.compile(r"Computer's move: (\S+)\n")


class BookTest(unittest.TestCase):
    def engine_move(self, output):
        """The engine's first move, and the text printed between the prompt
        that took "on" and the move (thinking output, if any)."""
        self.assertNotIn("(no legal moves)", output)  # a book move is there to play
        prompt = output.index(tarn_e2e.PROMPT) + len(tarn_e2e.PROMPT)
        match = ENGINE_MOVE.search(output, prompt)
        self.assertIsNotNone(match, output)
        return match.group(1), output[prompt:match.start()]

    def test_missing_book_is_announced_after_the_banner(self):
        for name in tarn_e2e.PROGRAMS:
            with self.subTest(program=name):
                out, rc = tarn_e2e.run(name, "quit\n")
                self.assertEqual(rc, 0)
                self.assertTrue(out.endswith(BANNER_END + "Opening book missing.\n" + tarn_e2e.PROMPT), out)
                out, rc = tarn_e2e.run(name, "quit\n", cwd=tarn_e2e.book_folder("e2e4 \n"))
                self.assertTrue(out.endswith(BANNER_END + tarn_e2e.PROMPT), out)

    def test_shipped_book_answers_the_first_move_at_once(self):
        first_moves = tarn_e2e.shipped_book_first_moves()
        out, rc = tarn_e2e.run("tarn", "on\nquit\n", cwd=tarn_e2e.book_folder())
        self.assertEqual(rc, 0)
        self.assertNotIn("Opening book missing.", out)
        move, thinking = self.engine_move(out)
        self.assertIn(move, first_moves)
        self.assertEqual(thinking, "")

    def test_every_program_plays_from_a_book_in_its_working_directory(self):
        directory = tarn_e2e.book_folder("e2e4 e7e5 g1f3 \n")
        for name in tarn_e2e.PROGRAMS:
            with self.subTest(program=name):
                out, rc = tarn_e2e.run(name, "on\nquit\n", cwd=directory)
                self.assertEqual(rc, 0)
                self.assertEqual(self.engine_move(out), ("e2e4", ""))

    def test_book_answers_a_set_up_position_and_the_reply(self):
        directory = tarn_e2e.book_folder("d2d4 \ne2e4 e7e5 e1d2 \n")
        script = "sb 4k3/4p3/8/8/8/8/4P3/4K3 w - -\non\ne7e5\nquit\n"
        out, rc = tarn_e2e.run("tarn", script, cwd=directory)
        self.assertEqual(rc, 0)
        self.assertNotIn("(no legal moves)", out)
        moves = ENGINE_MOVE.findall(out)
        self.assertEqual(moves, ["e2e4", "e1d2"], out)
        self.assertNotIn("nodes", out)


class BookBesideTheProgram(unittest.TestCase):
    """A program started elsewhere, as a GUI starts it, finds the book that
    came with it: beside it, or in the data directory of its installation."""

    engine_move = BookTest.engine_move

    def play_first_move(self, executable, cwd):
        proc = tarn_e2e.run_tool([executable], input="on\nquit\n", cwd=cwd, timeout=120)
        self.assertNotIn("Opening book missing.", proc.stdout)
        return self.engine_move(proc.stdout)

    def test_book_beside_the_program(self):
        directory = tarn_e2e.book_folder("d2d4 d7d5 \n")
        for name in tarn_e2e.PROGRAMS:
            with self.subTest(program=name):
                copy = os.path.join(directory, name)
                shutil.copy(tarn_e2e.program(name), copy)
                self.assertEqual(self.play_first_move(copy, tempfile.mkdtemp()), ("d2d4", ""))
        # The working directory's book still comes first.
        copy = os.path.join(directory, "tarn")
        self.assertEqual(self.play_first_move(copy, tarn_e2e.book_folder("c2c4 \n")), ("c2c4", ""))

    def test_installed_programs_find_the_installed_book(self):
        prefix = tempfile.mkdtemp(prefix="tarn-install-")
        subprocess.run(["cmake", "--install", tarn_e2e.BUILD_DIR, "--prefix", prefix],
                       check=True, capture_output=True, timeout=300)
        self.assertTrue(os.path.isfile(os.path.join(prefix, "share", "tarn", "book.txt")))
        first_moves = tarn_e2e.shipped_book_first_moves()
        for name in tarn_e2e.PROGRAMS:
            with self.subTest(program=name):
                installed = os.path.join(prefix, "bin", name)
                move, thinking = self.play_first_move(installed, tempfile.mkdtemp())
                if name != "tarn_knightmate":  # the shipped lines are orthodox
                    self.assertIn(move, first_moves)
                    self.assertEqual(thinking, "")


if __name__ == "__main__":
    tarn_e2e.main()
