"""Helpers for the end-to-end tests: run the real programs with a scripted
standard input and look at what they print.

Every script is started by CTest as `python3 script <build_dir> <source_dir>`.
"""
import os
import queue
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import unittest

BUILD_DIR = os.path.abspath(sys.argv[1]) if len(sys.argv) > 1 else os.path.abspath("build")
SOURCE_DIR = os.path.abspath(sys.argv[2]) if len(sys.argv) > 2 else os.getcwd()
PROGRAMS = ("tarn", "tarn_knightmate", "tarn_lean")
PROMPT = "TARN> "  # the console's prompt
_EMPTY_DIR = tempfile.mkdtemp(prefix="tarn-e2e-")

# Debian installs the reference engines and GUI programs under /usr/games.
os.environ["PATH"] = os.environ.get("PATH", "") + os.pathsep + "/usr/games"


def require_tool(name):
    """The path of another program a test runs. A missing one fails the
    test, never skips it: "make test" installs every such program."""
    path = shutil.which(name)
    if path is None:
        raise AssertionError(f"{name} is not installed: run `make test` (as root it installs the "
                             f"test packages) or `apt-get install {name}`")
    return path


def program(name):
    return os.path.join(BUILD_DIR, name)


def run(name, script, cwd=None, timeout=120):
    """Runs a program with the given standard input. Without cwd it runs in
    an empty directory, so no opening book is found. Returns (stdout, rc)."""
    proc = subprocess.run([program(name)], input=script, capture_output=True, text=True,
                          cwd=cwd or _EMPTY_DIR, timeout=timeout)
    return proc.stdout, proc.returncode


def run_with_arguments(name, arguments, script="", timeout=120):
    """Runs a program with command-line arguments, in an empty directory.
    Returns (stdout, stderr, rc)."""
    proc = subprocess.run([program(name), *arguments], input=script, capture_output=True,
                          text=True, cwd=_EMPTY_DIR, timeout=timeout)
    return proc.stdout, proc.stderr, proc.returncode


class Process:
    """A program started with pipes. Its output is read line by line in the
    background, so that a test can wait for a line with a time limit."""

    def __init__(self, argv, cwd=None, reply_timeout=120):
        self.proc = subprocess.Popen(argv, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     text=True, bufsize=1, cwd=cwd or _EMPTY_DIR)
        self.reply_timeout = reply_timeout
        self.lines = queue.Queue()
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for line in self.proc.stdout:
            self.lines.put(line.rstrip("\n"))
        self.lines.put(None)

    def send(self, *lines):
        """Writes the lines in one write."""
        self.proc.stdin.write("".join(line + "\n" for line in lines))
        self.proc.stdin.flush()

    def next_line(self, timeout=None):
        """The next printed line, or None once the program has ended."""
        timeout = self.reply_timeout if timeout is None else timeout
        try:
            return self.lines.get(timeout=timeout)
        except queue.Empty:
            raise AssertionError(f"no reply in {timeout} s") from None

    def lines_within(self, seconds):
        """The lines printed within the given time; the program must not end."""
        seen = []
        deadline = time.monotonic() + seconds
        while (left := deadline - time.monotonic()) > 0:
            try:
                line = self.lines.get(timeout=left)
            except queue.Empty:
                break
            if line is None:
                raise AssertionError(f"the program ended; it printed {seen[-3:]}")
            seen.append(line)
        return seen

    def finish(self, *last_lines, close=False):
        """Sends the last lines (or closes the input) and returns what was
        printed until the program ended, with its exit status."""
        try:
            if last_lines:
                self.send(*last_lines)  # one write: the program may end right after it
            if close:
                self.proc.stdin.close()
        except BrokenPipeError:
            pass
        rest = []
        while (line := self.next_line()) is not None:
            rest.append(line)
        return rest, self.proc.wait(timeout=self.reply_timeout)

    def close(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
        self.proc.stdout.close()
        try:
            self.proc.stdin.close()
        except BrokenPipeError:
            pass


def unknown_command(word):
    return f"Error (unknown command): {word}"


class Xboard(Process):
    """A program in XBoard mode. It answers no "ping", so an unknown word
    serves as a barrier: its error line marks the end of the output of the
    commands sent before it."""

    def __init__(self, name, reply_timeout=120):
        super().__init__([program(name)], cwd=tempfile.mkdtemp(prefix="tarn-xboard-"),
                         reply_timeout=reply_timeout)
        self.barriers = 0
        self.exchange("xboard")  # the banner, the prompt and the empty line of XBoard mode

    def exchange(self, *commands):
        """Sends the commands and returns every line they printed."""
        self.barriers += 1
        barrier = f"sync{self.barriers}"
        self.send(*commands, barrier)
        printed = []
        while (line := self.next_line()) != unknown_command(barrier):
            if line is None:
                raise AssertionError(f"the program ended after {commands[-3:]}")
            printed.append(line)
        return printed


class Xboard2(Process):
    """A program in XBoard protocol 2: it has told its features, and a "ping"
    marks the end of the output of the commands sent before it."""

    def __init__(self, name, reply_timeout=120, cwd=None):
        super().__init__([program(name)], cwd=cwd or tempfile.mkdtemp(prefix="tarn-xboard-"),
                         reply_timeout=reply_timeout)
        self.pings = 0
        self.send("xboard", "protover 2")
        self.features = None
        while self.features is None:
            line = self.next_line()
            if line is None:
                raise AssertionError("the program ended before its features")
            if line.startswith("feature "):
                self.features = line

    def exchange(self, *commands):
        """Sends the commands and returns every line they printed."""
        self.pings += 1
        self.send(*commands, f"ping {self.pings}")
        printed = []
        while (line := self.next_line()) != f"pong {self.pings}":
            if line is None:
                raise AssertionError(f"the program ended after {commands[-3:]}")
            printed.append(line)
        return printed


def main():
    """Runs the unittest cases of the calling script."""
    unittest.main(argv=[sys.argv[0]], verbosity=2)
