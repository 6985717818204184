"""The "eval" and "pawns" reports of all three programs, compared verbatim."""
import unittest

import tarn_e2e

RULE = "-" * 42

START_REPORT = {
    "tarn": f"""{RULE}
Total score: 5

RAW DATA
white king location: e1  black king location: e8
no. of white pawns  : 8 no. of black pawns  : 8
no. of white bishops: 2 no. of black bishops: 2

Piece material: white  3350  black:  3350
Pawn material : white   800  black:   800
Piece/square  : white  -165  black:  -165

PAWN STRUCTURE
white  -20  black:  -20  total:    0

MOBILITY
white:  -20  black:  -20  total    0

MATERIAL ADJUSTEMENT
white:   56  black:   56  total    0

KING SAFETY
Tropism to enemy: white    29  black:    29
Pawn shield     : white     0  black:    0
Full result     : white   -30  black:   -30  total:    0
{RULE}
""",
    "tarn_knightmate": f"""{RULE}
Total score: 5

RAW DATA
white king location: e1  black king location: e8
no. of white pawns  : 8 no. of black pawns  : 8
no. of white bishops: 2 no. of black bishops: 2
no. of white rooks  : 2 no. of black rooks  : 2
no. of white knights  : 2 no. of black knights  : 2

Piece material: white  3275  black:  3275
Pawn material : white   800  black:   800
Piece/square  : white  -175  black:  -175

PAWN STRUCTURE
white  -20  black:  -20  total:    0

MOBILITY
white:  -32  black:  -32  total    0

MATERIAL ADJUSTEMENT
white:    2  black:    2  total    0

KING SAFETY
Tropism to enemy: white    32  black:    32
Pawn shield     : white     0  black:    0
Full result     : white   -32  black:   -32  total:    0
{RULE}
""",
    "tarn_lean": f"""{RULE}
Total score: 5

FACTORS READ FROM BOARD CLASS
white king location: e1  black king location: e8

Piece material: white  3245  black:  3245
Pawn material : white   800  black:   800
Piece/square  : white  -165  black:  -165

PAWN STRUCTURE
white    0  black:    0  total:    0

MOBILITY
white:  -20  black:  -20  total    0

KING SAFETY
Tropism to enemy: white    29  black:    29
Pawn shield     : white     0  black:    0
Full result     : white   -29  black:   -29  total:    0
{RULE}
""",
}

# King and bishop against a bare king: the drawish-material rule returns 0
# before mobility and the material adjustments, and neither side has the
# piece material for a king-safety section.
KB_FEN = "4k3/8/8/8/8/8/8/4KB2 w - - 0 1"
KB_COUNTS = """no. of white pawns  : 0 no. of black pawns  : 0
no. of white bishops: 1 no. of black bishops: 0
"""
KB_KNIGHTMATE_COUNTS = """no. of white rooks  : 0 no. of black rooks  : 0
no. of white knights  : 0 no. of black knights  : 0
"""
KB_TAIL = """PAWN STRUCTURE
white    0  black:    0  total:    0

MOBILITY
white:    0  black:    0  total    0

"""
KB_ADJUST = """MATERIAL ADJUSTEMENT
white:    0  black:    0  total    0

"""


def kb_report(name):
    bishop = 330 if name == "tarn_lean" else 345
    material = f"""Piece material: white   {bishop}  black:     0
Pawn material : white     0  black:     0
Piece/square  : white   -20  black:     0

"""
    head = f"{RULE}\nTotal score: 0\n\n"
    kings = "white king location: e1  black king location: e8\n"
    if name == "tarn_lean":
        return head + "FACTORS READ FROM BOARD CLASS\n" + kings + "\n" + material + KB_TAIL + RULE + "\n"
    counts = KB_COUNTS + (KB_KNIGHTMATE_COUNTS if name == "tarn_knightmate" else "")
    return head + "RAW DATA\n" + kings + counts + "\n" + material + KB_TAIL + KB_ADJUST + RULE + "\n"


START_PAWNS = """
8  00 00 00 00 00 00 00 00
7  00 00 00 00 00 00 00 00
6  01 02 02 02 02 02 02 01
5  00 00 00 00 00 00 00 00
4  00 00 00 00 00 00 00 00
3  10 20 20 20 20 20 20 10
2  00 00 00 00 00 00 00 00
1  00 00 00 00 00 00 00 00

   a  b  c  d  e  f  g  h 

"""



def command_outputs(name, commands):
    """Output of each command, cut at the prompts that surround it."""
    out, rc = tarn_e2e.run(name, "".join(c + "\n" for c in commands) + "quit\n")
    assert rc == 0, rc
    return out.split(tarn_e2e.PROMPT)[1:1 + len(commands)]


class EvalReports(unittest.TestCase):
    def test_start_position_report(self):
        for name in tarn_e2e.PROGRAMS:
            with self.subTest(program=name):
                [report] = command_outputs(name, ["eval"])
                self.assertEqual(report, START_REPORT[name])

    def test_king_and_bishop_report(self):
        for name in tarn_e2e.PROGRAMS:
            with self.subTest(program=name):
                echo, report = command_outputs(name, ["sb " + KB_FEN, "eval"])
                self.assertEqual(echo, KB_FEN + "\n")
                self.assertEqual(report, kb_report(name))

    def test_start_position_pawn_attacks(self):
        for name in tarn_e2e.PROGRAMS:
            with self.subTest(program=name):
                [shown] = command_outputs(name, ["pawns"])
                self.assertEqual(shown, START_PAWNS)

    def test_report_follows_the_game(self):
        # After 1. e4 white's unmoved-centre penalty is gone (not in lean,
        # which keeps it out of the pawn-structure line).
        expected = {"tarn": "white    0  black:  -20  total:   20",
                    "tarn_knightmate": "white    0  black:  -20  total:   20",
                    "tarn_lean": "white    0  black:    0  total:    0"}
        for name in tarn_e2e.PROGRAMS:
            with self.subTest(program=name):
                _, report = command_outputs(name, ["e2e4", "eval"])
                lines = report.split("\n")
                self.assertEqual(lines[lines.index("PAWN STRUCTURE") + 1], expected[name])


if __name__ == "__main__":
    tarn_e2e.main()
