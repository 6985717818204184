// The page's own move rules (web/rules.js) under node, in Chess960: the
// start positions by number and perft counts of an independent engine
// (tests/data/perft_chess960.tsv), and for the edge cases of castling the
// native program's moves, FEN, SAN and refusals.
//   node tests/web/test_rules.mjs NATIVE_BUILD_DIR
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

const nativeBuild = process.argv[2] && path.resolve(process.argv[2]);
if (!nativeBuild) {
  console.error('usage: node test_rules.mjs NATIVE_BUILD_DIR');
  process.exit(2);
}
const sourceDir = path.resolve(path.dirname(new URL(import.meta.url).pathname), '..', '..');
// The page's scripts are modules in a folder whose package does not say
// so: copies in a folder that does are loaded.
const copies = fs.mkdtempSync(path.join(os.tmpdir(), 'tarn-rules-'));
fs.writeFileSync(path.join(copies, 'package.json'), '{"type": "module"}\n');
for (const name of ['rules.js', 'pgn.js']) fs.copyFileSync(path.join(sourceDir, 'web', name), path.join(copies, name));
const rules = await import(path.join(copies, 'rules.js'));
const pgn = await import(path.join(copies, 'pgn.js'));
fs.rmSync(copies, { recursive: true, force: true });

const failures = [];
function check(name, body) {
  const started = Date.now();
  try {
    body();
    console.log(`ok   ${name} (${Date.now() - started} ms)`);
  } catch (error) {
    console.log(`FAIL ${name}: ${error.stack || error}`);
    failures.push(name);
  }
}

// The output of each command of a console session, in order.
function console960(commands) {
  const run = spawnSync(path.join(nativeBuild, 'tarn'), [], {
    input: ['new960 0', ...commands, 'quit', ''].join('\n'), encoding: 'utf8', cwd: os.tmpdir(), timeout: 60000,
  });
  assert.equal(run.status, 0, run.stderr);
  return run.stdout.split('TARN> ').slice(2).map((s) => s.trim());
}

function uciMoves(fen) {
  const run = spawnSync(path.join(nativeBuild, 'tarn'), [], {
    input: ['uci', 'setoption name UCI_Chess960 value true', `position fen ${fen}`, 'go perft 1', 'quit', ''].join('\n'),
    encoding: 'utf8', cwd: os.tmpdir(), timeout: 60000,
  });
  assert.equal(run.status, 0, run.stderr);
  return [...run.stdout.matchAll(/^(\S+): \d+$/gm)].map((m) => m[1]).sort();
}

const table = fs.readFileSync(path.join(sourceDir, 'tests', 'data', 'perft_chess960.tsv'), 'utf8')
  .split('\n').filter((l) => l && !l.startsWith('#')).map((l) => {
    const [fen, depth, leaves] = l.split('\t');
    return { fen, depth: Number(depth), leaves: Number(leaves) };
  });

check('the start positions by number, 0 to 959 as the table lists them', () => {
  const wrong = [];
  for (let n = 0; n < 960; n++) if (rules.chess960StartFen(n) !== table[n].fen) wrong.push(n);
  assert.deepEqual(wrong, []);
  assert.equal(rules.chess960StartFen(518), rules.START_FEN);
});

function perft(position, depth) {
  const moves = rules.legalMoves(position);
  if (depth === 1) return moves.length;
  let leaves = 0;
  for (const move of moves) leaves += perft(rules.applyMove(position, move), depth - 1);
  return leaves;
}

// The positions of games with castling rights left, at depth 3, those of
// fewer leaves (the rest take the page's slow generator a while).
check('perft of positions with castling rights, as the independent engine counts', () => {
  const rows = table.slice(960).filter((r) => r.depth === 3 && r.leaves <= 30000);
  assert.ok(rows.length >= 100, `${rows.length} rows`);
  const wrong = rows.filter((r) => perft(rules.parseFen(r.fen, true), r.depth) !== r.leaves).map((r) => r.fen);
  assert.deepEqual(wrong, []);
});

// Each a case of Chess960 castling: the king already on its target, the
// rook already on its own, the king on b1 castling long by one square,
// the king onto the rook's square (both wings), the rook shielding the
// king's target from an attack along the rank, a crossed square attacked,
// a second rook beyond the castling one (X-FEN names its file), Shredder
// and X-FEN fields, and Black's side.
const CASES = [
  '4rkr1/4p1p1/8/8/8/8/8/6KR w K - 0 1',
  'k7/8/8/8/8/8/8/4KR2 w F - 0 1',
  '7k/8/8/8/8/8/8/RK6 w A - 0 1',
  'k7/8/8/8/8/8/8/2RK2R1 w KQ - 0 1',
  'k7/8/8/8/8/8/8/rR1K4 w Q - 0 1',
  'k4r2/8/8/8/8/8/8/2K4R w H - 0 1',
  'k7/8/8/8/8/8/7b/1R2K1RR w GB - 0 1',
  'r1k3rr/8/8/8/8/8/8/4K2R b Kga - 0 1',
  'rk2r3/8/8/8/8/8/8/2K1R2R b Eea - 0 1',
];

check('the edge cases of castling: the native program\'s moves, FEN and SAN', () => {
  for (const fen of CASES) {
    const position = rules.parseFen(fen, true);
    assert.ok(position, fen);
    const moves = rules.legalMoves(position).sort();
    assert.deepEqual(moves, uciMoves(fen), fen);
    assert.ok(moves.some((m) => rules.castlingOf(position, m)) || /rR1K|k4r2/.test(fen), `no castling in ${fen}`);
    const out = console960([`sb ${fen}`, 'fen', ...moves.flatMap((m) => [`sb ${fen}`, m, 'fen', 'pgn'])]);
    assert.equal(rules.toFen(position), out[1], fen);
    moves.forEach((move, i) => {
      const [fenAfter, pgn] = out.slice(4 * i + 4, 4 * i + 6);
      assert.equal(rules.toFen(rules.applyMove(position, move)), fenAfter, `${fen} ${move}`);
      const san = pgn.split('\n\n')[1].split(/\s+/).filter((w) => !/^\d+\.|^\*$/.test(w))[0];
      assert.equal(rules.san(position, move), san, `${fen} ${move}`);
      assert.equal(rules.parseSan(position, san), move, `${fen} ${san}`);
    });
  }
});

// Games of random moves (castling wherever it can be played) from start
// positions of many numbers: after each move the FEN, with the castling
// rights its rooks keep and X-FEN's file letters, is the native program's.
check('random Chess960 games: the FEN after each move as the native program writes it', () => {
  let seed = 960;
  const random = (n) => {
    seed = (seed * 1103515245 + 12345) % 2147483648;
    return Math.floor((seed / 2147483648) * n);
  };
  const commands = [];
  const fens = [];
  let castled = 0;
  for (let game = 0; game < 40; game++) {
    const number = random(960);
    let position = rules.parseFen(rules.chess960StartFen(number), true);
    const seen = new Set();
    commands.push(`new960 ${number}`);
    for (let ply = 0; ply < 60; ply++) {
      const moves = rules.legalMoves(position);
      const castlings = moves.filter((m) => rules.castlingOf(position, m));
      if (!moves.length || seen.has(rules.positionKey(position))) break;
      seen.add(rules.positionKey(position));
      const move = castlings.length ? castlings[random(castlings.length)] : moves[random(moves.length)];
      if (castlings.length) castled += 1;
      position = rules.applyMove(position, move);
      // The console takes a promotion's piece in capitals.
      commands.push(move.slice(0, 4) + move.slice(4).toUpperCase(), 'fen');
      fens.push([commands.length - 1, rules.toFen(position), `start ${number}, move ${ply + 1} ${move}`]);
    }
  }
  const out = console960(commands);
  const wrong = fens.filter(([i, fen]) => out[i] !== fen).map(([i, fen, where]) => `${where}: ${fen} but ${out[i]}`);
  assert.deepEqual(wrong.slice(0, 3), []);
  console.log(`     ${castled} castlings`);
  assert.ok(castled >= 30, `${castled} castlings`);
});

// A field the native program refuses, with its words; one it reads in
// orthodox chess but not as Chess960 wants.
check('castling fields refused as the native program refuses them; a Chess960 FEN known by its field', () => {
  const refused = [
    'k7/8/8/8/8/8/8/4K2R w G - 0 1',
    'k7/8/8/8/8/8/4K3/R6R w H - 0 1',
    'k7/8/8/8/8/8/8/R3K1RR w HG - 0 1',
    'k7/8/8/8/8/8/8/R3K2R w X - 0 1',
    // The men, the counters and a check refused as well, in the same words.
    'k7/8/8/8/8/8/8/8 w - - 0 1',
    'k7/8/8/8/8/8/8/KK6 w - - 0 1',
    'P6k/8/8/8/8/8/8/K7 w - - 0 1',
    'k7/1Q6/8/8/8/8/8/K7 w - - 0 1',
    'k7/8/8/8/8/8/8/K7 w - - 12345 1',
    'k7/8/8/8/8/8/8/K7 w - - 0 99999',
  ];
  const out = console960(refused.map((fen) => `sb ${fen}`));
  refused.forEach((fen, i) => {
    assert.ok(rules.readFen(fen, true).problem, fen);
    assert.equal(`Illegal position: ${rules.readFen(fen, true).problem}`, out[i].split('\n')[1], fen);
  });
  const orthodox = rules.parseFen('rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w HAha - 0 1');
  assert.equal(rules.toFen(orthodox), rules.START_FEN);
  assert.equal(rules.needsChess960(rules.START_FEN), false);
  assert.equal(rules.needsChess960(table[0].fen), true);
  assert.equal(rules.needsChess960('k7/8/8/8/8/8/8/4KR2 w F - 0 1'), true);
  assert.equal(rules.needsChess960('k7/8/8/8/8/8/8/4K3 w - - 0 1'), false);
});

// An en passant square kept where a double step could have made it, else
// dropped, as the native program writes the FEN.
check('en passant squares kept and dropped as the native program keeps them', () => {
  const fens = [
    'rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1',
    '4k3/8/8/8/8/8/3PK3/8 w - e3 0 1',
    '4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1',
    '4k3/8/8/3pP3/8/8/8/4K3 w - e6 0 1',
    '4k3/8/8/3pP3/8/8/8/4K3 b - d6 0 1',
  ];
  const out = console960(fens.flatMap((fen) => [`sb ${fen}`, 'fen']));
  fens.forEach((fen, i) => assert.equal(rules.toFen(rules.parseFen(fen, true)), out[2 * i + 1], fen));
});

check('move numbers and en passant marks as other programs write them', () => {
  const text = '[Event "?"]\n\n1. e4 ... 1... c5 2. e5 d5 3. exd6e.p. e6 4. d4 … 4. ... Nc6 5. dxc5 b5 6. cxb6 e.p. axb6 *\n';
  const [game] = pgn.readGames(text);
  const replay = pgn.replayGame(game, { knightmate: false, chess960: false });
  assert.equal(replay.stopped, -1);
  assert.deepEqual(replay.sans, ['e4', 'c5', 'e5', 'd5', 'exd6', 'e6', 'd4', 'Nc6', 'dxc5', 'b5', 'cxb6', 'axb6']);
});

if (failures.length) {
  console.log(`${failures.length} failed: ${failures.join(', ')}`);
  process.exit(1);
}
console.log('all passed');
