// The programs built for the browser and their page, in a real browser:
// Debian's chromium, headless, driven by puppeteer-core, the web build
// served as a plain static server would serve it.
//   node tests/web/test_web.mjs WEB_BUILD_DIR NATIVE_BUILD_DIR
// The native build gives the node counts and the game notation the workers
// must match. A failing check saves a screenshot of the page beside the
// web build (web-test-failure-*.png).
import assert from 'node:assert/strict';
import { spawn, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { createRequire } from 'node:module';
import { serve } from './server.mjs';

const [webBuild, nativeBuild] = process.argv.slice(2).map((p) => path.resolve(p));
if (!webBuild || !nativeBuild) {
  console.error('usage: node test_web.mjs WEB_BUILD_DIR NATIVE_BUILD_DIR');
  process.exit(2);
}
const sourceDir = path.resolve(path.dirname(new URL(import.meta.url).pathname), '..', '..');
const require = createRequire(path.join(sourceDir, 'web', 'package.json'));
const puppeteer = require('puppeteer-core');

const CHROMIUM = process.env.TARN_CHROMIUM || '/usr/bin/chromium';
const FLAGS = ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync'];

// ---- native programs ----

function native(program, commands) {
  const run = spawnSync(path.join(nativeBuild, program), commands, {
    encoding: 'utf8', cwd: os.tmpdir(), timeout: 120000,
  });
  assert.equal(run.status, 0, `${program} failed: ${run.stderr}`);
  return run.stdout;
}

// A UCI session with a native program: the lines are sent, the output read
// up to "bestmove", then the program quits (a line read during the search
// would be taken as meant for it).
function nativeSearch(program, lines) {
  return new Promise((resolve, reject) => {
    const child = spawn(path.join(nativeBuild, program), [], { cwd: os.tmpdir() });
    let out = '';
    child.stdout.on('data', (data) => {
      out += data;
      if (/^bestmove /m.test(out) && !child.stdin.writableEnded) child.stdin.end('quit\n');
    });
    child.on('error', reject);
    child.on('close', (status) => (status === 0 ? resolve(out.split('\n')) : reject(new Error(`${program}: status ${status}`))));
    child.stdin.write(['uci', ...lines, ''].join('\n'));
  });
}

// The last info line of a fixed-depth search, its nodes and the best move.
function searchSummary(lines) {
  const infos = lines.filter((l) => /^info depth \d+ .* nodes \d+/.test(l));
  const last = infos[infos.length - 1];
  return {
    depth: Number(/^info depth (\d+)/.exec(last)[1]),
    nodes: Number(/ nodes (\d+)/.exec(last)[1]),
    nps: Number(/ nps (\d+)/.exec(last)[1]),
    bestmove: lines.find((l) => l.startsWith('bestmove')).split(' ')[1],
  };
}

// ---- the browser ----

const server = await serve(webBuild);
const base = `http://127.0.0.1:${server.address().port}`;
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'tarn-chromium-'));
const browser = await puppeteer.launch({ executablePath: CHROMIUM, userDataDir: profile, args: FLAGS });

// Each check runs on a fresh page; what it measured is printed.
const failures = [];
async function check(name, body) {
  const page = await browser.newPage();
  await page.setViewport({ width: 1200, height: 900 });
  const errors = [];
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  page.on('pageerror', (e) => errors.push(String(e)));
  const started = Date.now();
  try {
    await body(page, errors);
    console.log(`ok   ${name} (${Date.now() - started} ms)`);
  } catch (error) {
    const shot = path.join(webBuild, `web-test-failure-${name.replace(/\W+/g, '-')}.png`);
    await page.screenshot({ path: shot, fullPage: true }).catch(() => {});
    console.log(`FAIL ${name}: ${error.stack || error}\n     screenshot: ${shot}`);
    failures.push(name);
  } finally {
    await page.close();
  }
}

// A worker of a program in a page of the server, spoken to line by line.
async function openWorker(page, program) {
  await page.goto(`${base}/blank.html`);
  await page.evaluate((file) => {
    const worker = new Worker(file);
    window.lines = [];
    window.waiting = [];
    worker.onmessage = (event) => {
      window.lines.push(String(event.data));
      window.waiting = window.waiting.filter((w) => !w());
    };
    window.send = (line) => worker.postMessage(line);
    // Resolves with the lines since the call, up to the one matching.
    window.until = (pattern, timeout) => new Promise((resolve, reject) => {
      const from = window.lines.length;
      const started = performance.now();
      const look = () => {
        const i = window.lines.slice(from).findIndex((l) => new RegExp(pattern).test(l));
        if (i < 0) return false;
        resolve({ lines: window.lines.slice(from, from + i + 1), ms: performance.now() - started });
        return true;
      };
      if (!look()) window.waiting.push(look);
      setTimeout(() => reject(new Error(`no line matching ${pattern} in ${timeout} ms`)), timeout);
    });
  }, `${program}.js`);
  return {
    // Sends the lines and waits for a line matching pattern.
    talk: (lines, pattern, timeout = 60000) => page.evaluate((ls, p, t) => {
      const answer = window.until(p, t);
      for (const l of ls) window.send(l);
      return answer;
    }, lines, pattern, timeout),
    send: (line) => page.evaluate((l) => window.send(l), line),
  };
}

fs.writeFileSync(path.join(webBuild, 'blank.html'), '<!doctype html><title>worker</title><link rel="icon" href="data:,">');

await check('worker contract over UCI', async (page) => {
  const w = await openWorker(page, 'tarn');
  const hello = await w.talk(['uci'], '^uciok$');
  assert.ok(hello.lines.some((l) => /^id name Tarn/.test(l)), hello.lines.join('\n'));
  assert.ok(hello.lines.some((l) => l.startsWith('option name MultiPV')));
  await w.talk(['isready'], '^readyok$');
  const go = await w.talk(['position fen 4k3/8/3p4/8/8/3P4/8/4K3 w - - 0 1', 'go depth 5'], '^bestmove');
  const summary = searchSummary(go.lines);
  assert.equal(summary.depth, 5);
  // The book is in the build: the first move comes from it at once.
  const book = await w.talk(['ucinewgame', 'position startpos', 'go movetime 5000'], '^bestmove', 3000);
  assert.ok(!book.lines.some((l) => l.startsWith('info depth')), book.lines.join('\n'));
  // An infinite analysis answers isready while it runs and ends at stop.
  await w.talk(['position startpos moves d2d4', 'go infinite'], '^info depth 3 ');
  const ready = await w.talk(['isready'], '^readyok$', 2000);
  assert.ok(!ready.lines.some((l) => l.startsWith('bestmove')));
  const stop = await w.talk(['stop'], '^bestmove', 2000);
  console.log(`     readyok during a search after ${ready.ms.toFixed(0)} ms, bestmove after stop in ${stop.ms.toFixed(0)} ms`);
  // A search deep into an endgame yields from its deepest frames alike.
  await w.talk(['position fen 8/8/4k3/8/8/4K3/4P3/8 w - - 0 1', 'go infinite'], '^info depth 2[0-9] ', 30000);
  await w.talk(['stop'], '^bestmove', 2000);
  await w.talk(['isready'], '^readyok$', 2000);
  // Pondering becomes the engine's own search at ponderhit.
  await w.talk(['position startpos moves e2e4 c7c5 g1f3', 'go ponder wtime 3000 btime 3000'], '^info depth 2 ');
  const hit = await w.talk(['ponderhit'], '^bestmove', 10000);
  assert.match(hit.lines[hit.lines.length - 1], /^bestmove [a-h][1-8][a-h][1-8]/);
});

// Each program: the benchmark and a fixed-depth search count the nodes of
// the native program; the speed of both is printed (not judged).
const FIXED_SEARCHES = [
  ['tarn', 'r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP1B1PPP/R2QKB1R w KQ - 0 8', 9],
  ['tarn_knightmate', 'r1bqkb1r/pppp1ppp/2n2n2/4p3/4P3/2N2N2/PPPP1PPP/R1BQKB1R w KQkq - 4 4', 7],
  ['tarn_lean', 'r2q1rk1/ppp2ppp/2np1n2/2b1p1B1/2B1P1b1/2NP1N2/PPP2PPP/R2Q1RK1 w - - 0 8', 8],
];
for (const [program, fen, depth] of FIXED_SEARCHES) {
  await check(`${program}: node counts as native, and speed`, async (page) => {
    const w = await openWorker(page, program);
    const bench = await w.talk(['bench'], '^Best time', 120000);
    const benchNodes = (text) => /^Nodes: (\d+)$/m.exec(text)[1];
    const nativeBench = native(program, ['bench']);
    assert.equal(benchNodes(bench.lines.join('\n')), benchNodes(nativeBench));
    await w.talk(['uci'], '^uciok$');
    // The book of the web build would answer at once; the native program
    // runs where it finds none.
    const search = ['setoption name OwnBook value false', 'ucinewgame', `position fen ${fen}`, `go depth ${depth}`];
    const web = searchSummary((await w.talk(search, '^bestmove', 120000)).lines);
    const nat = searchSummary(await nativeSearch(program, search));
    assert.deepEqual({ depth: web.depth, nodes: web.nodes, bestmove: web.bestmove },
      { depth: nat.depth, nodes: nat.nodes, bestmove: nat.bestmove });
    console.log(`     bench ${benchNodes(nativeBench)} nodes; depth ${depth}: ${web.nodes} nodes; `
      + `nps in chromium ${web.nps}, native ${nat.nps} (${(web.nps / nat.nps).toFixed(2)})`);
  });
}

// ---- the page ----

async function openPage(page, { engineSide = 'b', seconds = '0.2' } = {}) {
  await page.goto(`${base}/index.html`);
  await page.waitForFunction(() => window.tarnGame && window.tarnGame.settled, { timeout: 30000 });
  await page.$eval('#move-time', (e, v) => { e.value = v; }, seconds);
  if (engineSide !== 'b') {
    await page.select('#engine-side', engineSide);
    await idle(page);
  }
}

// Until the page waits for the user (or the game is over).
async function idle(page, timeout = 30000) {
  await page.waitForFunction(() => window.tarnGame.settled, { timeout });
}

async function clickSquare(page, square) {
  const box = await page.$eval(`#board [data-square="${square}"]`, (e) => {
    const r = e.getBoundingClientRect();
    return { x: r.x + r.width / 2, y: r.y + r.height / 2 };
  });
  await page.mouse.click(box.x, box.y);
}

// Plays a move by clicking its two squares and waits for the page to take it.
async function clickMove(page, move) {
  await idle(page);
  const before = await page.evaluate(() => window.tarnGame.moves.length);
  await clickSquare(page, move.slice(0, 2));
  await clickSquare(page, move.slice(2, 4));
  await page.waitForFunction((n) => window.tarnGame.moves.length > n, { timeout: 10000 }, before);
}

const pieceOn = (page, square) => page.evaluate((s) => {
  const g = document.querySelector(`#board g[data-square="${s}"]`);
  return g ? g.getAttribute('data-piece') : null;
}, square);
const moveCount = (page) => page.evaluate(() => window.tarnGame.moves.length);
const movetext = (pgn) => pgn.split('\n\n')[1].replace(/\s+/g, ' ').trim();


await check('page loads without errors and plays a game by clicks', async (page, errors) => {
  await openPage(page);
  await clickMove(page, 'e2e4');
  await page.waitForFunction(() => window.tarnGame.moves.length === 2, { timeout: 30000 });
  await idle(page);
  const reply = await page.evaluate(() => window.tarnGame.moves[1]);
  assert.equal(await pieceOn(page, 'e4'), 'wp');
  assert.match(await pieceOn(page, reply.slice(2, 4)), /^b/);
  assert.equal(await pieceOn(page, reply.slice(0, 2)), null);
  // A move the engine does not list is refused.
  await clickSquare(page, 'd2');
  await clickSquare(page, 'd5');
  await new Promise((r) => setTimeout(r, 300));
  assert.equal(await moveCount(page), 2);
  assert.deepEqual(errors, []);
});

await check('take back and new game', async (page) => {
  await openPage(page);
  await clickMove(page, 'g1f3');
  await page.waitForFunction(() => window.tarnGame.moves.length === 2, { timeout: 30000 });
  await idle(page);
  await page.click('#take-back');
  await page.waitForFunction(() => window.tarnGame.moves.length === 0);
  await idle(page);
  assert.equal(await pieceOn(page, 'g1'), 'wn');
  assert.equal(await pieceOn(page, 'f3'), null);
  await clickMove(page, 'd2d4');
  await page.waitForFunction(() => window.tarnGame.moves.length === 2, { timeout: 30000 });
  await idle(page);
  await page.click('#new-game');
  await page.waitForFunction(() => window.tarnGame.moves.length === 0);
  await idle(page);
  assert.equal(await pieceOn(page, 'd2'), 'wp');
  assert.equal(await page.$eval('#fen', (e) => e.value), 'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1');
});

await check('a position from FEN', async (page) => {
  await openPage(page, { engineSide: 'none' });
  // A position the engine refuses (no kings) leaves the game as it was.
  await page.$eval('#fen', (e) => { e.value = '8/8/8/8/8/8/8/8 w - - 0 1'; });
  await page.click('#set-fen');
  await page.waitForFunction(() => /Illegal position|no FEN/.test(document.getElementById('status').textContent));
  assert.equal(await pieceOn(page, 'e1'), 'wk');
  const fen = '6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 30';
  await page.$eval('#fen', (e, f) => { e.value = f; }, fen);
  await page.click('#set-fen');
  await page.waitForFunction((f) => window.tarnGame.startFen === f && window.tarnGame.legal.length > 0, {}, fen);
  await idle(page);
  assert.equal(await pieceOn(page, 'a1'), 'wr');
  assert.equal(await pieceOn(page, 'e1'), null);
  await clickMove(page, 'a1a8');
  await idle(page);
  assert.match(await page.$eval('#status', (e) => e.textContent), /Checkmate: 1-0/);
  const pgn = await page.$eval('#pgn', (e) => e.value);
  assert.match(pgn, /\[FEN "6k1\/5ppp\/8\/8\/8\/8\/5PPP\/R5K1 w - - 0 30"\]/);
  assert.equal(movetext(pgn), '30. Ra8# 1-0');
});

await check('three analysis lines, and stop', async (page) => {
  await openPage(page, { engineSide: 'none' });
  await page.click('#analyse');
  await page.waitForFunction(() => {
    const rows = document.querySelectorAll('#analysis tbody tr');
    return rows.length === 3 && [...rows].every((r) => Number(r.cells[2].textContent) >= 4);
  }, { timeout: 30000 });
  const lines = await page.$$eval('#analysis tbody tr', (rows) => rows.map((r) => r.cells[3].textContent));
  assert.equal(new Set(lines.map((l) => l.split(' ')[0])).size, 3, lines.join('\n'));
  assert.match(await page.$eval('#analysis-stats', (e) => e.textContent), /kN\/s/);
  await page.click('#analyse');
  await page.waitForFunction(() => document.getElementById('analyse').textContent === 'Start' && !window.tarnGame.analysis, { timeout: 2000 });
  const before = await page.$eval('#analysis', (e) => e.textContent);
  await new Promise((r) => setTimeout(r, 500));
  assert.equal(await page.$eval('#analysis', (e) => e.textContent), before);
  // The engine is free again: a move is played and listed at once.
  await clickMove(page, 'e2e4');
  await idle(page);
  assert.equal(await pieceOn(page, 'e4'), 'wp');
});

// A game of captures, checks, both castlings and a disambiguation, clicked
// for both sides; the PGN must be what the native program writes.
const GAME = 'e2e4 d7d5 e4d5 d8d5 b1c3 d5a5 d2d4 c7c6 g1f3 c8g4 c1f4 e7e6 h2h3 g4f3 d1f3 f8b4 '
  + 'f1e2 b8d7 a2a3 e8c8 a3b4 a5a1 c3d1 g8f6 e1g1 h8e8 f3g3 a1d1 f1d1';
function nativeMovetext(program, moves, fen = null) {
  // The console writes promotions with the piece's capital (e7e8Q).
  const typed = moves.split(' ').map((m) => m.slice(0, 4) + m.slice(4).toUpperCase());
  const out = native(program, [...(fen ? [`sb ${fen}`] : []), ...typed, 'pgn', 'quit']);
  return movetext(out.slice(out.indexOf('[Event ')));
}

await check('the PGN matches the moves', async (page) => {
  await openPage(page, { engineSide: 'none' });
  for (const move of GAME.split(' ')) await clickMove(page, move);
  await idle(page);
  const pgn = await page.$eval('#pgn', (e) => e.value);
  assert.equal(movetext(pgn).replace(/ \*$/, ''), nativeMovetext('tarn', GAME).replace(/ \*$/, ''));
  assert.match(pgn, /Rxd1\+? \*\n$/);
});

await check('en passant and a promotion', async (page) => {
  await openPage(page, { engineSide: 'none' });
  const fen = '7k/1P6/8/3pP3/8/8/8/4K3 w - d6 0 1';
  await page.$eval('#fen', (e, f) => { e.value = f; }, fen);
  await page.click('#set-fen');
  await page.waitForFunction((f) => window.tarnGame.startFen === f, {}, fen);
  await clickMove(page, 'e5d6');
  await idle(page);
  assert.equal(await pieceOn(page, 'd6'), 'wp');
  assert.equal(await pieceOn(page, 'd5'), null);
  await clickMove(page, 'h8h7');
  await page.select('#promotion', 'n');
  await clickMove(page, 'b7b8');
  await idle(page);
  assert.equal(await pieceOn(page, 'b8'), 'wn');
  assert.equal(await page.evaluate(() => window.tarnGame.moves.join(' ')), 'e5d6 h8h7 b7b8n');
  const pgn = await page.$eval('#pgn', (e) => e.value);
  assert.equal(movetext(pgn).replace(/ \*$/, ''), nativeMovetext('tarn', 'e5d6 h8h7 b7b8n', fen).replace(/ \*$/, ''));
});

await check('Knightmate: the royal piece moves like a knight', async (page, errors) => {
  await openPage(page);
  await page.select('#program', 'tarn_knightmate');
  await page.waitForFunction(() => window.tarnGame.knightmate && window.tarnGame.legal.includes('e1f3'), { timeout: 30000 });
  await idle(page);
  assert.ok(await page.evaluate(() => !document.getElementById('variant-note').hidden));
  assert.ok(await page.evaluate(() => !window.tarnGame.legal.includes('e1e2')));
  await clickMove(page, 'e1f3');
  await page.waitForFunction(() => window.tarnGame.moves.length === 2, { timeout: 30000 });
  await idle(page);
  assert.equal(await pieceOn(page, 'f3'), 'wk');
  assert.equal(await pieceOn(page, 'e1'), null);
  const moves = await page.evaluate(() => window.tarnGame.moves.join(' '));
  const pgn = await page.$eval('#pgn', (e) => e.value);
  assert.match(pgn, /\[Variant "Knightmate"\]/);
  assert.equal(movetext(pgn).replace(/ \*$/, ''), nativeMovetext('tarn_knightmate', moves).replace(/ \*$/, ''));
  assert.deepEqual(errors, []);
});

await check('the page on a phone-sized window', async (page) => {
  await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
  await openPage(page);
  const widths = await page.evaluate(() => ({
    page: document.documentElement.scrollWidth,
    board: document.getElementById('board').getBoundingClientRect().width,
  }));
  assert.ok(widths.page <= 390, `the page is ${widths.page} px wide`);
  assert.ok(widths.board >= 300, `the board is ${widths.board} px wide`);
});

await browser.close();
server.close();
fs.rmSync(profile, { recursive: true, force: true });
fs.rmSync(path.join(webBuild, 'blank.html'), { force: true });
if (failures.length) {
  console.log(`${failures.length} failed: ${failures.join(', ')}`);
  process.exit(1);
}
console.log('all passed');
