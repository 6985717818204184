"""Result lines at the console: printed once after the move that ends the
game, never by "undo"."""
import unittest

import tarn_e2e

BLACK_MATES = "0-1 {Black mates}\n"


def outputs_per_word(out):
    """What each word printed: the text between successive prompts."""
    return out.split(tarn_e2e.PROMPT)[1:]


class ConsoleResultTest(unittest.TestCase):
    def test_fools_mate_is_announced_once_and_undo_prints_nothing(self):
        words = ["f2f3", "e7e5", "g2g4", "d8h4", "d", "undo", "undo", "g2g4", "d8h4", "quit"]
        for name in ("tarn", "tarn_lean"):
            with self.subTest(program=name):
                out, _ = tarn_e2e.run(name, "\n".join(words) + "\n")
                printed = outputs_per_word(out)
                self.assertEqual(len(printed), len(words))
                self.assertEqual(printed[:4], ["", "", "", BLACK_MATES])
                self.assertNotIn("mates", printed[4])  # the diagram only
                self.assertEqual(printed[5:], ["", "", "", BLACK_MATES, ""])
                self.assertEqual(out.count(BLACK_MATES), 2)

    def test_stalemate_line_after_the_stalemating_move(self):
        script = "sb k7/8/8/2Q5/8/8/8/7K w - -\nc5b6\nquit\n"
        for name in ("tarn", "tarn_lean"):
            with self.subTest(program=name):
                out, rc = tarn_e2e.run(name, script)
                self.assertEqual(rc, 0)
                self.assertEqual(outputs_per_word(out)[-2:], ["1/2-1/2 {Stalemate}\n", ""])


if __name__ == "__main__":
    tarn_e2e.main()
