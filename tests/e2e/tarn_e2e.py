"""Helpers for the end-to-end tests: run the real programs with a scripted
standard input and look at what they print.

Every script is started by CTest as `python3 script <build_dir> <source_dir>`.
"""
import os
import subprocess
import sys
import tempfile
import unittest

BUILD_DIR = os.path.abspath(sys.argv[1]) if len(sys.argv) > 1 else os.path.abspath("build")
SOURCE_DIR = os.path.abspath(sys.argv[2]) if len(sys.argv) > 2 else os.getcwd()
PROGRAMS = ("tarn", "tarn_knightmate", "tarn_lean")
_EMPTY_DIR = tempfile.mkdtemp(prefix="tarn-e2e-")


def program(name):
    return os.path.join(BUILD_DIR, name)


def run(name, script, cwd=None, timeout=120):
    """Runs a program with the given standard input. Without cwd it runs in
    an empty directory, so no opening book is found. Returns (stdout, rc)."""
    proc = subprocess.run([program(name)], input=script, capture_output=True, text=True,
                          cwd=cwd or _EMPTY_DIR, timeout=timeout)
    return proc.stdout, proc.returncode


def main():
    """Runs the unittest cases of the calling script."""
    unittest.main(argv=[sys.argv[0]], verbosity=2)
