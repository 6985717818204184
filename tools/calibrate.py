#!/usr/bin/env python3
"""Calibrates Tarn's playing levels against a reference engine's levels.

Each level of Tarn (UCI_LimitStrength, UCI_Elo) plays the reference engine
at the same nominal Elo (Debian's stockfish offers UCI_Elo from 1350 to
2850; its authors calibrated it at 60 s + 0.6 s per game against the
CCRL 40/4 list, so the labels hold at that control). A level is calibrated
when its score has 50 % inside its 95 % interval. Full strength plays
some of the reference's levels; its rating on the reference's scale is the
one that best explains all those games (logistic model).

    tools/calibrate.py --levels 1400 1700 2000 2200 --games 30 --out calibration
    tools/calibrate.py --full-strength 1800 2200 --games 30 --out calibration
    tools/calibrate.py --ladder 1100 1400 1700 2000 --tc 10+0.1 --out calibration

Every match is tools/match.py (two games at a time by default, pondering
off); its JSON and PGN go to --out, and a match whose JSON is there is not
played again, so that an interrupted calibration goes on where it stopped.
The table at the end is Markdown."""
import argparse
import math
import os
import subprocess
import sys
import json

TOOLS = os.path.dirname(os.path.abspath(__file__))
MATCH = os.path.join(TOOLS, "match.py")
REFERENCE_MIN_ELO = 1350   # the reference's lowest level
Z95 = 1.959964


def arguments(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0],
                                     formatter_class=argparse.RawDescriptionHelpFormatter,
                                     epilog="\n\n".join(__doc__.split("\n\n")[1:]))
    parser.add_argument("--engine", default=os.path.join(os.path.dirname(TOOLS), "build", "tarn"),
                        help="Tarn's program (default: build/tarn)")
    parser.add_argument("--reference", default="/usr/games/stockfish",
                        help="the reference engine (default: /usr/games/stockfish)")
    parser.add_argument("--reference-options", nargs="*", default=[], metavar="NAME=VALUE",
                        help="further options of the reference (e.g. UCI_Variant=knightmate)")
    parser.add_argument("--variant", choices=("chess", "knightmate"), default="chess")
    parser.add_argument("--levels", nargs="*", type=int, default=[],
                        help="Tarn's levels, each against the reference at the same Elo")
    parser.add_argument("--full-strength", nargs="*", type=int, default=[], metavar="ELO",
                        help="the reference's levels that full-strength Tarn plays")
    parser.add_argument("--ladder", nargs="*", type=int, default=[], metavar="ELO",
                        help="Tarn's levels, each against the next (they must be ordered)")
    parser.add_argument("--games", type=int, default=30, help="games per match (default 30)")
    parser.add_argument("--tc", default="60+0.6", help="time control (default 60+0.6)")
    parser.add_argument("--concurrency", type=int, default=2, help="games at once (default 2)")
    parser.add_argument("--out", default="calibration", help="folder of the matches' files")
    parser.add_argument("--seed", type=int, default=1, help="order of the openings")
    settings = parser.parse_args(argv)
    if not (settings.levels or settings.full_strength or settings.ladder):
        parser.error("give --levels, --full-strength or --ladder")
    low = [elo for elo in settings.levels + settings.full_strength if elo < REFERENCE_MIN_ELO]
    if low:
        parser.error(f"the reference has no level below {REFERENCE_MIN_ELO}: {low}")
    return settings


def limited(elo):
    return ["UCI_LimitStrength=true", f"UCI_Elo={elo}"]


def play(settings, name, engine1_options, engine2, engine2_options, name1, name2):
    """One match, or its result from an earlier run."""
    json_path = os.path.join(settings.out, name + ".json")
    if os.path.exists(json_path):
        with open(json_path) as f:
            report = json.load(f)
        if not report.get("interrupted"):
            print(f"{name}: played before ({json_path})", flush=True)
            return report
    argv = [sys.executable, MATCH, "--engine1", settings.engine, "--engine2", engine2,
            "--name1", name1, "--name2", name2, "--tc", settings.tc,
            "--games", str(settings.games), "--concurrency", str(settings.concurrency),
            "--seed", str(settings.seed), "--variant", settings.variant,
            "--pgn", os.path.join(settings.out, name + ".pgn"), "--json", json_path,
            "--event", name, "--quiet"]
    if engine1_options:
        argv += ["--options1"] + engine1_options
    if engine2_options:
        argv += ["--options2"] + engine2_options
    print(f"{name}: {settings.games} games at {settings.tc}", flush=True)
    subprocess.run(argv, check=False)
    with open(json_path) as f:
        return json.load(f)


def game_count(report):
    return report["wins"] + report["draws"] + report["losses"]


def interval_text(report):
    low, high = report["score_interval"]
    return f"{low:.3f} to {high:.3f}"


def results_text(report):
    return f"+{report['wins']} ={report['draws']} -{report['losses']}"


def expected(rating, opponent):
    return 1 / (1 + 10 ** ((opponent - rating) / 400))


def rating_from_matches(matches):
    """The rating that best explains the scores against opponents of
    known rating (maximum likelihood, logistic model), and its 95 % margin
    from the curvature of the likelihood. matches: (opponent, report)."""
    def log_likelihood(rating):
        total = 0.0
        for opponent, report in matches:
            p = min(max(expected(rating, opponent), 1e-9), 1 - 1e-9)
            points = report["wins"] + 0.5 * report["draws"]
            total += points * math.log(p) + (game_count(report) - points) * math.log(1 - p)
        return total
    low, high = 0.0, 4000.0
    for _ in range(100):   # the likelihood has one peak: a ternary search finds it
        a, b = low + (high - low) / 3, high - (high - low) / 3
        if log_likelihood(a) < log_likelihood(b):
            low = a
        else:
            high = b
    best = (low + high) / 2
    step = 1.0
    curvature = -(log_likelihood(best + step) - 2 * log_likelihood(best) + log_likelihood(best - step))
    margin = Z95 / math.sqrt(curvature) if curvature > 0 else math.inf
    return best, margin


def main(argv=None):
    settings = arguments(sys.argv[1:] if argv is None else argv)
    os.makedirs(settings.out, exist_ok=True)
    reference_options = settings.reference_options
    table = []
    for elo in settings.levels:
        report = play(settings, f"level-{elo}", limited(elo), settings.reference,
                      limited(elo) + reference_options, f"Tarn {elo}", f"Reference {elo}")
        low, high = report["score_interval"]
        table.append(f"| {elo} | {game_count(report)} | {results_text(report)} | {report['score']:.3f} | "
                     f"{interval_text(report)} | {'yes' if low <= 0.5 <= high else 'no'} |")
    full = []
    for elo in settings.full_strength:
        report = play(settings, f"full-v-{elo}", [], settings.reference, limited(elo) + reference_options,
                      "Tarn", f"Reference {elo}")
        full.append((elo, report))
    ladder = []
    for lower, higher in zip(settings.ladder, settings.ladder[1:]):
        report = play(settings, f"ladder-{lower}-v-{higher}", limited(lower), settings.engine,
                      limited(higher), f"Tarn {lower}", f"Tarn {higher}")
        ladder.append(f"| {lower} v {higher} | {game_count(report)} | {results_text(report)} | "
                      f"{report['score']:.3f} | {interval_text(report)} |")
    print(f"\nTime control {settings.tc}, {settings.concurrency} games at once, pondering off\n")
    if table:
        print("| Level | Games | Tarn's results | Score | 95 % interval | 50 % inside |")
        print("|---|---|---|---|---|---|")
        print("\n".join(table) + "\n")
    if full:
        print("| Full strength v reference level | Games | Tarn's results | Score | 95 % interval |")
        print("|---|---|---|---|---|")
        for elo, report in full:
            print(f"| {elo} | {game_count(report)} | {results_text(report)} | {report['score']:.3f} | "
                  f"{interval_text(report)} |")
        points = sum(report["wins"] + 0.5 * report["draws"] for _, report in full)
        if points in (0, sum(game_count(report) for _, report in full)):
            print("\nFull strength: beyond the levels played (no game lost or none won)\n")
        else:
            rating, margin = rating_from_matches(full)
            print(f"\nFull strength: {rating:.0f} ± {margin:.0f} (95 %) on the reference's scale\n")
    if ladder:
        print("| Lower level v higher | Games | Lower level's results | Score | 95 % interval |")
        print("|---|---|---|---|---|")
        print("\n".join(ladder) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
