"""The Windows programs as a Windows user gets them: "make windows" builds
the zip (quick when it is up to date; "make test" builds it before the
tests), whose .exe files run here under Wine, headless. Each session is
run by the Linux program of this build as well, and the two must print the
same, times and speeds aside: the same options, moves, scores and node
counts. Wine's first start in a new prefix (BUILD_DIR/wine-prefix) takes
tens of seconds; later starts well under one."""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest
import zipfile

import tarn_e2e
from tarn_e2e import BUILD_DIR, PROGRAMS, SOURCE_DIR

os.environ.update(WINEDEBUG="-all", WINEPREFIX=os.path.join(BUILD_DIR, "wine-prefix"),
                  WINEDLLOVERRIDES="mscoree,mshtml=")  # no .NET or browser engine prompts

BENCH_FEN = "1rb2rk1/p4ppp/1p1qp1n1/3n2N1/2pP4/2P3P1/PPQ2PBP/R1B1R1K1 w - -"
MATE_IN_ONE = "7k/1R6/8/8/4B3/8/8/R1K5 w - -"
ZIP_FILES = {"tarn.exe", "tarn_knightmate.exe", "tarn_lean.exe", "book.txt", "README.txt",
             "LICENSE.txt"}
LICENCE_LINE = "Tarn is free software under the GNU General Public License, version 3 or later."
# DLLs that every Windows has; the programs need no other.
SYSTEM_DLLS = {"KERNEL32.dll", "msvcrt.dll", "ADVAPI32.dll"}
GNUCHESS_BOOK = "/usr/share/games/gnuchess/book.bin"

# The unpacked zip, set up once by setUpModule.
FOLDER = None


def make_windows_zip():
    """Runs "make windows" in the sources and returns the zip it reports."""
    tarn_e2e.require_tool("make")
    proc = subprocess.run(["make", "-C", SOURCE_DIR, "windows"], capture_output=True, text=True,
                          timeout=1800)
    if proc.returncode != 0:
        raise AssertionError(f"make windows failed:\n{proc.stdout[-3000:]}\n{proc.stderr[-3000:]}")
    zips = [line for line in proc.stdout.splitlines() if line.endswith(".zip")]
    if not zips or not os.path.isfile(zips[-1]):
        raise AssertionError(f"make windows reported no zip file:\n{proc.stdout[-2000:]}")
    return zips[-1]


def setUpModule():
    global FOLDER, ZIP
    tarn_e2e.require_tool("wine")
    ZIP = make_windows_zip()
    unpacked = tempfile.mkdtemp(prefix="tarn-windows-")
    with zipfile.ZipFile(ZIP) as archive:
        archive.extractall(unpacked)
    (top,) = os.listdir(unpacked)
    FOLDER = os.path.join(unpacked, top)
    started = time.monotonic()
    subprocess.run(["wine", exe("tarn"), "--version"], capture_output=True, timeout=600, check=True)
    print(f"Wine's first start: {time.monotonic() - started:.1f} s", file=sys.stderr)


def exe(name):
    return os.path.join(FOLDER, name + ".exe")


def wine(name):
    return ["wine", exe(name)]


def windows_text(raw):
    """The text of a Windows program's output: every line must end in CRLF,
    as a console program's standard output in text mode writes it."""
    text = raw.decode()
    if re.search(r"(?<!\r)\n", text):
        raise AssertionError(f"a line without CRLF in {text[:300]!r}")
    return text.replace("\r\n", "\n")


def timeless(text):
    """The text with the times and speeds taken out: the time column of the
    console's and XBoard's thinking, UCI's time and nps, the benchmark's
    times and speed, the times of a test suite."""
    text = re.sub(r"(?m)^([ *][ \d]\d  [ \d]{8}\d  )[ \d]{5}\d ", r"\1     T ", text)
    text = re.sub(r"\b(time|nps) \d+", r"\1 T", text)
    text = re.sub(r"(?m)^(Time:|Best time:) \d+ ms$", r"\1 T ms", text)
    text = re.sub(r"(?m)^(Nodes per second: .*|\(invalid\))$", "Nodes per second: N", text)
    text = re.sub(r"(?m)^(\d+ -?\d+ )\d+( \d+ [a-h])", r"\1T\2", text)  # XBoard's thinking
    return re.sub(r"\b\d+\.\d\d s\b", "T s", text)  # test suites


def run_both(name, script="", arguments=(), cwd=None):
    """Runs the Linux and the Windows program alike (in cwd, by default a
    folder with the shipped book as both would find it) and returns their
    outputs; both must end with status 0 and nothing on standard error."""
    cwd = cwd or tarn_e2e.book_folder()
    outputs = []
    for argv in ([tarn_e2e.program(name)], wine(name)):
        proc = subprocess.run([*argv, *arguments], input=script.encode(), capture_output=True,
                              cwd=cwd, timeout=300)
        tarn_e2e.check_ending(" ".join(argv), proc.stderr.decode(errors="replace"), proc.returncode)
        outputs.append(proc.stdout)
    return outputs[0].decode(), windows_text(outputs[1])


class Zip(unittest.TestCase):
    def test_zip_holds_the_programs_the_book_the_readme_and_the_licence(self):
        with open(os.path.join(SOURCE_DIR, "packaging", "changelog")) as changelog:
            version = re.search(r"\((.*?)\)", changelog.readline())
        top = f"tarn-{version.group(1)}-windows-x86-64"
        self.assertEqual(os.path.basename(ZIP), top + ".zip")
        with zipfile.ZipFile(ZIP) as archive:
            self.assertEqual({name for name in archive.namelist() if not name.endswith("/")},
                             {f"{top}/{name}" for name in ZIP_FILES})
        for name, source in (("LICENSE.txt", "LICENSE"), ("book.txt", "book.txt")):
            with open(os.path.join(FOLDER, name), "rb") as unpacked:
                with open(os.path.join(SOURCE_DIR, source), "rb") as original:
                    ends = b"\r\n" if name.endswith(".txt") and name != "book.txt" else b"\n"
                    self.assertEqual(unpacked.read(), original.read().replace(b"\n", ends), name)
        with open(os.path.join(FOLDER, "README.txt"), "rb") as readme_file:
            readme = windows_text(readme_file.read())
        for words in (LICENCE_LINE, "Cute Chess", "Arena", "MultiPV", "bench", "POPCNT"):
            self.assertIn(words, readme)

    def test_programs_need_no_dll_beside_them(self):
        objdump = tarn_e2e.require_tool("x86_64-w64-mingw32-objdump")
        for name in PROGRAMS:
            headers = subprocess.run([objdump, "-p", exe(name)], capture_output=True, text=True,
                                     check=True).stdout
            self.assertIn("pei-x86-64", headers)
            self.assertLessEqual(set(re.findall(r"DLL Name: (\S+)", headers)), SYSTEM_DLLS, name)

    def test_version_names_the_licence_as_on_linux(self):
        for name in PROGRAMS:
            linux, windows = run_both(name, arguments=["--version"])
            self.assertEqual(windows, linux)
            self.assertTrue(windows.endswith(LICENCE_LINE + "\n"), windows)


class Console(unittest.TestCase):
    def test_bench_and_perft_count_the_same_nodes_as_on_linux(self):
        for name in PROGRAMS:
            with self.subTest(program=name):
                linux, windows = run_both(name, "bench\nsb " + BENCH_FEN + "\nperft 4\nquit\n")
                self.assertEqual(timeless(windows), timeless(linux))

    def test_a_console_game_ends_with_its_result(self):
        for name in PROGRAMS:
            with self.subTest(program=name):
                linux, windows = run_both(name, f"sb {MATE_IN_ONE}\nsd 3\non\npgn\nquit\n")
                self.assertIn("1-0 {White mates}", windows)
                self.assertEqual(timeless(windows), timeless(linux))

    def test_commands_of_the_command_line_run_from_memory(self):
        linux, windows = run_both("tarn", arguments=[f"sb {MATE_IN_ONE}", "perft 3", "Ra8", "fen"])
        self.assertIn("R6k/1R6/8/8/4B3/8/8/2K5 b - -", windows)
        self.assertEqual(windows, linux)

    def test_the_book_beside_the_program_and_a_polyglot_book(self):
        cwd = tempfile.mkdtemp(prefix="tarn-windows-book-")
        if not os.path.isfile(GNUCHESS_BOOK):
            raise AssertionError(f"{GNUCHESS_BOOK} is missing: apt-get install gnuchess-book")
        shutil.copyfile(GNUCHESS_BOOK, os.path.join(cwd, "book.bin"))
        # Started elsewhere the Windows program reads the book beside it.
        out = windows_text(subprocess.run(wine("tarn"), input=b"book\nquit\n", capture_output=True,
                                          cwd=cwd, timeout=120).stdout)
        self.assertNotIn("Opening book missing.", out)
        self.assertRegex(out, r"Book moves \(.*\\book\.txt\):\n")
        self.assertRegex(out, r"\ne2e4   e4 +\d+ ")
        # A Polyglot book chosen by name lists the same moves and weights.
        both = tarn_e2e.book_folder()
        shutil.copyfile(GNUCHESS_BOOK, os.path.join(both, "book.bin"))
        script = "book book.bin\nbook\ne4\nbook\nquit\n"
        linux, windows = run_both("tarn", script, cwd=both)
        self.assertIn("Book moves (book.bin):", windows)
        self.assertEqual(windows, linux)

    def test_epd_run(self):
        suite = os.path.join(tempfile.mkdtemp(prefix="tarn-windows-epd-"), "mates.epd")
        with open(os.path.join(SOURCE_DIR, "tests", "data", "mates.epd")) as whole:
            lines = [line for line in whole if not line.startswith("#")][:4]
        with open(suite, "w", newline="\r\n") as part:  # as written on Windows
            part.writelines(lines)
        linux, windows = run_both("tarn", arguments=["--epd", suite, "--depth", "6"])
        self.assertRegex(windows, r"\nsolved \d+ of 4, ")
        self.assertEqual(timeless(windows), timeless(linux))
        # Positions searched at once in threads of their own: the same lines.
        _, windows_jobs = run_both("tarn", arguments=["--epd", suite, "--depth", "6", "--jobs", "3"])
        self.assertEqual(timeless(windows_jobs), timeless(linux))


def comparable(lines):
    return [timeless(line) for line in lines]


class Protocols(unittest.TestCase):
    def sessions(self, kind, **options):
        # An empty book in the working folder, found before the book beside
        # the .exe: the engines search (the book's lines fit a set-up
        # position too, and the book's choice is random).
        cwd = tarn_e2e.book_folder("")
        linux = kind(argv=[tarn_e2e.program("tarn")], cwd=cwd, **options)
        self.addCleanup(linux.close)
        windows = kind(argv=wine("tarn"), cwd=cwd, **options)
        self.addCleanup(windows.close)
        return linux, windows

    def test_uci_session(self):
        linux, windows = self.sessions(tarn_e2e.Uci)
        self.assertEqual(windows.identification, linux.identification)
        self.assertIn("option name MultiPV type spin default 1 min 1 max 256", windows.identification)
        setup = ("setoption name Hash value 16", "ucinewgame", f"position fen {BENCH_FEN}")
        for engine in (linux, windows):
            self.assertEqual(engine.sync(*setup), [])
        # A fixed depth, then the best three lines.
        searches = [("go depth 6",), ("setoption name MultiPV value 3", "go depth 4")]
        for commands in searches:
            self.assertEqual(comparable(windows.go(*commands)), comparable(linux.go(*commands)))
        # An infinite search answers only after stop.
        windows.sync("setoption name MultiPV value 1")
        windows.send("go infinite")
        time.sleep(0.1)
        windows.send("isready")
        self.assertEqual(windows.until("readyok")[-1], "readyok")
        stopped = time.monotonic()
        windows.send("stop")
        lines = windows.until("bestmove")
        print(f"bestmove {1000 * (time.monotonic() - stopped):.0f} ms after stop", file=sys.stderr)
        self.assertRegex(lines[-1], r"^bestmove [a-h][1-8][a-h][1-8]")
        # Pondering on the expected reply, then the reply comes.
        windows.send("position startpos moves d2d4 g8f6 c2c4 e7e6 b1c3 f8b4 a2a3 b4c3 b2c3 c7c5",
                     "go ponder wtime 2000 btime 2000")
        time.sleep(0.2)
        windows.send("ponderhit")
        self.assertRegex(windows.until("bestmove")[-1], r"^bestmove [a-h][1-8][a-h][1-8]")
        windows.finish()
        linux.finish()

    def test_xboard_protocol_2_session(self):
        linux, windows = self.sessions(tarn_e2e.Xboard2)
        self.assertEqual(windows.features, linux.features)
        commands = ("new", "force", f"setboard {BENCH_FEN}", "sd 5", "post", "go")
        printed = []
        for engine in (linux, windows):
            engine.send(*commands)
            printed.append(comparable(engine.until("move ")))
        self.assertEqual(printed[1], printed[0])
        windows.finish()
        linux.finish()


if __name__ == "__main__":
    tarn_e2e.main()
