"""The book generator: algebraic notation resolved into book lines, lines it
cannot convert reported, and the shipped book.txt being its output."""
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import tarn_e2e  # noqa: E402

TABLES = [os.path.join(tarn_e2e.SOURCE_DIR, "tools", "openings", name + ".tsv")
          for name in "abcde"]


def make_book(tables, status=0):
    """Runs the generator, which must end with the status; returns (book
    text, stdout, stderr, exit status)."""
    directory = tempfile.mkdtemp(prefix="tarn-make-book-")
    output = os.path.join(directory, "book.txt")
    proc = tarn_e2e.run_tool([tarn_e2e.program("make_book"), output] + tables, status=status)
    text = None
    if os.path.exists(output):
        with open(output) as f:
            text = f.read()
    return text, proc.stdout, proc.stderr, proc.returncode


def table(*pgns):
    """A table file with a header and one line per move list."""
    directory = tempfile.mkdtemp(prefix="tarn-table-")
    path = os.path.join(directory, "t.tsv")
    with open(path, "w") as f:
        f.write("eco\tname\tpgn\n")
        for i, pgn in enumerate(pgns):
            f.write("X%02d\tLine %d\t%s\n" % (i, i, pgn))
    return path


class GeneratorTest(unittest.TestCase):
    def test_shipped_book_is_the_generated_one_with_every_line(self):
        text, out, err, rc = make_book(TABLES)
        lines = 0
        for path in TABLES:
            with open(path) as f:
                lines += len(f.read().splitlines()) - 1
        self.assertEqual(err, "")
        self.assertEqual(rc, 0)
        self.assertIn("%d of %d lines converted" % (lines, lines), out)
        with open(os.path.join(tarn_e2e.SOURCE_DIR, "book.txt")) as f:
            self.assertEqual(text, f.read())

    def test_algebraic_forms(self):
        cases = [
            ("1. e4 e5 2. Nf3 Nc6 3. Bb5", "e2e4 e7e5 g1f3 b8c6 f1b5 "),
            ("1.d4 d5 2.c4", "d2d4 d7d5 c2c4 "),                         # number joined
            ("1. e4 d5 2. exd5 Qxd5 3. Nc3", "e2e4 d7d5 e4d5 d8d5 b1c3 "),
            ("1. e4 e5 2. Nc3 Nc6 3. Nge2", "e2e4 e7e5 b1c3 b8c6 g1e2 "),
            ("1. e4 a6 2. e5 d5 3. exd6", "e2e4 a7a6 e4e5 d7d5 e5d6 "),  # en passant
            ("1. e4 e5 2. Nf3 Nc6 3. Bc4 Bc5 4. O-O Nf6",
             "e2e4 e7e5 g1f3 b8c6 f1c4 f8c5 e1g1 g8f6 "),
            ("1. d4 d5 2. Nc3 Nc6 3. Bf4 Bf5 4. Qd2 Qd7 5. O-O-O O-O-O",
             "d2d4 d7d5 b1c3 b8c6 c1f4 c8f5 d1d2 d8d7 e1c1 e8c8 "),
            ("1. e4 f5 2. Qh5+", "e2e4 f7f5 d1h5 "),
            ("1. f3 e5 2. g4 Qh4#", "f2f3 e7e5 g2g4 d8h4 "),
            ("1. e4 d5 2. exd5 c6 3. dxc6 Nf6 4. cxb7 Nbd7 5. bxa8=Q",
             "e2e4 d7d5 e4d5 c7c6 d5c6 g8f6 c6b7 b8d7 b7a8q "),
            ("1. Nf3 e6 2. Nd4 e5 3. Nb5 d6 4. N1c3", "g1f3 e7e6 f3d4 e6e5 d4b5 d7d6 b1c3 "),
            ("1. e4!? e5!! 2. Nf3?", "e2e4 e7e5 g1f3 "),              # annotations
        ]
        text, out, err, rc = make_book([table(*[pgn for pgn, _ in cases])])
        self.assertEqual((err, rc), ("", 0))
        self.assertEqual(text.splitlines(keepends=True), [line + "\n" for _, line in cases])

    def test_lines_that_cannot_be_converted_are_reported(self):
        cases = [
            ("1. e4 e5 2. Nc3 Nc6 3. Ne2", "move 5 \"Ne2\": ambiguous"),
            ("1. e5", "move 1 \"e5\": no such legal move"),
            ("1. Nf3 e6 2. Nd4 e5 3. Nb5 d6 4. Nbc3", "move 7 \"Nbc3\": ambiguous"),
            ("1. e4+", "marked + or # but gives none"),
            ("1. e4 f5 2. Qh5", "check not marked +"),
            ("1. f3 e5 2. g4 Qh4+", "mate not marked #"),
            ("1. e4 d5 2. d5", "no such legal move"),
            ("1. e4 d5 2. Nc3 e6 3. Nd5", "capture without x"),
            ("1. e4 e5 2. Nxf3", "x without capture"),
            ("1. e4 e5 2. xe5", "not a move in algebraic notation"),
            ("1. e4 d5 2. exd5 c6 3. dxc6 Nf6 4. cxb7 Nbd7 5. bxa8=N",
             "under-promotion cannot be written in a book line"),
            ("1. e4 d5 2. exd5 c6 3. dxc6 Nf6 4. cxb7 Nbd7 5. bxa8", "no such legal move"),
            ("1. Zz9", "not a move in algebraic notation"),
            ("", "no moves"),
        ]
        path = table(*[pgn for pgn, _ in cases] + ["1. e4"])
        text, out, err, rc = make_book([path], status=1)
        self.assertEqual(text, "e2e4 \n")
        self.assertIn("1 of %d lines converted" % (len(cases) + 1), out)
        reports = err.splitlines()
        self.assertEqual(len(reports), len(cases), err)
        for number, ((pgn, reason), report) in enumerate(zip(cases, reports), start=2):
            with self.subTest(pgn=pgn):
                self.assertTrue(report.startswith("%s:%d: not converted: " % (path, number)),
                                report)
                self.assertIn(reason, report)

    def test_table_without_moves_column_is_refused(self):
        directory = tempfile.mkdtemp(prefix="tarn-table-")
        path = os.path.join(directory, "bad.tsv")
        with open(path, "w") as f:
            f.write("eco\tname\tmoves\nA00\tx\t1. e4\n")
        _, _, err, rc = make_book([path, os.path.join(directory, "absent.tsv")], status=2)
        self.assertIn('no column "pgn"', err)
        self.assertIn("absent.tsv: cannot read", err)


if __name__ == "__main__":
    tarn_e2e.main()
