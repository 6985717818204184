#!/usr/bin/env python3
"""Speed report: each program searches the benchmark position to depth 6 in
a fresh process (what the first benchmark run does) and the report prints
nodes, milliseconds, nodes per second and, where valgrind is present,
instructions per node counted by callgrind.

Usage: tools/speed_report.py [build_dir]   (default: build)
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

BENCH_FEN = "1rb2rk1/p4ppp/1p1qp1n1/3n2N1/2pP4/2P3P1/PPQ2PBP/R1B1R1K1 w - -"
SCRIPT = f"sb {BENCH_FEN}\nsd 6\non\nquit\n"
PROGRAMS = ("tarn", "tarn_knightmate", "tarn_lean")
ROW = re.compile(r"^[ *]\s*(\d+)\s+(\d+)\s+(?:(\d+)\s+)?(-?\d+) ")


def search(binary, cwd, wrapper=()):
    proc = subprocess.run(list(wrapper) + [binary], input=SCRIPT, capture_output=True,
                          text=True, cwd=cwd)
    rows = [ROW.match(line) for line in proc.stdout.splitlines()]
    rows = [r for r in rows if r and r.group(1) == "6"]
    if not rows:
        sys.exit(f"{binary}: no depth-6 row in its output")
    return int(rows[-1].group(2)), proc


def wall_ms(binary, cwd, repeats=3):
    """Best of a few runs, timed around the whole process."""
    import time
    best = None
    for _ in range(repeats):
        start = time.perf_counter()
        search(binary, cwd)
        elapsed = (time.perf_counter() - start) * 1000
        best = elapsed if best is None else min(best, elapsed)
    return best


def instructions(binary, cwd):
    if not shutil.which("valgrind"):
        return None
    _, proc = search(binary, cwd, ("valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null"))
    m = re.search(r"Collected : (\d+)", proc.stderr)
    return int(m.group(1)) if m else None


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    cwd = tempfile.mkdtemp(prefix="tarn-speed-")  # no opening book there
    print(f"{'program':<16} {'nodes':>9} {'ms':>7} {'nodes/s':>10} {'instr/node':>11}")
    for name in PROGRAMS:
        binary = os.path.abspath(os.path.join(build, name))
        nodes, _ = search(binary, cwd)
        ms = wall_ms(binary, cwd)
        ir = instructions(binary, cwd)
        per_node = f"{ir / nodes:.0f}" if ir else "-"
        print(f"{name:<16} {nodes:>9} {ms:>7.0f} {nodes / ms * 1000:>10.0f} {per_node:>11}")


if __name__ == "__main__":
    main()
