#!/usr/bin/env bash
# Builds the fuzz programs with clang in their own build directory, then for
# every program: the committed regression cases (and the test files that
# seed it) once, and fuzzing for a bounded time starting from the committed
# seed corpus and those files.
#
# Needs clang++ and the libFuzzer/sanitizer runtime (Debian: clang,
# libclang-rt-14-dev), cmake and make.
#
# Environment:
#   TARN_FUZZ_SECONDS  fuzzing time per program (default 40; 0 runs only the
#                      regression cases and the corpus)
#   TARN_FUZZ_JOBS     programs run side by side (default 2, at most 2)
#   TARN_FUZZ_BUILD    build directory (default build-fuzz)
#   TARN_FUZZ_ONLY     run only the programs whose name matches this regex
#                      (page_readers: the page's JavaScript readers)
# New corpus entries go to $TARN_FUZZ_BUILD/corpus (that of the last run
# only: a corpus kept from run to run would take longer to load each time,
# until it took all the fuzzing time), failing inputs to
# $TARN_FUZZ_BUILD/artifacts (kept from run to run), one log per program to
# $TARN_FUZZ_BUILD/logs. A failure names its inputs of this run and the
# command that replays each.
#
# Then the page's readers (web/rules.js, web/pgn.js) under node, by
# fuzz/page_readers.mjs: its regression cases (fuzz/regressions/page/), then
# the same fuzzing time, its failing inputs to the same artifacts as
# page-*, the seed printed to replay the run.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

seconds=${TARN_FUZZ_SECONDS:-40}
jobs=${TARN_FUZZ_JOBS:-2}
(( jobs >= 1 && jobs <= 2 )) || jobs=2
build=${TARN_FUZZ_BUILD:-build-fuzz}
case $build in /*) ;; *) build=$root/$build ;; esac
only=${TARN_FUZZ_ONLY:-.}

variants=(tarn tarn_knightmate tarn_lean)
inputs=(position console xboard uci book polyglot epd pgn)
declare -A max_len=([position]=256 [console]=8192 [xboard]=8192 [uci]=8192 [book]=4096
                   [polyglot]=4096 [epd]=4096 [pgn]=4096)
# Files of the tests that seed a fuzz program too, kept in one place: the
# mate problems are an EPD suite.
declare -A test_seeds=([epd]="tests/data/mates.epd")

if [[ ! page_readers =~ $only ]]; then
  run_page=false
elif command -v node >/dev/null; then
  run_page=true
else
  echo "run_fuzzers.sh: node not found (Debian: apt-get install nodejs)" >&2
  exit 1
fi
if ! command -v clang++ >/dev/null; then
  echo "run_fuzzers.sh: clang++ not found (Debian: apt-get install clang libclang-rt-14-dev)" >&2
  exit 1
fi
cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTARN_FUZZ=ON -DTARN_TESTS=OFF >/dev/null
cmake --build "$build" --target fuzzers -j "$jobs"
mkdir -p "$build/logs" "$build/artifacts" "$build/corpus"
# The artifacts newer than this are the failing inputs of this run.
started=$build/logs/started
touch "$started"
# The limits of every run, and of a replay.
limits=(-timeout=10 -rss_limit_mb=4096)

# One program: regression cases, then fuzzing. Output goes to its log.
run_one() {
  local variant=$1 input=$2
  local name=${variant}_fuzz_${input}
  local prog=$build/$name log=$build/logs/$name.log
  local regressions=$root/fuzz/regressions/$input
  local work=$build/corpus/$name
  local options=("${limits[@]}" -max_len="${max_len[$input]}"
                 -dict="$root/fuzz/dict/$input.dict" -artifact_prefix="$build/artifacts/$name-")
  local seeds=() once=()
  for seed in ${test_seeds[$input]:-}; do seeds+=("$root/$seed"); done
  ! compgen -G "$regressions/*" >/dev/null || once=("$regressions"/*)
  once+=("${seeds[@]}")
  rm -rf "$work"
  mkdir -p "$work"
  (( ${#seeds[@]} == 0 )) || cp "${seeds[@]}" "$work/"
  {
    if (( ${#once[@]} > 0 )); then
      "$prog" "${options[@]}" "${once[@]}" || return 1
    fi
    "$prog" "${options[@]}" -runs=0 "$root/fuzz/corpus/$input" || return 1
    if (( seconds > 0 )); then
      "$prog" "${options[@]}" -max_total_time="$seconds" -print_final_stats=1 \
        "$work" "$root/fuzz/corpus/$input" || return 1
    fi
  } >"$log" 2>&1
}

names=()
for variant in "${variants[@]}"; do
  for input in "${inputs[@]}"; do
    [[ ${variant}_fuzz_$input =~ $only ]] && names+=("$variant $input")
  done
done

passed=0 failed=0 running=0
declare -A job_name
report() {
  local pid=$1 status=$2
  local name=${job_name[$pid]}
  if (( status == 0 )); then
    passed=$((passed + 1))
    echo "ok      $name"
  else
    failed=$((failed + 1))
    echo "FAILED  $name (log: $build/logs/$name.log)"
    tail -n 40 "$build/logs/$name.log" | sed 's/^/    /'
    local unit
    while IFS= read -r unit; do
      echo "    replay: $build/$name ${limits[*]} $unit"
    done < <(find "$build/artifacts" -name "$name-*" -newer "$started" | sort)
  fi
}

pids=()
for entry in "${names[@]}"; do
  read -r variant input <<<"$entry"
  run_one "$variant" "$input" &
  job_name[$!]=${variant}_fuzz_$input
  pids+=($!)
  if (( ${#pids[@]} >= jobs )); then
    wait "${pids[0]}" && status=0 || status=$?
    report "${pids[0]}" "$status"
    pids=("${pids[@]:1}")
  fi
done
for pid in "${pids[@]}"; do
  wait "$pid" && status=0 || status=$?
  report "$pid" "$status"
done

if $run_page; then
  log=$build/logs/page_readers.log
  if TARN_FUZZ_SECONDS=$seconds TARN_FUZZ_BUILD=$build node fuzz/page_readers.mjs >"$log" 2>&1; then
    passed=$((passed + 1))
    echo "ok      page_readers ($(grep -o 'seed [0-9]*, [0-9]* inputs' "$log" || echo 'regression cases'))"
  else
    failed=$((failed + 1))
    echo "FAILED  page_readers (log: $log)"
    tail -n 40 "$log" | sed 's/^/    /'
  fi
fi

echo "fuzz: $passed passed, $failed failed"
(( failed == 0 ))
