// The page's readers of what users give it (web/rules.js: FEN and SAN;
// web/pgn.js: PGN text, a game of a file replayed, the game kept in the
// browser's storage), fuzzed under node: inputs mutated from the test
// files and the native fuzzers' corpora, each checked for what must hold
// of any text:
//   - no exception (a refusal is a { problem } or null, never a throw);
//   - a bounded time per input, and time about linear in a PGN's length;
//   - a FEN read is written back by toFen and reads again to the same
//     position;
//   - every move legalMoves lists applies, leaves the mover out of check,
//     takes no man of its own side, at most one of the other, no royal
//     piece, and the position after it reads back from its FEN;
//   - the SAN of each move reads back by parseSan to that move, and a word
//     parseSan reads names a legal move;
//   - a game of a file replays legally from its start; a kept game has
//     the shape the page writes.
//
//   node fuzz/page_readers.mjs [FILE...]
// FILEs are replayed once each (the kind by the name's ending: .fen, .san
// (a FEN line, then words), .pgn, .json); without any, the committed cases
// (fuzz/regressions/page/) are replayed, then inputs are fuzzed.
// Environment:
//   TARN_FUZZ_SECONDS  fuzzing time (default 40; 0: the regression cases only)
//   TARN_FUZZ_SEED     the seed (default: from the clock); with
//                      TARN_FUZZ_RUNS, the inputs to make, a run replays
//   TARN_FUZZ_BUILD    where failing inputs go: its artifacts/page-* (default build-fuzz)
//   TARN_FUZZ_DEBUG    a file each input is written to before it runs (the
//                      one that hangs or exhausts memory stays there), and
//                      the times of the length check printed
import assert from 'node:assert/strict';
import crypto from 'node:crypto';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

const root = path.resolve(path.dirname(new URL(import.meta.url).pathname), '..');
// The page's scripts are modules in a folder whose package does not say
// so: copies in a folder that does are loaded.
const copies = fs.mkdtempSync(path.join(os.tmpdir(), 'tarn-page-'));
fs.writeFileSync(path.join(copies, 'package.json'), '{"type": "module"}\n');
for (const name of ['rules.js', 'pgn.js']) fs.copyFileSync(path.join(root, 'web', name), path.join(copies, name));
const rules = await import(path.join(copies, 'rules.js'));
const pgn = await import(path.join(copies, 'pgn.js'));
fs.rmSync(copies, { recursive: true, force: true });

const seconds = Number(process.env.TARN_FUZZ_SECONDS ?? 40);
const seed = Number(process.env.TARN_FUZZ_SEED ?? (Date.now() % 2147483647));
const runLimit = process.env.TARN_FUZZ_RUNS ? Number(process.env.TARN_FUZZ_RUNS) : Infinity;
let build = process.env.TARN_FUZZ_BUILD || 'build-fuzz';
if (!path.isAbsolute(build)) build = path.join(root, build);
const artifacts = path.join(build, 'artifacts');

// The time one input may take the readers, far above what any takes (a
// few milliseconds), so that a loaded machine never fails a run; and the
// largest input made.
const TIME_BOUND_MS = 1000;
const MAX_LENGTH = 64 * 1024;

// ---- random numbers from the seed ----

let state = seed >>> 0 || 1;
function random() {
  // xorshift32
  state ^= state << 13;
  state >>>= 0;
  state ^= state >>> 17;
  state ^= state << 5;
  state >>>= 0;
  return state / 4294967296;
}
const below = (n) => Math.floor(random() * n);
const pick = (list) => list[below(list.length)];

// ---- the checks ----

class Fault extends Error {}
const fault = (message) => {
  throw new Fault(message);
};
const expect = (condition, message) => condition || fault(message);

// The readers' calls, timed: the bound is on what the page does with the
// text, not on the checks of this program.
let readersMs = 0;
function timed(body) {
  const started = performance.now();
  try {
    return body();
  } finally {
    readersMs += performance.now() - started;
  }
}

const VARIANTS = [[false, false], [true, false], [false, true]]; // [chess960, knightmate]
const men = (board, white) => board.filter((p) => p && (p === p.toUpperCase()) === white).length;
const count = (board, piece) => board.filter((p) => p === piece).length;

function checkPosition(position, chess960, knightmate, where, sanLimit) {
  const fen = rules.toFen(position);
  const again = rules.readFen(fen, chess960, knightmate);
  expect(again.position, `${where}: its FEN ${fen} is refused: ${again.problem}`);
  expect(rules.toFen(again.position) === fen, `${where}: ${fen} reads back as ${rules.toFen(again.position)}`);
  assert.deepEqual(again.position, position, `${where}: ${fen} reads back to another position`);
  const legal = timed(() => rules.legalMoves(position, knightmate));
  expect(new Set(legal).size === legal.length, `${where}: a move listed twice`);
  const white = position.side === 'w';
  rules.inCheck(position, knightmate);
  rules.positionKey(position, knightmate);
  rules.insufficientMaterial(position, knightmate);
  let sans = 0;
  for (const move of legal) {
    expect(/^[a-h][1-8][a-h][1-8][qrbn]?$/.test(move), `${where}: move ${move}`);
    const after = rules.applyMove(position, move);
    const at = `${where} ${fen} ${move}`;
    expect(!rules.inCheck({ ...after, side: position.side }, knightmate), `${at}: leaves the mover in check`);
    expect(men(after.board, white) === men(position.board, white), `${at}: takes a man of its own side`);
    const taken = men(position.board, !white) - men(after.board, !white);
    expect(taken === 0 || taken === 1, `${at}: takes ${taken} men`);
    for (const royal of ['K', 'k']) expect(count(after.board, royal) === count(position.board, royal), `${at}: a royal piece goes`);
    const afterFen = rules.toFen(after);
    const read = rules.readFen(afterFen, chess960, knightmate);
    expect(read.position, `${at}: the position after it (${afterFen}) is refused: ${read.problem}`);
    assert.deepEqual(read.position, after, `${at}: the position after it reads back to another`);
    // The SAN of a few moves: each costs the legal moves after it.
    if (sans < sanLimit && (legal.length <= sanLimit || random() < sanLimit / legal.length)) {
      sans += 1;
      const word = rules.san(position, move, knightmate, legal);
      const back = timed(() => rules.parseSan(position, word, knightmate, legal));
      expect(back === move, `${at}: its SAN ${word} reads back as ${back}`);
    }
  }
  return legal;
}

function checkFen(text) {
  timed(() => rules.needsChess960(text));
  for (const [chess960, knightmate] of VARIANTS) {
    const read = timed(() => rules.readFen(text, chess960, knightmate));
    if (!read.position) {
      expect(typeof read.problem === 'string' && read.problem, `refused without a reason: ${JSON.stringify(read)}`);
      expect(rules.parseFen(text, chess960, knightmate) === null, 'parseFen gives a position readFen refuses');
      continue;
    }
    checkPosition(read.position, chess960, knightmate, `FEN${chess960 ? ' (Chess960)' : ''}${knightmate ? ' (Knightmate)' : ''}`, 12);
  }
}

// A FEN line, then words read in its position.
function checkSan(text) {
  const [fen, ...rest] = text.split('\n');
  const words = rest.join(' ').split(/\s+/).filter(Boolean).slice(0, 64);
  for (const [chess960, knightmate] of VARIANTS) {
    const position = rules.parseFen(fen, chess960, knightmate);
    if (!position) continue;
    const legal = rules.legalMoves(position, knightmate);
    for (const word of words) {
      const move = timed(() => rules.parseSan(position, word, knightmate, legal));
      expect(move === null || legal.includes(move), `${fen}: ${word} reads as ${move}, no legal move`);
    }
  }
}

const isScore = (s) => s === null || (s && typeof s === 'object' && Object.keys(s).length === 1
  && (Number.isFinite(s.cp) || Number.isFinite(s.mate)));

function checkGames(text) {
  const games = timed(() => pgn.readGames(text));
  expect(Array.isArray(games), 'readGames gives no list');
  for (const game of games) {
    expect(Array.isArray(game.tags) && game.tags.every((t) => t.length === 2 && t.every((x) => typeof x === 'string')), 'tags');
    expect(typeof game.result === 'string', 'result');
    for (const move of game.moves) {
      expect(typeof move.san === 'string' && move.san.length > 0, `move word ${JSON.stringify(move.san)}`);
      expect(['', '?', '??', '?!'].includes(move.mark), `mark ${JSON.stringify(move.mark)}`);
      expect(isScore(move.score), `score ${JSON.stringify(move.score)} of ${move.san}`);
      expect(Array.isArray(move.variations) && move.variations.every((v) => typeof v === 'string'), 'variations');
    }
  }
  // The page loads the game chosen: the first few are replayed.
  for (const game of games.slice(0, 4)) {
    const gameRules = timed(() => pgn.gameRules(game));
    const replay = timed(() => pgn.replayGame(game, gameRules));
    if (replay.problem !== undefined) {
      expect(typeof replay.problem === 'string' && replay.problem, 'a FEN tag refused without a reason');
      continue;
    }
    checkReplay(replay, gameRules, 'game');
    expect(replay.moves.length === (replay.stopped < 0 ? game.moves.length : replay.stopped), 'replay length');
  }
}

// A replayed game: each move legal in the position before it, the next
// position the one it makes, the SAN of each move the page's.
function checkReplay(replay, { chess960, knightmate }, what) {
  const n = replay.moves.length;
  expect(replay.positions.length === n + 1 && replay.sans.length === n, `${what}: lists of other lengths`);
  checkPosition(replay.positions[0], chess960, knightmate, `${what} start`, 4);
  for (let i = 0; i < n; i++) {
    const position = replay.positions[i];
    const legal = rules.legalMoves(position, knightmate);
    expect(legal.includes(replay.moves[i]), `${what}: move ${i + 1} ${replay.moves[i]} is not legal`);
    assert.deepEqual(replay.positions[i + 1], rules.applyMove(position, replay.moves[i]), `${what}: position ${i + 1}`);
    expect(replay.sans[i] === rules.san(position, replay.moves[i], knightmate, legal), `${what}: SAN of move ${i + 1}`);
  }
  if (n) checkPosition(replay.positions[n], chess960, knightmate, `${what} end`, 4);
}

function checkState(text) {
  let state;
  try {
    state = JSON.parse(text);
  } catch {
    return; // the page starts a new game
  }
  for (const knightmate of [false, true]) {
    const kept = timed(() => pgn.readSavedGame(state, knightmate));
    if (kept === null) continue;
    const n = kept.moves.length;
    checkReplay(kept, { chess960: kept.chess960, knightmate }, 'kept game');
    expect(kept.startFen === rules.toFen(kept.positions[0]), 'kept start');
    expect(Number.isInteger(kept.cursor) && kept.cursor >= 0 && kept.cursor <= n, `cursor ${kept.cursor}`);
    expect(kept.tags === null || kept.tags.every((t) => Array.isArray(t) && t.length === 2 && t.every((x) => typeof x === 'string')), 'kept tags');
    for (const [name, ok] of [['marks', (m) => ['', '?', '??', '?!'].includes(m)], ['scores', isScore],
      ['better', (b) => typeof b === 'string'], ['variations', (v) => Array.isArray(v) && v.every((x) => typeof x === 'string')]]) {
      expect(Array.isArray(kept[name]) && kept[name].length <= n && kept[name].every(ok), `kept ${name}`);
    }
    expect(kept.loadedResult === null || ['1-0', '0-1', '1/2-1/2'].includes(kept.loadedResult), 'kept result');
  }
}

const CHECKS = { fen: checkFen, san: checkSan, pgn: checkGames, json: checkState };

// Runs the checks of one input: null, or what went wrong.
function run(kind, text) {
  readersMs = 0;
  try {
    CHECKS[kind](text);
  } catch (error) {
    return error instanceof Fault || error instanceof assert.AssertionError ? error.message : error.stack;
  }
  if (readersMs > TIME_BOUND_MS) return `the readers took ${Math.round(readersMs)} ms for ${text.length} characters`;
  return null;
}

// ---- the seeds ----

const read = (file) => fs.readFileSync(path.join(root, file), 'utf8');
const filesIn = (dir) => (fs.existsSync(path.join(root, dir)) ? fs.readdirSync(path.join(root, dir)).sort().map((f) => path.join(dir, f)) : []);

function loadSeeds() {
  const fens = [];
  for (const file of ['tests/data/perft_orthodox.tsv', 'tests/data/perft_knightmate.tsv', 'tests/data/perft_chess960.tsv']) {
    const lines = read(file).split('\n').filter((l) => l && !l.startsWith('#')).map((l) => l.split('\t')[0]);
    // Every hundredth of the long Chess960 table.
    fens.push(...[...new Set(lines)].filter((_, i) => lines.length < 200 || i % 100 === 0));
  }
  for (const file of ['tests/data/mates.epd', ...filesIn('fuzz/corpus/epd'), ...filesIn('fuzz/corpus/position')]) {
    fens.push(...read(file).split('\n').filter((l) => l.includes('/') && !l.startsWith('#')));
  }
  const pgns = [...filesIn('tests/data').filter((f) => f.endsWith('.pgn')), ...filesIn('fuzz/corpus/pgn')].map(read);
  // The PGN texts of the browser tests.
  for (const match of read('tests/web/test_web.mjs').matchAll(/`([^`]*\[[A-Za-z]+ "[^`]*)`/g)) pgns.push(match[1]);
  pgns.push('1. e4 e5 2. Nf3 {[%eval 0.17]} Nc6 $2 (2... d6 3. d4 (3. Bc4)) 3. Bb5 a6?! 1-0\n');
  return { fens: [...new Set(fens)], pgns };
}

const DICTIONARY = [
  'KQkq', 'HAha', 'Kk', 'Qq', 'AHah', 'Bb', 'Gg', '-', ' w ', ' b ', ' - ', ' e3 ', ' e6 ', ' 0 1', '/', '8', '1', 'K', 'k', 'p',
  'P', 'R', 'r', '[Variant "Chess960"]\n', '[Variant "Knightmate"]\n', '[Variant "fischerandom"]\n',
  '[FEN "', '"]\n', '[SetUp "1"]\n', '[Event "?"]\n', '[Result "1-0"]\n', '{', '}', '(', ')', ';', '\n%', '$1', '$2', '$4',
  '$6', '$255', '1.', '1...', '12.', '...', 'O-O', 'O-O-O', '0-0', '0-0-0', 'O-O+', 'e.p.', 'Nf3', 'exd6', 'e8=Q', 'e8Q',
  'bxc8=N+', 'Kf6', 'Nbd7', 'R1a3', 'Qh4xe1', '+', '#', '!', '?', '!?', '??', '1-0', '0-1', '1/2-1/2', '*', '--', 'Z0',
  '[%eval ', '[%eval #-3]', '[%eval 0.17]', '\r\n', '\t', '\u00a0', '\ufeff', 'é', '♔', '\u{1F600}', '\u0000', '\\"', '\\',
  '"', ' ', '\n\n',
];
const NUMBERS = ['9'.repeat(308), '0', '-1', '99', '100', '9999', '10000', '4294967296', '99999999999999999999999', '1e400', '9'.repeat(310),
  '0.5', 'NaN', 'Infinity'];

function mutateText(text, others) {
  let out = text;
  const rounds = 1 + below(4);
  for (let r = 0; r < rounds; r++) {
    const at = below(out.length + 1);
    const span = below(Math.min(out.length - at, 40) + 1);
    switch (below(10)) {
      case 0: out = out.slice(0, at) + pick(DICTIONARY) + out.slice(at); break;
      case 1: out = out.slice(0, at) + out.slice(at + span); break;
      case 2: out = out.slice(0, at) + out.slice(at, at + span).repeat(1 + below(below(2) ? 4 : 400)) + out.slice(at); break;
      case 3: out = out.slice(0, at) + String.fromCharCode(below(2) ? 32 + below(95) : below(0x3000)) + out.slice(at + 1); break;
      case 4: {
        const other = pick(others);
        const from = below(other.length + 1);
        out = out.slice(0, at) + other.slice(from, from + below(400)) + out.slice(at);
        break;
      }
      case 5: {
        const digits = /\d+/g;
        digits.lastIndex = at;
        const found = digits.exec(out);
        if (found) out = out.slice(0, found.index) + pick(NUMBERS) + out.slice(found.index + found[0].length);
        break;
      }
      case 6: out = out.slice(0, at) + out.slice(at, at + span).toUpperCase() + out.slice(at + span); break;
      case 7: out = out.slice(0, at) + out.slice(at, at + span).toLowerCase() + out.slice(at + span); break;
      case 8: out = out.slice(0, at) + pick([' ', '\n', '\t', '\r\n', '  ', '']) + out.slice(at + span); break;
      default: out = out.slice(0, at) + pick(DICTIONARY) + out.slice(at + span); break;
    }
  }
  return out.slice(0, MAX_LENGTH);
}

// A position further on: random legal moves from a seed's.
function playedOn(fen) {
  const [chess960, knightmate] = pick(VARIANTS);
  let position = rules.parseFen(fen, chess960, knightmate);
  if (!position) return fen;
  for (let ply = below(40); ply > 0; ply--) {
    const legal = rules.legalMoves(position, knightmate);
    if (!legal.length) break;
    position = rules.applyMove(position, pick(legal));
  }
  return rules.toFen(position);
}

// A game of random moves as PGN, the page's kind of file.
function playedGame(fen, chess960, knightmate, plies) {
  let position = rules.parseFen(fen, chess960, knightmate);
  if (!position) return { text: '', moves: [] };
  const start = rules.toFen(position);
  const words = [];
  const moves = [];
  for (let ply = 0; ply < plies; ply++) {
    const legal = rules.legalMoves(position, knightmate);
    if (!legal.length) break;
    const move = pick(legal);
    if (position.side === 'w' || ply === 0) words.push(`${position.fullmove}${position.side === 'w' ? '.' : '...'}`);
    words.push(rules.san(position, move, knightmate, legal));
    moves.push(move);
    position = rules.applyMove(position, move);
  }
  const variant = knightmate ? '[Variant "Knightmate"]\n' : chess960 ? '[Variant "Chess960"]\n' : '';
  return { text: `[Event "?"]\n${variant}[FEN "${start}"]\n[SetUp "1"]\n\n${words.join(' ')} *\n`, moves, start, chess960 };
}

// A JSON value put somewhere in a kept game.
function mutateState(value) {
  const values = [null, true, 0, -1, 1e300, 'x', '', [], {}, [['Event']], [1, 2], { cp: 'x' }, { mate: 3 }, ['e2e4'], 'e2e4',
    [null], [[]], { cp: Infinity }];
  const paths = [];
  const walk = (v, p) => {
    paths.push(p);
    if (v && typeof v === 'object') for (const k of Object.keys(v)) walk(v[k], [...p, k]);
  };
  const copy = JSON.parse(JSON.stringify(value));
  walk(copy, []);
  const where = pick(paths);
  if (!where.length) return pick(values);
  let parent = copy;
  for (const k of where.slice(0, -1)) parent = parent[k];
  if (below(4)) parent[where[where.length - 1]] = pick(values);
  else delete parent[where[where.length - 1]];
  return copy;
}

function makeInput(seeds) {
  switch (below(6)) {
    case 0:
    case 1: {
      const fen = below(2) ? pick(seeds.fens) : playedOn(pick(seeds.fens));
      return ['fen', below(5) ? mutateText(fen, seeds.fens) : fen];
    }
    case 2: {
      const fen = below(2) ? pick(seeds.fens) : playedOn(pick(seeds.fens));
      const position = rules.parseFen(fen, true);
      const legal = position ? rules.legalMoves(position) : [];
      const words = Array.from({ length: 1 + below(6) }, () => (legal.length && below(2)
        ? mutateText(rules.san(position, pick(legal), false, legal), DICTIONARY) : mutateText(pick(DICTIONARY), DICTIONARY)));
      return ['san', `${fen}\n${words.join(' ')}`];
    }
    case 3:
      return ['pgn', mutateText(pick(seeds.pgns), seeds.pgns)];
    case 4: {
      const [chess960, knightmate] = pick(VARIANTS);
      const game = playedGame(chess960 ? pick(seeds.fens) : rules.START_FEN, chess960, knightmate, below(80));
      return ['pgn', below(2) ? mutateText(game.text, seeds.pgns) : game.text];
    }
    default: {
      const game = playedGame(pick(seeds.fens), below(2) === 0, false, below(30));
      const kept = { program: 'tarn', startFen: game.start, chess960: game.chess960, moves: game.moves, cursor: below(30),
        engineSide: 'none', level: 0, seconds: 2, tags: [['Event', '?']], marks: game.moves.map(() => pick(['', '?', '??', '?!'])),
        scores: game.moves.map(() => pick([null, { cp: 17 }, { mate: -3 }])), better: game.moves.map(() => ''),
        variations: game.moves.map(() => pick([[], ['e4 e5']])), loadedResult: pick([null, '1-0', '*']) };
      const text = JSON.stringify(below(3) ? mutateState(below(2) ? kept : mutateState(kept)) : kept);
      return ['json', below(4) ? text : mutateText(text, [text])];
    }
  }
}

// ---- time against length ----

// The best times of two runs, taken in turns so that a busy machine slows
// both alike.
function bestTimes(first, second) {
  const best = [Infinity, Infinity];
  for (let i = 0; i < 5; i++) {
    [first, second].forEach((body, k) => {
      const started = performance.now();
      body();
      best[k] = Math.min(best[k], performance.now() - started);
    });
  }
  return best;
}

// Texts of each shape at two lengths, eight times apart: linear time takes
// about eight times as long, quadratic sixty-four. A ratio above 32 fails.
function checkGrowth() {
  const game = playedGame(rules.START_FEN, false, false, 120).text;
  const shapes = {
    'many games': (k) => game.repeat(k * 4),
    'one long game': (k) => `1. Nf3 Nf6 2. Ng1 Ng8 `.repeat(k * 10),
    'tags and blank lines': (k) => '[Event "?"]\n\n'.repeat(k * 4000),
    'nested variations': (k) => `1. e4 ${'( 1. d4 '.repeat(k * 2000)}${')'.repeat(k * 2000)} *`,
    'an open comment': (k) => `1. e4 {${'x '.repeat(k * 20000)}`,
    'one long line': (k) => 'e4'.repeat(k * 10000),
    'escaped quotes in a tag': (k) => `[Event "${'\\"'.repeat(k * 10000)}]`,
  };
  const failures = [];
  for (const [name, make] of Object.entries(shapes)) {
    const load = (text) => () => {
      for (const g of pgn.readGames(text).slice(0, 4)) pgn.replayGame(g, pgn.gameRules(g));
    };
    const small = make(4);
    const large = make(32);
    const [smallMs, largeMs] = bestTimes(load(small), load(large));
    const ratio = largeMs / Math.max(smallMs, 1);
    if (process.env.TARN_FUZZ_DEBUG) console.log(`${name}: ${smallMs.toFixed(2)} ms, ${largeMs.toFixed(2)} ms`);
    if (ratio > 32) failures.push(`${name}: ${small.length} then ${large.length} characters take ${ratio.toFixed(1)} times as long`);
  }
  return failures;
}

// ---- running ----

function save(kind, text) {
  fs.mkdirSync(artifacts, { recursive: true });
  const name = `page-${crypto.createHash('sha1').update(text).digest('hex').slice(0, 16)}.${kind}`;
  fs.writeFileSync(path.join(artifacts, name), text);
  return path.join(artifacts, name);
}

const kindOf = (file) => path.extname(file).slice(1);
let failed = 0;

function replay(files) {
  for (const file of files) {
    const kind = kindOf(file);
    if (!CHECKS[kind]) {
      console.log(`page readers: ${file}: not a .fen, .san, .pgn or .json file`);
      failed += 1;
      continue;
    }
    const problem = run(kind, fs.readFileSync(file, 'utf8'));
    if (problem) {
      failed += 1;
      console.log(`FAILED  ${file}\n${problem}`);
    }
  }
}

const given = process.argv.slice(2);
if (given.length) {
  replay(given);
} else {
  const regressions = path.join(root, 'fuzz', 'regressions', 'page');
  const cases = fs.existsSync(regressions) ? fs.readdirSync(regressions).sort().map((f) => path.join(regressions, f)) : [];
  replay(cases);
  console.log(`page readers: ${cases.length} regression cases`);
  for (const problem of checkGrowth()) {
    failed += 1;
    console.log(`FAILED  time against length: ${problem}`);
  }
  if (seconds > 0) {
    const seeds = loadSeeds();
    const until = Date.now() + seconds * 1000;
    let runs = 0;
    for (; runs < runLimit && (runLimit < Infinity || Date.now() < until) && failed < 5; runs++) {
      const [kind, text] = makeInput(seeds);
      if (process.env.TARN_FUZZ_DEBUG) fs.writeFileSync(process.env.TARN_FUZZ_DEBUG, `${kind}\n${text}`);
      const problem = run(kind, text);
      if (problem) {
        failed += 1;
        console.log(`FAILED  input ${runs + 1} (${kind}), saved as ${save(kind, text)}\n${problem.split('\n').slice(0, 12).join('\n')}`);
      }
    }
    console.log(`page readers: seed ${seed}, ${runs} inputs (replay: TARN_FUZZ_SEED=${seed} TARN_FUZZ_RUNS=${runs} node fuzz/page_readers.mjs)`);
  }
}
console.log(failed ? `page readers: ${failed} failed` : 'page readers: ok');
process.exit(failed ? 1 : 0);
