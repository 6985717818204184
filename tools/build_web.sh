#!/usr/bin/env bash
# The programs for the browser and the page, into one folder (default
# build-web/) that any static file server can serve:
#   tarn.js + tarn.wasm + tarn.asyncify.wasm, the same for tarn_knightmate
#     and tarn_lean: worker scripts, new Worker('tarn.js'); each message
#     posted to it is a line of input, each line the engine writes comes
#     back as a message. The worker loads tarn.wasm where the browser has
#     WebAssembly's promise integration, else tarn.asyncify.wasm.
#   index.html, app.js, style.css, board/   the page and its board component
# Debian's emscripten compiles; npm installs the board component (and the
# browser tests' driver) from web/package-lock.json.
#   tools/build_web.sh [BUILD_DIR]     (JOBS=N: compile N at a time; default all cores)
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-build-web}
case "$out" in /*) ;; *) out="$PWD/$out" ;; esac

for tool in emcmake node npm; do
  command -v "$tool" >/dev/null || { echo "$0: $tool is missing: tools/packages.sh web installs it" >&2; exit 1; }
done
# Debian's emscripten runs its JavaScript tools with the machine's node,
# which finds Debian's acorn there.
export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs:/usr/lib/nodejs"

# The npm packages, again only when the lock file changed.
if [ ! -f web/node_modules/.package-lock.json ] || [ web/package-lock.json -nt web/node_modules/.package-lock.json ]; then
  (cd web && npm ci --no-audit --no-fund)
fi

programs="tarn tarn_knightmate tarn_lean"
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}

# Profile-guided optimisation: clang, the compiler under emscripten, builds
# an instrumented native copy of each program (for any x86-64, so that its
# code takes the WebAssembly's paths) in $train; the copy searches a few
# positions and its branch counts go to $out/profiles/PROGRAM.profdata,
# with which the WebAssembly is compiled. Again only when a source changed.
train="$out-train"
profiles="$out/profiles"
llvm=$(em-config LLVM_ROOT)
# The clang and llvm-profdata of emscripten's own LLVM, named as emscripten
# names them (Debian's carry the version: clang++-14).
clang_version=$(em-config CLANG_ADD_VERSION 2>/dev/null || true)
llvm_version=$(em-config LLVM_ADD_VERSION 2>/dev/null || true)
clangxx="$llvm/clang++${clang_version:+-$clang_version}"
profdata="$llvm/llvm-profdata${llvm_version:+-$llvm_version}"
trained=true
for program in $programs; do
  profile="$profiles/$program.profdata"
  if [ ! -f "$profile" ] || [ -n "$(find src CMakeLists.txt -newer "$profile" -print -quit)" ]; then trained=false; fi
done
# One UCI session of an instrumented program: each search is waited for,
# so that the next line is not read while it runs.
train_program() {
  local program=$1 dir line reply
  dir=$(mktemp -d)
  coproc ENGINE { cd "$dir" && LLVM_PROFILE_FILE="$dir/$program.profraw" "$train/$program"; }
  for line in uci "setoption name OwnBook value false" \
      "position startpos" "go nodes 3000000" \
      "position fen r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP1B1PPP/R2QKB1R w KQ - 0 8" "go nodes 3000000" \
      "position fen r2q1rk1/ppp2ppp/2np1n2/2b1p1B1/2B1P1b1/2NP1N2/PPP2PPP/R2Q1RK1 w - - 0 8" "go nodes 2000000" \
      "position fen 8/5k2/3p4/1p1Pp2p/pP2Pp1P/P4P1K/8/8 b - - 0 1" "go nodes 2000000" \
      "position fen 8/8/4k3/8/8/4K3/4P3/8 w - - 0 1" "go nodes 1000000"; do
    echo "$line" >&"${ENGINE[1]}"
    case "$line" in
      go*) while read -r reply <&"${ENGINE[0]}"; do case "$reply" in bestmove*) break ;; esac; done ;;
    esac
  done
  echo quit >&"${ENGINE[1]}"
  wait "$ENGINE_PID"
  "$profdata" merge -o "$profiles/$program.profdata" "$dir/$program.profraw"
  rm -rf "$dir"
}
if ! $trained; then
  # A fresh directory each time: CMake drops the instrumenting flags from a
  # cache configured before with another compiler.
  rm -rf "$train"
  cmake -S . -B "$train" -DCMAKE_CXX_COMPILER="$clangxx" -DCMAKE_BUILD_TYPE=Release -DTARN_TESTS=OFF \
    -DTARN_ARCH=portable -DTARN_PGO=OFF -DTARN_LTO=OFF -DCMAKE_CXX_FLAGS=-fprofile-instr-generate
  # shellcheck disable=SC2086
  cmake --build "$train" -j "$jobs" --target $programs
  mkdir -p "$profiles"
  for program in $programs; do train_program "$program"; done
  # Every object again, with the new counts.
  [ ! -f "$out/Makefile" ] || cmake --build "$out" --target clean
fi

emcmake cmake -S . -B "$out" -DCMAKE_BUILD_TYPE=Release -DTARN_TESTS=OFF -DTARN_ARCH=portable \
  -DTARN_NO_PIE=OFF -DTARN_LTO=ON -DTARN_WEB_PROFILES="$profiles"
targets=""
for program in $programs; do targets="$targets $program ${program}_jspi"; done
# shellcheck disable=SC2086
cmake --build "$out" -j "$jobs" --target $targets

# Each program's worker script and its two .wasm files (CMakeLists.txt).
for program in $programs; do
  cp "$out/wasm/asyncify/$program.js" "$out/$program.js"
  cp "$out/wasm/jspi/$program.wasm" "$out/$program.wasm"
  cp "$out/wasm/asyncify/$program.wasm" "$out/$program.asyncify.wasm"
done

# The page and the parts of the board component it uses.
cp web/index.html web/app.js web/rules.js web/pgn.js web/style.css "$out"/
rm -rf "$out/board"
mkdir -p "$out/board"
cp -r web/node_modules/cm-chessboard/src web/node_modules/cm-chessboard/assets web/node_modules/cm-chessboard/LICENSE "$out/board/"
# Knightmate's pieces: the royal piece (K) is drawn as a knight, the
# commoner (N) as a king.
sed -e 's/id="wk"/id="TMPW"/; s/id="wn"/id="wk"/; s/id="TMPW"/id="wn"/' \
    -e 's/id="bk"/id="TMPB"/; s/id="bn"/id="bk"/; s/id="TMPB"/id="bn"/' \
    web/node_modules/cm-chessboard/assets/pieces/standard.svg > "$out/board/assets/pieces/knightmate.svg"
# The npm package of the workers (web/npm/): the program's version, as npm
# writes it (1.1.02 is 1.1.2), packed by npm into $out.
version=$(sed -n '1s/^[^(]*(\([^)]*\)).*/\1/p' packaging/changelog)
npm_version=$(echo "$version" | sed -E 's/(^|\.)0+([0-9])/\1\2/g')
rm -rf "$out/npm" "$out"/tarn-engine-*.tgz
mkdir -p "$out/npm"
for program in $programs; do
  cp "$out/$program.js" "$out/$program.wasm" "$out/$program.asyncify.wasm" "$out/npm/"
done
# index.js for pages and bundlers; node.js and node-worker.js, the same
# workers in Node's worker threads (the "node" condition and tarn-engine/node).
cp web/npm/index.js web/npm/node.js web/npm/node-worker.js web/npm/README.md LICENSE "$out/npm/"
cat > "$out/npm/package.json" <<EOF
{
  "name": "tarn-engine",
  "version": "$npm_version",
  "description": "The Tarn chess engine (chess, Knightmate and a lean engine) as WebAssembly web workers that speak UCI, for browsers and Node",
  "license": "GPL-3.0-or-later",
  "type": "module",
  "main": "./index.js",
  "exports": {
    ".": { "browser": "./index.js", "node": "./node.js", "default": "./index.js" },
    "./node": "./node.js",
    "./*": "./*"
  },
  "browser": "./index.js",
  "engines": { "node": ">=18" },
  "sideEffects": false,
  "keywords": ["chess", "engine", "uci", "webassembly", "worker", "worker_threads", "knightmate"],
  "files": ["index.js", "*.js", "*.wasm", "README.md", "LICENSE"]
}
EOF
(cd "$out" && npm pack ./npm --pack-destination . --silent >/dev/null)
echo "Built: $out (serve it, e.g. python3 -m http.server -d $out), and $out/tarn-engine-$npm_version.tgz"
