"""The engine's moves at the console: the thinking table, statistics, mates,
positions without a move, small time budgets and pinned node counts."""
import re
import unittest
from tarn_e2e import PROGRAMS, PROMPT, main, run

MOVE = r"[a-h][1-8][a-h][1-8][nbrq]?"
HEADER = {
    "tarn": "ply      nodes    time score  pv\n---------------------------------------\n",
    "tarn_knightmate": "ply      nodes    time score  pv\n---------------------------------------\n",
    "tarn_lean": "ply      nodes  score  pv\n",
}
# Prefix, depth, nodes, [time,] score, then each move after a blank.
ROW = {
    "tarn": re.compile(r"([ *])([ \d]\d)  ([ \d]{8}\d)  [ \d]{5}\d ([ \d-]{4,}\d) ((?: %s)*)" % MOVE),
    "tarn_lean": re.compile(r"([ *])([ \d]\d)  ([ \d]{8}\d)  ([ \d-]{4,}\d) ((?: %s)*)" % MOVE),
}
ROW["tarn_knightmate"] = ROW["tarn"]


class Row:
    def __init__(self, match):
        self.prefix, depth, nodes, score, moves = match.groups()
        self.depth, self.nodes, self.score = int(depth), int(nodes), int(score)
        self.moves = moves.split()


def console(name, script):
    """Runs a program, then "quit"; returns its output after the banner,
    split at the prompts."""
    out, _ = run(name, script + "quit\n")
    return out.split(PROMPT)[1:]


def thinking(name, text):
    """The rows of the thinking table in one reply, and the lines that are no rows."""
    rows, other = [], []
    for line in text.splitlines():
        m = ROW[name].fullmatch(line)
        if m:
            rows.append(Row(m))
        else:
            other.append(line)
    return rows, other


def stats_block(name, numbers):
    """The "stats" report laid out with the given numbers, in the order it
    prints them (the lean program has no hopeless count and no hash lines)."""
    lean = name == "tarn_lean"
    labels = ["Total nodes : ", "Quiesc nodes: ", "Quiesc ratio: ", "Hopeless quiesc nodes: ",
              "Delta cutoffs: ", "", "Total evals : ", "Lazy evals  : ", "Lazy eval ratio: ", "",
              "Null move tries : ", "Null move cuts  : ", "Success percentage: "]
    if not lean:
        labels += ["", "Hash tries : ", "Hash cuts  : ", "Success percentage: "]
    values = iter(numbers)
    lines = []
    for label in labels:
        if not label:
            lines.append("")
        elif lean and label.startswith("Hopeless"):
            lines.append(label)
        else:
            lines.append(f"{label}{next(values)}")
    rule = "-" * 42 + "\n"
    return rule + "\n".join(lines) + "\n" + rule


# The "stats" report after "sd 4" and "on" in the start position of a fresh
# process, pinned: nodes, quiescence nodes and their share in percent,
# hopeless quiescence nodes, delta cutoffs, evaluations, lazy ones and
# their share, null-move tries, cuts and share, hash tries, cuts and share.
STATS_AFTER_DEPTH_4 = {
    "tarn": [2202, 1712, 77, 0, 33, 2127, 443, 20, 12, 6, 46, 18, 18, 94],
    "tarn_knightmate": [1897, 1448, 76, 0, 35, 1466, 392, 26, 14, 4, 26, 15, 15, 93],
    "tarn_lean": [2324, 1830, 78, 11, 1850, 316, 17, 12, 6, 46],
}


MATE_IN_TWO = "k7/8/2K5/8/8/8/8/7R w - -"
KNIGHTMATE_MATE_IN_ONE = "k7/2p5/1p6/8/8/6K1/8/7R w - -"
MATED = {"tarn": "k7/1Q6/1K6/8/8/8/8/8 b - -", "tarn_lean": "k7/1Q6/1K6/8/8/8/8/8 b - -",
         "tarn_knightmate": "k7/2p5/1pP5/1P6/8/8/8/R5K1 b - -"}
STALEMATE = {"tarn": "k7/8/1Q6/8/8/8/8/7K b - -", "tarn_lean": "k7/8/1Q6/8/8/8/8/7K b - -",
             "tarn_knightmate": "k7/2p5/1pP5/1P6/8/8/8/6K1 b - -"}


class EngineMoves(unittest.TestCase):
    def test_on_plays_then_answers_each_reply(self):
        for name in PROGRAMS:
            replies = console(name, "sd 3\non\na7a6\nfen\n")
            self.assertEqual(len(replies), 5, name)
            for reply in replies[1:3]:
                self.assertTrue(reply.startswith(HEADER[name]), reply)
                self.assertRegex(reply, r"\nComputer's move: %s\n$" % MOVE)
            # Black to move after White's second move: the engine waits.
            self.assertRegex(replies[3], r"^\S+ b [KQkq-]+ \S+ \d+ 2\n$")

    def test_thinking_table(self):
        for name in PROGRAMS:
            reply = console(name, "sd 6\non\n")[1]
            self.assertTrue(reply.startswith(HEADER[name]), name)
            rows, other = thinking(name, reply[len(HEADER[name]):])
            self.assertEqual(other, [f"Computer's move: {rows[-1].moves[0]}"], name)
            finished = [r for r in rows if r.prefix == " "]
            self.assertEqual([r.depth for r in finished], [1, 2, 3, 4, 5, 6], name)
            improvements = [r for r in rows if r.prefix == "*"]
            self.assertGreaterEqual(len(improvements), 1, name)
            # Only deep iterations print their new best moves, before their row.
            self.assertEqual(rows[-len(improvements) - 1:-1], improvements, name)
            self.assertTrue(all(r.depth == 6 for r in improvements), name)
            last = improvements[-1]
            self.assertEqual((last.score, last.moves), (rows[-1].score, rows[-1].moves), name)
            self.assertEqual([r.nodes for r in rows], sorted(r.nodes for r in rows), name)

    def test_stats(self):
        for name in PROGRAMS:
            replies = console(name, "stats\nsd 4\non\nstats\n")
            zeros = [0] * len(STATS_AFTER_DEPTH_4[name])
            self.assertEqual(replies[0], stats_block(name, zeros), name)
            rows, _ = thinking(name, replies[2])
            self.assertEqual(rows[-1].nodes, STATS_AFTER_DEPTH_4[name][0], name)
            self.assertEqual(replies[3], stats_block(name, STATS_AFTER_DEPTH_4[name]), name)

    def test_mate_is_found_and_played(self):
        for name in PROGRAMS:
            fen, depth, score = MATE_IN_TWO, 4, 9997
            if name == "tarn_knightmate":
                fen, depth, score = KNIGHTMATE_MATE_IN_ONE, 2, 9999
            replies = console(name, f"sb {fen}\nsd 10\non\n")
            rows, _ = thinking(name, replies[2])
            self.assertEqual([r.depth for r in rows if r.prefix == " "], list(range(1, depth + 1)), name)
            self.assertEqual(rows[-1].score, score, name)
            self.assertIn(f"Computer's move: {rows[-1].moves[0]}\n", replies[2])

    def test_no_legal_moves(self):
        for name in PROGRAMS:
            for fen, score, depths in ((MATED[name], -10000, [1]), (STALEMATE[name], 0, [1, 2, 3])):
                replies = console(name, f"sb {fen}\nsd 3\non\nfen\n")
                rows, other = thinking(name, replies[2])
                self.assertEqual([r.depth for r in rows], depths, name)
                self.assertEqual({(r.score, tuple(r.moves)) for r in rows}, {(score, ())}, name)
                self.assertEqual(other[-1], "(no legal moves)", name)
                # The engine is off: the next word is read as a command.
                self.assertTrue(replies[3].startswith(fen.split()[0]), name)

    def test_tiny_budget_still_plays(self):
        for name in PROGRAMS:
            reply = console(name, "st 0\non\n")[1]
            rows, other = thinking(name, reply[len(HEADER[name]):])
            self.assertGreaterEqual(len(rows), 1, name)
            self.assertEqual(other[-1], f"Computer's move: {rows[-1].moves[0]}", name)
            if name == "tarn_lean":
                self.assertEqual(len(other), 1, name)   # no soft limit, no "saved" line
            else:
                self.assertEqual(len(rows), 1, name)
                self.assertRegex(other[0], r"^saved -?\d+ ms$", name)


# Final rows of "sd" searches in a fresh process: node count, score and line.
# They fingerprint the search and the evaluation together; a change here must
# be deliberate.
START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -"
MIDDLEGAME = "1rb2rk1/p4ppp/1p1qp1n1/3n2N1/2pP4/2P3P1/PPQ2PBP/R1B1R1K1 w - -"
OPENING = "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq -"
ENDGAME = "8/5pk1/6p1/8/3K4/8/5PPP/8 w - -"
PINNED = {
    "tarn": [
        (START, 5, 12106, 33, "e2e4 d7d5 e4d5 d8d5 d2d4"),
        (MIDDLEGAME, 6, 360817, 69, "h2h4 d5f6 h4h5 f6h5 c2e2 h5g3 f2g3 d6g3"),
        (OPENING, 5, 37560, 5, "d1e2 f8c5 b1c3 e8g8 e1g1"),
        (ENDGAME, 8, 57139, 149, "h2h4 f7f5"),
    ],
    "tarn_knightmate": [
        (START, 5, 8785, 28, "d2d4 d7d5 d1d3 c8g4 e2e4 d5e4 d3e4"),
        (MIDDLEGAME, 6, 52607, 405, "c1f4 e6e5 e1e5 d5e5 f4e5 d6e7 g5g6"),
        (OPENING, 5, 31686, -42, "e1g1 d7d5 e4d5 c6d5"),
        (ENDGAME, 8, 62250, 115, "d4c6 g6g5 c6d4 g7h5 g2g3 h5f6 f2f4 g5f4 g3f4"),
    ],
    "tarn_lean": [
        (START, 5, 19788, 33, "e2e4 d7d5 e4d5 d8d5 d2d4"),
        (MIDDLEGAME, 6, 738760, 27, "c2e2 h7h6 g5e4 d6c6 c1e3 c8b7"),
        (OPENING, 5, 48335, 14, "b1c3 f8b4 d1e2 e8g8 e1g1"),
        (ENDGAME, 8, 169309, 149, "h2h4 f7f5 d4e5 g7f7 h4h5 f7g7 h5g6 g7g6"),
    ],
}


class NodeCounts(unittest.TestCase):
    def test_pinned_searches(self):
        for name in PROGRAMS:
            for fen, depth, nodes, score, line in PINNED[name]:
                replies = console(name, f"sb {fen}\nsd {depth}\non\nstats\n")
                rows, _ = thinking(name, replies[2])
                last = rows[-1]
                self.assertEqual((last.depth, last.nodes, last.score, " ".join(last.moves)),
                                 (depth, nodes, score, line), f"{name} {fen}")
                self.assertIn(f"Total nodes : {nodes}\n", replies[3])


if __name__ == "__main__":
    main()
