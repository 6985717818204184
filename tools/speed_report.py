#!/usr/bin/env python3
"""Speed report of the three programs, in three tables.

1. Instructions: each program searches the benchmark position to depth 6 in
   a fresh process under callgrind; instructions of the whole run per node.
2. Whole process: the depth-7 script of the benchmark position, timed around
   the process, this build and the reference build (the last commit before
   the speed work, plain Release, built in build-ref/ on first use) run
   alternately A B A B; medians of wall, user and system time, the ratio of
   the wall medians, page faults and peak resident memory.
3. Nodes per second over a search of fixed time of the benchmark position,
   the three programs beside the classic Debian engines that are installed
   (each counts its nodes its own way; this is the figure users compare).
4. Nodes per second over a set of positions (openings, middlegames with and
   without queens, endgames), one search of fixed time each, every program
   and engine on every position in turn; the median over the set, and the
   ratio of tarn's median to the fastest engine's. --baseline DIR adds the
   three programs of another build (an older commit) as further columns, so
   that each position shows whether it became slower.

Timings on a shared machine are noisy: the report gives medians, never a
single run, and every timed run starts from a fresh copy of its program
(see fresh_copy). It is a report, not a test: nothing here passes or fails.

Usage: tools/speed_report.py [build_dir] [--pairs N] [--nps-seconds S]
       [--nps-runs N] [--set-seconds S] [--set-runs N] [--baseline DIR]
       [--skip instructions,process,nps,set]
"""
import argparse
import os
import queue
import random
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time

BENCH_FEN = "1rb2rk1/p4ppp/1p1qp1n1/3n2N1/2pP4/2P3P1/PPQ2PBP/R1B1R1K1 w - -"
# The position set of the fourth table. All have white to move, so that
# engines without setboard are set up through edit mode; the openings are
# out of the engines' books (a book move reports no search); each key was
# checked unique and each position legal with a strong engine.
POSITION_SET = (
    ("opening: quiet king's pawn", "r1bqk2r/1pp2pp1/p1np1n1p/2b1p3/P1B1P3/2PP1N2/1P1N1PPP/R1BQK2R w KQkq -"),
    ("opening: queen's pawn, castled", "r1b2rk1/ppq2ppp/2n1pn2/2pp4/2PP4/P1PBPN2/5PPP/R1BQ1RK1 w - -"),
    ("opening: kings uncastled", "r2qkbnr/pp1n1pp1/2p1p2p/7P/3P4/3Q1NN1/PPP2PP1/R1B1K2R w KQkq -"),
    ("opening: flank", "r2q1rk1/1pp1bppp/1nn1b3/p3p3/1P6/P1NP1NP1/4PPBP/R1BQ1RK1 w - -"),
    ("queens: benchmark", BENCH_FEN),
    ("queens: castling on both wings", "r3k2r/pp1n1ppp/2p1pn2/q2p4/1bPP4/2N1PN2/PPQ2PPP/R3KB1R w KQkq -"),
    ("queens: tactical", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -"),
    ("queens: isolated pawn", "r1bq1rk1/pp2bppp/2n2n2/3p4/3P4/2NB1N2/PP3PPP/R1BQ1RK1 w - -"),
    ("no queens: minor pieces", "r1b2rk1/pp3ppp/2n1pn2/2bp4/8/2N1PN2/PP2BPPP/R1B2RK1 w - -"),
    ("no queens: rooks and minors", "2r2rk1/pp2bppp/2n1pn2/3p4/3P4/2NBPN2/PP3PPP/2R2RK1 w - -"),
    ("no queens: bishops", "r4rk1/1b2bppp/p3pn2/1p6/3N4/P1N1B3/1PP1BPPP/R4RK1 w - -"),
    ("endgame: rook", "8/5pk1/6p1/8/3R4/6P1/5PK1/1r6 w - -"),
    ("endgame: rook and pawns", "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -"),
    ("endgame: bishop and knight", "8/5pk1/4p1p1/3n4/8/4B1P1/5PKP/8 w - -"),
    ("endgame: pawns", "8/8/1p3k2/p1p2p2/P1P2P2/1P3K2/8/8 w - -"),
)
PROGRAMS = ("tarn", "tarn_knightmate", "tarn_lean")
REFERENCE_COMMIT = "75b5212"
ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
# Classic engines of the Debian archive that speak XBoard.
DEBIAN_ENGINES = ("fairymax", "phalanx", "sjeng", "gnuchess", "hoichess")
ENGINE_PATH = os.environ.get("PATH", "") + os.pathsep + "/usr/games"
# Options an engine needs to search every position: phalanx's large book
# would answer the openings of the set without a search.
ENGINE_OPTIONS = {"phalanx": ["-b-"]}

ROW = re.compile(r"^[ *]\s*(\d+)\s+(\d+)\s+(?:(\d+)\s+)?(-?\d+) ")
# XBoard thinking output: ply, score, time in centiseconds, nodes.
THINKING = re.compile(r"^\s*(\d+)[.&]?\s+([-+]?\d+)\s+(\d+)\s+(\d+)\b")
UCI_INFO = re.compile(r"^info .*\bnodes (\d+) time (\d+)")


def console_script(depth):
    return f"sb {BENCH_FEN} 0 1\nsd {depth}\non\nquit\n"


def last_row_nodes(output, depth):
    rows = [ROW.match(line) for line in output.splitlines()]
    rows = [r for r in rows if r and r.group(1) == str(depth)]
    return int(rows[-1].group(2)) if rows else None


# --- 1. instructions per node -------------------------------------------

def instructions_per_node(binary, cwd):
    script = console_script(6)
    nodes = last_row_nodes(subprocess.run([binary], input=script, capture_output=True,
                                          text=True, cwd=cwd).stdout, 6)
    if nodes is None:
        sys.exit(f"{binary}: no depth-6 row in its output")
    if not shutil.which("valgrind"):
        return nodes, None
    proc = subprocess.run(["valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null", binary],
                          input=script, capture_output=True, text=True, cwd=cwd)
    m = re.search(r"Collected : (\d+)", proc.stderr)
    return nodes, (int(m.group(1)) / nodes if m else None)


# --- 2. whole process against the reference build -----------------------

def reference_build(jobs):
    """The programs of the reference commit, built once into build-ref/."""
    ref = os.path.join(ROOT, "build-ref")
    build = os.path.join(ref, "build")
    if all(os.path.exists(os.path.join(build, p)) for p in PROGRAMS):
        return build
    src = os.path.join(ref, "src")
    if not os.path.exists(os.path.join(src, "CMakeLists.txt")):
        os.makedirs(src, exist_ok=True)
        archive = subprocess.run(["git", "-C", ROOT, "archive", REFERENCE_COMMIT],
                                 capture_output=True)
        if archive.returncode != 0:
            sys.exit(f"reference commit {REFERENCE_COMMIT} not in this clone "
                     f"(a shallow clone? git fetch --unshallow): {archive.stderr.decode().strip()}")
        subprocess.run(["tar", "-x", "-C", src], input=archive.stdout, check=True)
    subprocess.run(["cmake", "-S", src, "-B", build, "-DCMAKE_BUILD_TYPE=Release", "-DTARN_TESTS=OFF"],
                   check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", build, "-j", str(jobs), "--target", *PROGRAMS],
                   check=True, stdout=subprocess.DEVNULL)
    return build


COPIES = None   # the directory of the copies, made on first use
copies_made = 0


def fresh_copy(program):
    """The program copied to a new file for one run: on this machine a
    program ran a quarter slower or not, run after run, by where its file
    happened to lie in memory (the same bytes under another name flipped
    it); a new copy each run spreads that over the runs of every program.
    The copies stay until the report ends, each after a file of random
    length: copies made one after another, or over a deleted one, took
    memory in a pattern, and their speed with it."""
    global COPIES, copies_made
    if COPIES is None:
        COPIES = tempfile.mkdtemp(prefix="tarn-speed-bin-")
    copies_made += 1
    directory = os.path.join(COPIES, str(copies_made))
    os.mkdir(directory)
    with open(os.path.join(directory, "spacer"), "wb") as spacer:
        spacer.write(bytes(4096 * random.randint(1, 97)))
    copy = os.path.join(directory, os.path.basename(program))
    shutil.copy2(program, copy)
    return copy


def timed_run(binary, script, cwd):
    """Wall, user and system seconds, minor page faults and peak resident
    KiB of one whole process, and the nodes of its last depth-7 row."""
    program = fresh_copy(binary)
    with tempfile.TemporaryFile() as out:
        start = time.perf_counter()
        proc = subprocess.Popen([program], stdin=subprocess.PIPE, stdout=out, cwd=cwd)
        proc.stdin.write(script.encode())
        proc.stdin.close()
        _, _, usage = os.wait4(proc.pid, 0)
        wall = time.perf_counter() - start
        proc.returncode = 0
        out.seek(0)
        nodes = last_row_nodes(out.read().decode(errors="replace"), 7)
    return {"wall": wall, "user": usage.ru_utime, "sys": usage.ru_stime,
            "faults": usage.ru_minflt + usage.ru_majflt, "rss": usage.ru_maxrss, "nodes": nodes}


def compare_processes(build, reference, pairs, cwd):
    script = console_script(7)
    print(f"\nWhole process, depth-7 script, {pairs} alternating pairs against {REFERENCE_COMMIT}"
          " (medians, and the ratio of the mean wall times; faults and resident memory of this"
          " build / the reference)")
    print(f"{'program':<16} {'nodes':>8} {'wall s':>7} {'ref s':>7} {'ratio':>6} {'mean':>6} {'user':>6} {'sys':>6}"
          f" {'ref user':>8} {'ref sys':>7} {'faults':>15} {'peak MiB':>11}")
    for name in PROGRAMS:
        runs = {"a": [], "b": []}
        for _ in range(pairs):
            runs["a"].append(timed_run(os.path.join(build, name), script, cwd))
            runs["b"].append(timed_run(os.path.join(reference, name), script, cwd))
        med = {side: {k: statistics.median(r[k] for r in rs) for k in ("wall", "user", "sys", "faults", "rss")}
               for side, rs in runs.items()}
        nodes = {r["nodes"] for r in runs["a"] + runs["b"]}
        node_text = str(nodes.pop()) if len(nodes) == 1 else "differ!"
        a, b = med["a"], med["b"]
        mean_ratio = statistics.mean(r["wall"] for r in runs["a"]) / statistics.mean(r["wall"] for r in runs["b"])
        print(f"{name:<16} {node_text:>8} {a['wall']:>7.3f} {b['wall']:>7.3f} {a['wall'] / b['wall']:>6.2f}"
              f" {mean_ratio:>6.2f}"
              f" {a['user']:>6.2f} {a['sys']:>6.2f} {b['user']:>8.2f} {b['sys']:>7.2f}"
              f" {a['faults']:>7.0f}/{b['faults']:<7.0f} {a['rss'] / 1024:>5.0f}/{b['rss'] / 1024:<5.0f}")


# --- 3. nodes per second beside the Debian engines ----------------------

class Engine:
    """A program on pipes, run from a fresh copy, its output lines gathered
    by a reader thread."""

    def __init__(self, argv, cwd):
        self.proc = subprocess.Popen([fresh_copy(argv[0]), *argv[1:]], stdin=subprocess.PIPE,
                                     stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, bufsize=1,
                                     cwd=cwd)
        self.lines = queue.Queue()
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for line in self.proc.stdout:
            self.lines.put(line.rstrip("\n"))
        self.lines.put(None)

    def send(self, *commands):
        for c in commands:
            self.proc.stdin.write(c + "\n")
        self.proc.stdin.flush()

    def until(self, done, timeout):
        """The lines up to and including the first for which done is true."""
        seen, deadline = [], time.monotonic() + timeout
        while True:
            try:
                line = self.lines.get(timeout=max(0.01, deadline - time.monotonic()))
            except queue.Empty:
                return seen
            if line is None:
                return seen
            seen.append(line)
            if done(line):
                return seen

    def close(self, wait=5):
        try:
            self.send("quit")
            self.proc.wait(timeout=wait)
        except (BrokenPipeError, subprocess.TimeoutExpired):
            self.proc.kill()
            self.proc.wait()


def edit_commands(fen):
    """The XBoard edit-mode commands that set up the placement of fen."""
    white, black = [], []
    for r, row in enumerate(fen.split()[0].split("/")):
        f = 0
        for ch in row:
            if ch.isdigit():
                f += int(ch)
                continue
            square = "abcdefgh"[f] + str(8 - r)
            (white if ch.isupper() else black).append(ch.upper() + square)
            f += 1
    return ["edit", "#", *white, "c", *black, "."]


def nps_of_tarn(binary, seconds, cwd, fen=BENCH_FEN):
    engine = Engine([binary], cwd)
    try:
        engine.send("uci", "isready", f"position fen {fen} 0 1", f"go movetime {seconds * 1000}")
        lines = engine.until(lambda l: l.startswith("bestmove"), seconds + 30)
    finally:
        engine.close()
    infos = [UCI_INFO.match(l) for l in lines]
    infos = [m for m in infos if m and int(m.group(2)) > 0]
    return int(infos[-1].group(1)) / (int(infos[-1].group(2)) / 1000) if infos else None


def nps_of_xboard_engine(path, seconds, cwd, fen=BENCH_FEN):
    engine = Engine([path, *ENGINE_OPTIONS.get(os.path.basename(path), [])], cwd)
    moved = False
    try:
        engine.send("xboard", "protover 2")
        features = engine.until(lambda l: "done=1" in l, 5)
        engine.send("new", "force")
        if any("setboard=0" in l for l in features):
            engine.send(*edit_commands(fen))
        else:
            engine.send(f"setboard {fen} 0 1")
        engine.send("post", f"st {seconds}", "go")
        lines = engine.until(lambda l: l.startswith("move "), seconds + 2)
        moved = any(l.startswith("move ") for l in lines)
        if not moved:
            # gnuchess runs on past st and answers neither "?" nor quit
            # while it searches: its thinking so far gives the figure.
            engine.send("?")
            lines += engine.until(lambda l: l.startswith("move "), 1)
            moved = any(l.startswith("move ") for l in lines)
    finally:
        engine.close(5 if moved else 0.5)
    rows = [THINKING.match(l) for l in lines]
    rows = [m for m in rows if m and int(m.group(3)) > 0]
    return int(rows[-1].group(4)) / (int(rows[-1].group(3)) / 100) if rows else None


def players_of(build, cwd, baseline=None):
    """(name, is a Debian engine, measure(seconds, fen)) of every player."""
    players = [(name, False, lambda s, f, b=os.path.join(build, name): nps_of_tarn(b, s, cwd, f))
               for name in PROGRAMS]
    if baseline:
        players += [(f"{name}@base", False,
                     lambda s, f, b=os.path.join(baseline, name): nps_of_tarn(b, s, cwd, f))
                    for name in PROGRAMS]
    for name in DEBIAN_ENGINES:
        path = shutil.which(name, path=ENGINE_PATH)
        if path:
            players.append((name, True, lambda s, f, p=path: nps_of_xboard_engine(p, s, cwd, f)))
    return players


def compare_nps(build, seconds, runs, cwd):
    players = players_of(build, cwd)
    results = {name: [] for name, _, _ in players}
    for _ in range(runs):   # one round of every player after another
        for name, _, measure in players:
            nps = measure(seconds, BENCH_FEN)
            if nps:
                results[name].append(nps)
    print(f"\nNodes per second, {seconds} s search of the benchmark position, median of {runs} runs")
    print(f"{'program':<16} {'nodes/s':>10}")
    ranked = sorted(results.items(), key=lambda kv: -statistics.median(kv[1]) if kv[1] else 0)
    for name, values in ranked:
        print(f"{name:<16} {statistics.median(values) if values else float('nan'):>10.0f}")


def compare_position_set(build, seconds, runs, cwd, baseline):
    players = players_of(build, cwd, baseline)
    names = [name for name, _, _ in players]
    short = {name: name.replace("tarn_knightmate", "t_kmate").replace("tarn_lean", "t_lean") for name in names}
    width = max(10, *(len(short[n]) + 1 for n in names))
    print(f"\nNodes per second, {seconds} s search of each of {len(POSITION_SET)} positions"
          f" (median of {runs} searches per program and position)")
    print(f"{'position':<32}" + "".join(f"{short[n]:>{width}}" for n in names))
    results = {name: [] for name in names}
    for label, fen in POSITION_SET:
        row = f"{label:<32}"
        found = {name: [] for name in names}
        for _ in range(runs):   # every player on one position, then again
            for name, _, measure in players:
                nps = measure(seconds, fen)
                if nps:
                    found[name].append(nps)
        for name in names:
            nps = statistics.median(found[name]) if found[name] else None
            results[name].append(nps)   # None where no search was reported
            row += f"{nps if nps else float('nan'):>{width}.0f}"
        print(row, flush=True)
    measured = {n: [x for x in v if x] for n, v in results.items()}
    medians = {n: statistics.median(v) if v else None for n, v in measured.items()}
    print(f"{'median':<32}" + "".join(f"{medians[n] if medians[n] else float('nan'):>{width}.0f}" for n in names))
    peers = [(medians[n], n) for n, debian, _ in players if debian and medians[n]]
    if peers:
        fastest, peer = max(peers)
        for name in PROGRAMS:
            if medians.get(name):
                print(f"{name} median / {peer} median (fastest engine): {medians[name] / fastest:.2f}")
    if baseline:
        for name in PROGRAMS:
            pairs = [(x, y) for x, y in zip(results[name], results[f"{name}@base"]) if x and y]
            if pairs and medians[name] and medians[f"{name}@base"]:
                worst = min(x / y for x, y in pairs)
                print(f"{name} against {name}@base: median ratio {medians[name] / medians[f'{name}@base']:.2f},"
                      f" lowest position ratio {worst:.2f}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build", nargs="?", default="build")
    parser.add_argument("--pairs", type=int, default=15)
    parser.add_argument("--nps-seconds", type=int, default=10)
    parser.add_argument("--nps-runs", type=int, default=3)
    parser.add_argument("--set-seconds", type=int, default=5)
    parser.add_argument("--set-runs", type=int, default=1, help="searches per program and position (median)")
    parser.add_argument("--baseline", help="build directory of another commit's programs, as extra columns")
    parser.add_argument("--skip", default="", help="comma-separated: instructions,process,nps,set")
    args = parser.parse_args()
    skip = set(filter(None, args.skip.split(",")))
    build = os.path.abspath(args.build)
    cwd = tempfile.mkdtemp(prefix="tarn-speed-")  # no opening book there
    print(subprocess.run(["uptime"], capture_output=True, text=True).stdout.strip())
    if "instructions" not in skip:
        print(f"\nInstructions per node, depth-6 search of the benchmark position (callgrind)")
        print(f"{'program':<16} {'nodes':>9} {'instr/node':>11}")
        for name in PROGRAMS:
            nodes, per_node = instructions_per_node(os.path.join(build, name), cwd)
            print(f"{name:<16} {nodes:>9} {per_node if per_node else float('nan'):>11.0f}")
    if "process" not in skip:
        compare_processes(build, reference_build(os.cpu_count() or 2), args.pairs, cwd)
    if "nps" not in skip:
        compare_nps(build, args.nps_seconds, args.nps_runs, cwd)
    if "set" not in skip:
        compare_position_set(build, args.set_seconds, args.set_runs, cwd,
                             os.path.abspath(args.baseline) if args.baseline else None)
    shutil.rmtree(cwd, ignore_errors=True)
    if COPIES:
        shutil.rmtree(COPIES, ignore_errors=True)


if __name__ == "__main__":
    main()
