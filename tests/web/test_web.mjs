// The programs built for the browser and their page, in a real browser:
// Debian's chromium, headless, driven by puppeteer-core, the web build
// served as a plain static server would serve it.
//   node tests/web/test_web.mjs WEB_BUILD_DIR NATIVE_BUILD_DIR
// The native build gives the node counts and the game notation the workers
// must match. A failing check saves a screenshot of the page beside the
// web build (web-test-failure-*.png).
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { createRequire } from 'node:module';
import { serve } from './server.mjs';
import { CHROMIUM, FLAGS, nativeSearch as sharedNativeSearch } from './native.mjs';

const [webBuild, nativeBuild] = process.argv.slice(2).map((p) => path.resolve(p));
if (!webBuild || !nativeBuild) {
  console.error('usage: node test_web.mjs WEB_BUILD_DIR NATIVE_BUILD_DIR');
  process.exit(2);
}
const sourceDir = path.resolve(path.dirname(new URL(import.meta.url).pathname), '..', '..');
const require = createRequire(path.join(sourceDir, 'web', 'package.json'));
const puppeteer = require('puppeteer-core');

// ---- native programs ----

function native(program, commands) {
  const run = spawnSync(path.join(nativeBuild, program), commands, {
    encoding: 'utf8', cwd: os.tmpdir(), timeout: 120000,
  });
  assert.equal(run.status, 0, `${program} failed: ${run.stderr}`);
  return run.stdout;
}

const nativeSearch = (program, lines) => sharedNativeSearch(nativeBuild, program, lines);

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

// Each check runs on a fresh page of its own browser context (no storage
// of the checks before); what it measured is printed.
const failures = [];
async function check(name, body) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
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
    await context.close();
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

// A worker made from a blob (the way to run the scripts of another site)
// finds its files beside the script it imports; the creator may ask for
// the ASYNCIFY copy, which browsers without promise integration run.
async function openBlobWorker(page, program, promiseIntegration) {
  await page.goto(`${base}/blank.html`);
  await page.evaluate((url, integration) => {
    const source = `${integration ? '' : 'self.Module = { tarnPromiseIntegration: false };\n'}importScripts(${JSON.stringify(url)});`;
    const worker = new Worker(URL.createObjectURL(new Blob([source], { type: 'text/javascript' })));
    window.lines = [];
    worker.onmessage = (event) => window.lines.push(String(event.data));
    worker.onerror = (event) => window.lines.push(`error: ${event.message}`);
    window.send = (line) => worker.postMessage(line);
  }, `${base}/${program}.js`, promiseIntegration);
  const talk = async (lines, pattern, timeout = 60000) => {
    const from = await page.evaluate(() => window.lines.length);
    await page.evaluate((ls) => ls.forEach((l) => window.send(l)), lines);
    await page.waitForFunction((f, p) => window.lines.slice(f).some((l) => new RegExp(p).test(l)), { timeout, polling: 50 }, from, pattern);
    return page.evaluate((f) => window.lines.slice(f), from);
  };
  return { talk };
}

for (const integration of [true, false]) {
  await check(`worker from a blob, ${integration ? 'promise integration' : 'ASYNCIFY copy'}: node counts, stop, a line of 1 MB`, async (page) => {
    const w = await openBlobWorker(page, 'tarn', integration);
    await w.talk(['uci'], '^uciok$');
    const search = ['setoption name OwnBook value false', 'ucinewgame', 'position fen r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP1B1PPP/R2QKB1R w KQ - 0 8', 'go depth 7'];
    const web = searchSummary(await w.talk(search, '^bestmove'));
    const nat = searchSummary(await nativeSearch('tarn', search));
    assert.deepEqual({ nodes: web.nodes, bestmove: web.bestmove }, { nodes: nat.nodes, bestmove: nat.bestmove });
    await w.talk(['position startpos', 'go infinite'], '^info depth 4 ');
    await w.talk(['stop'], '^bestmove', 10000);
    // A long line is read in one pass: the engine answers the next at once
    // (it took minutes when each character was cut off the line's front).
    const started = Date.now();
    await w.talk([`position startpos moves ${'e2e4 e7e5 g1f3 b8c6 f3g1 c6b8 g1f3 b8c6 '.repeat(26000)}`, 'isready'], '^readyok$', 60000);
    console.log(`     a line of 1 MB and readyok after ${Date.now() - started} ms`);
    const after = await w.talk(['go perft 1'], '^Nodes searched');
    assert.ok(after.some((l) => /^Nodes searched: \d+/.test(l)));
  });
}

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
  await page.$eval('#move-time', (e, v) => { e.value = v; e.dispatchEvent(new Event('change')); }, seconds);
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
  const g = document.querySelector(`#board g[data-piece][data-square="${s}"]`);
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
  // The lines in SAN from the first move's number; the first moves differ.
  const lines = await page.$$eval('#analysis tbody tr', (rows) => rows.map((r) => r.cells[3].textContent));
  for (const line of lines) assert.match(line, /^1\. (?:[KQRBN]?[a-h]?x?[a-h][1-8]|O-O)[+#]? (?:[KQRBN]?[a-h]?x?[a-h][1-8]|O-O)/, line);
  assert.equal(new Set(lines.map((l) => l.split(' ')[1])).size, 3, lines.join('\n'));
  // The arrow shows the first line's first move.
  assert.equal(await page.$$eval('#board .arrows line', (a) => a.length), 1);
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
  // The piece is picked on the board when the pawn arrives.
  await idle(page);
  await clickSquare(page, 'b7');
  await clickSquare(page, 'b8');
  await page.waitForSelector('#board .promotion-dialog-button-group[data-piece="wn"]');
  const knight = await page.$eval('#board .promotion-dialog-button-group[data-piece="wn"] rect', (e) => {
    const r = e.getBoundingClientRect();
    return { x: r.x + r.width / 2, y: r.y + r.height / 2 };
  });
  await page.mouse.click(knight.x, knight.y);
  await page.waitForFunction(() => window.tarnGame.moves.length === 3, { timeout: 10000 });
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
  // The analysis follows the board on the first screen.
  const analysisTop = await page.$eval('.analysis-panel', (e) => e.getBoundingClientRect().top);
  assert.ok(analysisTop < 844, `the analysis starts at ${analysisTop} px`);
});

// ---- loading, stepping and reviewing games ----

// Two games; the second has a variation, a comment and an evaluation.
const TWO_GAMES = `[Event "First"]
[White "Alpha"]
[Black "Beta"]
[Result "1-0"]

1. e4 e5 2. Qh5 Nc6 3. Bc4 Nf6 4. Qxf7# 1-0

[Event "Second"]
[White "Gamma"]
[Black "Delta"]
[Result "*"]

1. d4 {opening} d5 (1... Nf6 2. c4) 2. c4 e6 3. Nc3 Nf6 *
`;

async function loadPgn(page, text, game = null) {
  await page.$eval('#pgn-input', (e, t) => { e.value = t; }, text);
  await page.click('#load-pgn');
  await page.waitForFunction(() => window.tarnGame.tags && window.tarnGame.settled, { timeout: 30000 });
  if (game !== null) {
    await page.select('#game-choice', String(game));
    await page.waitForFunction((n) => window.tarnGame.tags.some(([k, v]) => k === 'Event' && v === n) && window.tarnGame.settled,
      { timeout: 30000 }, game === 1 ? 'Second' : 'First');
  }
}

const boardFen = (page) => page.$eval('#fen', (e) => e.value);

await check('load a PGN of two games, choose one, step with the keys and the list', async (page, errors) => {
  await openPage(page);
  await loadPgn(page, TWO_GAMES);
  assert.equal(await page.$$eval('#game-choice option', (o) => o.length), 2);
  assert.equal(await moveCount(page), 7);
  await loadPgn(page, TWO_GAMES, 1);
  assert.deepEqual(await page.evaluate(() => window.tarnGame.sans), ['d4', 'd5', 'c4', 'e6', 'Nc3', 'Nf6']);
  assert.match(await page.$eval('#tags', (e) => e.textContent), /Gamma.*Delta/s);
  assert.match(await page.$eval('#moves', (e) => e.textContent), /\(1\.\.\. Nf6 2\. c4\)/);
  // The loaded game is shown from its start; the keys step through it.
  assert.equal(await boardFen(page), 'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1');
  const step = async (key, ply) => {
    await page.keyboard.press(key);
    await page.waitForFunction((n) => window.tarnGame.cursor === n && window.tarnGame.settled, { timeout: 10000 }, ply);
  };
  await step('ArrowRight', 1);
  await step('ArrowRight', 2);
  assert.equal(await pieceOn(page, 'd5'), 'bp');
  assert.equal(await pieceOn(page, 'd4'), 'wp');
  await step('ArrowLeft', 1);
  assert.equal(await pieceOn(page, 'd5'), null);
  await step('End', 6);
  assert.equal(await pieceOn(page, 'f6'), 'bn');
  await step('Home', 0);
  assert.equal(await pieceOn(page, 'd4'), null);
  await page.click('#moves button[data-ply="3"]');
  await page.waitForFunction(() => window.tarnGame.cursor === 3 && window.tarnGame.settled);
  assert.equal(await pieceOn(page, 'c4'), 'wp');
  await page.click('#last');
  await page.waitForFunction(() => window.tarnGame.cursor === 6 && window.tarnGame.settled);
  // A move played in the middle of the game ends it there.
  await page.click('#previous');
  await page.waitForFunction(() => window.tarnGame.cursor === 5 && window.tarnGame.settled);
  await clickSquare(page, 'g8');
  await clickSquare(page, 'f6');
  await page.waitForFunction(() => window.tarnGame.cursor === 6 && window.tarnGame.moves[5] === 'g8f6' && window.tarnGame.settled, { timeout: 10000 });
  assert.equal(await moveCount(page), 6);
  await clickMove(page, 'c1g5');
  await idle(page);
  assert.equal(await page.evaluate(() => window.tarnGame.sans[6]), 'Bg5');
  // A game that stops at a wrong move is loaded up to it.
  await loadPgn(page, '[Event "Broken"]\n\n1. e4 e5 2. Ke3 Nc6 *\n');
  assert.equal(await moveCount(page), 2);
  assert.match(await page.$eval('#status', (e) => e.textContent), /2\. Ke3 is not a legal move/);
  // A resignation in the file stays the game's result.
  await loadPgn(page, '[Event "Resigned"]\n[Result "0-1"]\n\n1. f3 e5 2. g4 0-1\n');
  assert.match(await page.$eval('#pgn', (e) => e.value), /2\. g4 0-1\n$/);
  assert.deepEqual(errors, []);
});

// The review judges as the native annotation does: at the same depth the
// same moves are marked "?" and "??".
const REVIEWED = `[Event "Review"]
[White "A"]
[Black "B"]
[Result "0-1"]

1. e4 e5 2. Nf3 Nc6 3. Bc4 Nd4 4. Nxe5 Qg5 5. Nxf7 Qxg2 6. Rf1 Qxe4+ 7. Be2 Nf3# 0-1
`;
const REVIEW_DEPTH = 6;

function nativeMarks(text = REVIEWED) {
  const file = path.join(os.tmpdir(), `tarn-review-${process.pid}.pgn`);
  fs.writeFileSync(file, text);
  const out = native('tarn', ['--annotate', file, '--depth', String(REVIEW_DEPTH)]);
  fs.rmSync(file, { force: true });
  const body = out.split('\n\n')[1].replace(/\([^)]*\)/g, ' ').replace(/\{[^}]*\}/g, ' ');
  const words = body.split(/\s+/).filter((w) => w && !/^\d+\.+$/.test(w) && !/^(1-0|0-1|1\/2-1\/2|\*)$/.test(w));
  return words.map((w) => (/(\?\?|\?)$/.exec(w) || [''])[0]);
}

// Reviews the loaded game at the fixed depth and gives its marks, those
// the native annotation writes ("?!" is the page's own).
async function reviewAtDepth(page) {
  await page.$eval('#review-amount', (e, d) => { e.value = String(d); }, REVIEW_DEPTH);
  await page.select('#review-unit', 'depth');
  await page.click('#review');
  await page.waitForFunction(() => !window.tarnGame.review && window.tarnGame.settled
    && window.tarnGame.scores.length === window.tarnGame.moves.length && window.tarnGame.scores.every(Boolean), { timeout: 300000 });
  return page.evaluate(() => window.tarnGame.marks.map((m) => (m === '?!' ? '' : m)));
}

await check('review of a game: the marks of the native annotation, the graph, the PGN with evaluations', async (page, errors) => {
  await openPage(page);
  await loadPgn(page, REVIEWED);
  const marks = await reviewAtDepth(page);
  assert.deepEqual(marks, nativeMarks());
  assert.ok(marks.includes('??'), marks.join(' '));
  // The marks in the list, a better line at each, a point per move.
  const listed = await page.$$eval('#moves .mark', (e) => e.map((m) => m.textContent));
  assert.deepEqual(listed, await page.evaluate(() => window.tarnGame.marks.filter(Boolean)));
  assert.equal(await page.$$eval('#moves .variation', (e) => e.length), listed.length);
  assert.equal(await page.$$eval('#graph .graph-point', (e) => e.length), 14);
  // A click on the graph goes to that move.
  await page.$eval('#graph', (e) => e.scrollIntoView());
  const box = await page.$eval('#graph', (e) => { const r = e.getBoundingClientRect(); return { x: r.x, y: r.y, w: r.width, h: r.height }; });
  await page.mouse.click(box.x + box.w * (4 / 13), box.y + box.h / 2);
  await page.waitForFunction(() => window.tarnGame.cursor === 5 && window.tarnGame.settled, { timeout: 10000 });
  // The PGN: evaluations as [%eval], marks as NAGs.
  const exported = await page.$eval('#pgn', (e) => e.value);
  assert.match(exported, /1\. e4 \{ \[%eval -?\d+\.\d\d\] \}/);
  assert.match(exported, /\$4 \{ \[%eval/);
  assert.match(exported, /\[%eval #-1\]/);
  // Read back by the native program: the same moves.
  const file = path.join(os.tmpdir(), `tarn-exported-${process.pid}.pgn`);
  fs.writeFileSync(file, exported);
  const out = native('tarn', [`pgnload ${file}`, 'pgn', 'quit']);
  fs.rmSync(file, { force: true });
  assert.match(out, /Loaded game 1 of .*: 14 plies/);
  const sanWords = (text) => movetext(text).replace(/\{[^}]*\}/g, ' ').split(/\s+/)
    .filter((w) => w && !/^\d+\.+$/.test(w) && !/^(1-0|0-1|1\/2-1\/2|\*)$/.test(w));
  assert.deepEqual(sanWords(out.slice(out.indexOf('[Event '))), sanWords(REVIEWED));
  // And by the page: the marks and evaluations come back.
  const before = await page.evaluate(() => ({ marks: window.tarnGame.marks, scores: window.tarnGame.scores }));
  await loadPgn(page, exported);
  assert.deepEqual(await page.evaluate(() => ({ marks: window.tarnGame.marks, scores: window.tarnGame.scores })), before);
  assert.equal(await page.$$eval('#graph .graph-point', (e) => e.length), 14);
  assert.deepEqual(errors, []);
});

await check('evaluation bar, draws, and the faults of the old page', async (page) => {
  await openPage(page, { engineSide: 'none' });
  const setFen = async (fen) => {
    await page.$eval('#fen', (e, f) => { e.value = f; }, fen);
    await page.click('#set-fen');
    await page.waitForFunction((f) => window.tarnGame.startFen === f && window.tarnGame.settled, { timeout: 30000 }, fen);
  };
  // White a queen up: the bar's white part is the larger, whichever way
  // the board is turned.
  await setFen('4k3/8/8/8/8/8/8/3QK3 w - - 0 1');
  await page.click('#analyse');
  await page.waitForFunction(() => Number(document.getElementById('eval-bar').dataset.whiteShare) > 0.8, { timeout: 30000 });
  await page.click('#flip');
  await page.waitForFunction(() => document.getElementById('eval-bar').classList.contains('flipped'));
  assert.ok(Number(await page.$eval('#eval-bar', (e) => e.dataset.whiteShare)) > 0.8);
  // A game over: no lines of the position before stay in the table.
  await setFen('7k/8/5K2/6Q1/8/8/8/8 w - - 0 1');
  await page.waitForFunction(() => document.querySelectorAll('#analysis tbody tr').length > 0, { timeout: 30000 });
  await clickMove(page, 'g5g7');
  await idle(page);
  assert.match(await page.$eval('#status', (e) => e.textContent), /Checkmate: 1-0/);
  assert.equal(await page.$$eval('#analysis tbody tr', (r) => r.length), 0);
  await page.click('#analyse');
  await page.waitForFunction(() => !window.tarnGame.analysis);
  // Draws: bare kings, fifty moves, threefold repetition.
  await setFen('8/8/4k3/8/8/2K5/8/8 w - - 0 1');
  assert.match(await page.$eval('#status', (e) => e.textContent), /Draw by insufficient material: 1\/2-1\/2/);
  await setFen('8/8/4k3/8/8/2K5/8/7R w - - 99 80');
  await clickMove(page, 'h1h2');
  await idle(page);
  assert.match(await page.$eval('#status', (e) => e.textContent), /fifty-move rule/);
  await newGameNow(page);
  for (const move of 'g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1 f6g8'.split(' ')) await clickMove(page, move);
  await idle(page);
  assert.match(await page.$eval('#status', (e) => e.textContent), /threefold repetition: 1\/2-1\/2/);
  assert.match(await page.$eval('#pgn', (e) => e.value), /Ng8 1\/2-1\/2\n$/);
  // A refused FEN stays to be corrected.
  await newGameNow(page);
  await page.$eval('#fen', (e) => { e.value = '4k3/8/8/8/8/8/8/4K2K w - - 0 1'; });
  await page.click('#set-fen');
  await page.waitForFunction(() => /Illegal position/.test(document.getElementById('status').textContent) && window.tarnGame.settled);
  assert.equal(await boardFen(page), '4k3/8/8/8/8/8/8/4K2K w - - 0 1');
  // Seconds a move out of range are refused, not changed silently.
  for (const value of ['0', '-3']) {
    await page.$eval('#move-time', (e, v) => { e.value = v; e.dispatchEvent(new Event('change')); }, value);
    assert.match(await page.$eval('#status', (e) => e.textContent), /from 0\.1 to 600/);
    assert.equal(await page.$eval('#move-time', (e) => e.value), '0.2');
  }
});

async function newGameNow(page) {
  await page.click('#new-game');
  await page.waitForFunction(() => window.tarnGame.moves.length === 0 && window.tarnGame.startFen.startsWith('rnbqkbnr') && window.tarnGame.settled);
}

await check('the game is kept: another program of the same rules, and a reload', async (page) => {
  await openPage(page, { engineSide: 'none' });
  for (const move of ['e2e4', 'c7c5', 'g1f3']) await clickMove(page, move);
  await idle(page);
  await page.click('#analyse');
  await page.waitForFunction(() => document.querySelectorAll('#analysis tbody tr').length > 0, { timeout: 30000 });
  await page.select('#program', 'tarn_lean');
  await page.waitForFunction(() => window.tarnGame.program === 'tarn_lean' && window.tarnGame.settled, { timeout: 30000 });
  assert.deepEqual(await page.evaluate(() => window.tarnGame.moves), ['e2e4', 'c7c5', 'g1f3']);
  // The analysis goes on with the new program.
  assert.equal(await page.$eval('#analyse', (e) => e.textContent), 'Stop');
  await page.waitForFunction(() => document.querySelectorAll('#analysis tbody tr').length > 0, { timeout: 30000 });
  // Knightmate has other rules: a new game, said so.
  await page.select('#program', 'tarn_knightmate');
  await page.waitForFunction(() => window.tarnGame.knightmate && window.tarnGame.settled, { timeout: 30000 });
  assert.equal(await moveCount(page), 0);
  assert.match(await page.$eval('#status', (e) => e.textContent), /new game/i);
  await page.click('#analyse');
  await page.select('#program', 'tarn');
  await page.waitForFunction(() => !window.tarnGame.knightmate && window.tarnGame.settled, { timeout: 30000 });
  for (const move of ['d2d4', 'd7d5']) await clickMove(page, move);
  await idle(page);
  await page.reload();
  await page.waitForFunction(() => window.tarnGame && window.tarnGame.settled, { timeout: 30000 });
  assert.deepEqual(await page.evaluate(() => window.tarnGame.moves), ['d2d4', 'd7d5']);
  assert.equal(await pieceOn(page, 'd5'), 'bp');
});

// ---- Chess960 ----

// The FEN the native program writes after the commands.
function nativeFen(commands) {
  const out = native('tarn', [...commands, 'fen', 'quit']);
  return out.split('\n').filter((l) => /^\S+\/\S+ [wb] /.test(l)).pop();
}

// The final FEN of the native program after loading a PGN text.
function nativeFinalFen(text) {
  const file = path.join(os.tmpdir(), `tarn-960-${process.pid}.pgn`);
  fs.writeFileSync(file, text);
  const fen = nativeFen([`pgnload ${file}`]);
  fs.rmSync(file, { force: true });
  return fen;
}

async function setFen(page, fen) {
  await page.$eval('#fen', (e, f) => { e.value = f; }, fen);
  await page.click('#set-fen');
  await page.waitForFunction((f) => window.tarnGame.startFen === f && window.tarnGame.settled, { timeout: 30000 }, fen);
}

// Start position 750, RKNNQBBR: each side castles long by taking its rook
// with its king, as the king's step to c1 (c8) is a move of its own.
const START_960 = 750;
const GAME_960 = 'c1b3 c8b6 d1e3 d8e6 b1a1 b8a8 e3f5 e6f4';

await check('Chess960: a start by number as native, castling king onto rook, the PGN read back natively and by the page, a reload', async (page, errors) => {
  await openPage(page, { engineSide: 'none' });
  // Without a number, one at random; a number out of range is refused.
  await page.click('#new-960');
  await page.waitForFunction(() => window.tarnGame.chess960 && window.tarnGame.settled, { timeout: 30000 });
  assert.match(await page.$eval('#chess960-note', (e) => e.textContent), /^Chess960, start position \d+$/);
  await page.$eval('#start-number', (e) => { e.value = '960'; });
  await page.click('#new-960');
  assert.match(await page.$eval('#status', (e) => e.textContent), /from 0 to 959/);
  await page.$eval('#start-number', (e, n) => { e.value = String(n); }, START_960);
  await page.click('#new-960');
  await page.waitForFunction((f) => window.tarnGame.startFen.startsWith(f) && window.tarnGame.settled, { timeout: 30000 }, 'rknnqbbr/');
  const nativeStart = nativeFen([`new960 ${START_960}`]);
  assert.equal(await boardFen(page), nativeStart);
  assert.match(await page.$eval('#chess960-note', (e) => e.textContent), new RegExp(`start position ${START_960}`));
  for (const move of GAME_960.split(' ')) await clickMove(page, move);
  await idle(page);
  assert.deepEqual(await page.evaluate(() => window.tarnGame.moves), GAME_960.split(' '));
  assert.deepEqual([await pieceOn(page, 'c1'), await pieceOn(page, 'd1'), await pieceOn(page, 'a1'), await pieceOn(page, 'b1')],
    ['wk', 'wr', null, null]);
  const pgn = await page.$eval('#pgn', (e) => e.value);
  assert.match(pgn, new RegExp(`\\[Variant "Chess960"\\]\\n\\[SetUp "1"\\]\\n\\[FEN "${nativeStart}"\\]`));
  assert.equal(movetext(pgn), '1. Nb3 Nb6 2. Ne3 Ne6 3. O-O-O O-O-O 4. Nf5 Nf4 *');
  const finalFen = await boardFen(page);
  assert.equal(nativeFinalFen(pgn), finalFen);
  // The page reads its own PGN back; a reload keeps the Chess960 game.
  await loadPgn(page, pgn);
  await page.keyboard.press('End');
  await page.waitForFunction((n) => window.tarnGame.cursor === n && window.tarnGame.settled, { timeout: 10000 }, 8);
  assert.equal(await boardFen(page), finalFen);
  await page.reload();
  await page.waitForFunction(() => window.tarnGame && window.tarnGame.settled, { timeout: 30000 });
  assert.equal(await page.evaluate(() => window.tarnGame.chess960), true);
  assert.equal(await boardFen(page), finalFen);
  // An orthodox game again: the engine castles as in orthodox chess.
  await loadPgn(page, '[Event "Orthodox"]\n\n1. e4 e5 2. Nf3 Nc6 3. Bc4 Bc5 *\n');
  assert.equal(await page.evaluate(() => window.tarnGame.chess960), false);
  await page.keyboard.press('End');
  await page.waitForFunction(() => window.tarnGame.cursor === 6 && window.tarnGame.settled, { timeout: 10000 });
  assert.deepEqual(await page.evaluate(() => window.tarnGame.legal.filter((m) => m.startsWith('e1')).sort()),
    ['e1e2', 'e1f1', 'e1g1']);
  assert.deepEqual(errors, []);
});

await check('Chess960 in tarn_lean: castling on the board by the king\'s target, a king\'s step that is no castling, the engine\'s castling as O-O; none in Knightmate', async (page, errors) => {
  await openPage(page, { engineSide: 'none' });
  // A FEN whose castling only Chess960 reads starts a Chess960 game,
  // which another program of the same rules goes on with.
  await setFen(page, 'k7/8/8/8/8/8/8/2K4R w K - 0 1');
  assert.equal(await page.evaluate(() => window.tarnGame.chess960), true);
  await page.select('#program', 'tarn_lean');
  await page.waitForFunction(() => window.tarnGame.program === 'tarn_lean' && window.tarnGame.settled, { timeout: 30000 });
  assert.deepEqual(await page.evaluate(() => [window.tarnGame.chess960, window.tarnGame.startFen]), [true, 'k7/8/8/8/8/8/8/2K4R w K - 0 1']);
  await clickMove(page, 'c1g1');
  await idle(page);
  assert.deepEqual(await page.evaluate(() => [window.tarnGame.moves[0], window.tarnGame.sans[0]]), ['c1h1', 'O-O']);
  assert.deepEqual([await pieceOn(page, 'g1'), await pieceOn(page, 'f1')], ['wk', 'wr']);
  await setFen(page, 'k7/8/8/8/8/8/8/5K1R w K - 0 1');
  await clickMove(page, 'f1g1');
  await idle(page);
  assert.deepEqual(await page.evaluate(() => [window.tarnGame.moves[0], window.tarnGame.sans[0]]), ['f1g1', 'Kg1']);
  // The king already on g1: castling is its taking the rook, a mate here;
  // the engine finds it, the analysis and the list show it.
  await setFen(page, '4rkr1/4p1p1/8/8/8/8/8/6KR w K - 0 1');
  await page.click('#analyse');
  await page.waitForFunction(() => /^1\. O-O#/.test((document.querySelector('#analysis tbody td:nth-child(4)') || {}).textContent),
    { timeout: 30000 });
  await page.click('#analyse');
  await page.waitForFunction(() => !window.tarnGame.analysis);
  await page.select('#engine-side', 'w');
  await page.waitForFunction(() => window.tarnGame.moves.length === 1 && window.tarnGame.settled, { timeout: 30000 });
  assert.equal(await page.evaluate(() => window.tarnGame.moves[0]), 'g1h1');
  assert.equal(await page.$eval('#moves .move', (e) => e.textContent), 'O-O#');
  assert.match(await page.$eval('#status', (e) => e.textContent), /Checkmate: 1-0/);
  assert.deepEqual([await pieceOn(page, 'g1'), await pieceOn(page, 'f1'), await pieceOn(page, 'h1')], ['wk', 'wr', null]);
  await page.select('#program', 'tarn_knightmate');
  await page.waitForFunction(() => window.tarnGame.knightmate && window.tarnGame.settled, { timeout: 30000 });
  assert.deepEqual(await page.evaluate(() => [window.tarnGame.chess960, document.getElementById('new-960').disabled]), [false, true]);
  assert.deepEqual(errors, []);
});

// A Chess960 game as lichess writes it, its FEN in Shredder-FEN.
const LICHESS_960 = `[Event "Casual Chess960 game"]
[Site "https://lichess.org/AbCdEfGh"]
[Date "2026.12.30"]
[White "alpha"]
[Black "beta"]
[Result "0-1"]
[WhiteElo "1500"]
[BlackElo "1500"]
[Variant "Chess960"]
[TimeControl "300+3"]
[Termination "Normal"]
[FEN "nbbqrknr/pppppppp/8/8/8/8/PPPPPPPP/NBBQRKNR w HEhe - 0 1"]
[SetUp "1"]

1. e4 { [%clk 0:05:00] } 1... e5 { [%clk 0:05:00] } 2. Nf3 { [%clk 0:04:58] } 2... Nf6 { [%clk 0:04:57] }
3. O-O { [%clk 0:04:55] } 3... O-O { [%clk 0:04:51] } 4. Nxe5 { [%clk 0:04:50] } 4... Rxe5 { [%clk 0:04:49] } 0-1
`;

await check('a Chess960 PGN of another program: loaded, stepped, reviewed as the native annotation marks it', async (page, errors) => {
  await openPage(page);
  // The variant's other name, in any case, is read too.
  await loadPgn(page, LICHESS_960.replace('"Chess960"]', '"FischeRandom"]'));
  assert.equal(await page.evaluate(() => window.tarnGame.chess960), true);
  await loadPgn(page, LICHESS_960);
  assert.deepEqual(await page.evaluate(() => window.tarnGame.sans), ['e4', 'e5', 'Nf3', 'Nf6', 'O-O', 'O-O', 'Nxe5', 'Rxe5']);
  assert.equal(await boardFen(page), 'nbbqrknr/pppppppp/8/8/8/8/PPPPPPPP/NBBQRKNR w KQkq - 0 1');
  for (const ply of [1, 2, 3, 4, 5]) {
    await page.keyboard.press('ArrowRight');
    await page.waitForFunction((n) => window.tarnGame.cursor === n && window.tarnGame.settled, { timeout: 10000 }, ply);
  }
  assert.deepEqual([await pieceOn(page, 'g1'), await pieceOn(page, 'f1'), await pieceOn(page, 'h1')], ['wk', 'wr', null]);
  assert.equal(await boardFen(page), 'nbbqrk1r/pppp1ppp/5n2/4p3/4P3/5N2/PPPP1PPP/NBBQRRK1 b kq - 3 3');
  const marks = await reviewAtDepth(page);
  assert.deepEqual(marks, nativeMarks(LICHESS_960));
  assert.ok(marks.includes('?'), marks.join(' '));
  assert.deepEqual(errors, []);
});

// The page's move generator writes SAN and reads PGN: it must list the
// engine's moves, Knightmate's too.
const GENERATOR_POSITIONS = [
  ['tarn', 'r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1'],
  ['tarn', '8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1'],
  ['tarn', 'r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1'],
  ['tarn', 'rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8'],
  ['tarn', '4k3/8/8/2Pp4/8/8/8/4K3 w - d6 0 2'],
  ['tarn_knightmate', 'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1'],
  ['tarn_knightmate', 'r3k2r/ppp2ppp/2nq1n2/3pp3/3PP3/2NQ1N2/PPP2PPP/R3K2R w KQkq - 0 6'],
  ['tarn_knightmate', '4k3/1P6/8/8/8/8/8/4K3 w - - 0 1'],
];

await check('the page\'s move generator lists the engine\'s moves', async (page) => {
  await page.goto(`${base}/index.html`);
  for (const [program, fen] of GENERATOR_POSITIONS) {
    const out = native(program, ['uci', `position fen ${fen}`, 'go perft 1', 'quit']);
    const engine = [...out.matchAll(/^(\S+): \d+$/gm)].map((m) => m[1]).sort();
    const generated = await page.evaluate(async (f, k) => {
      const rules = await import('./rules.js');
      return rules.legalMoves(rules.parseFen(f), k).sort();
    }, fen, program === 'tarn_knightmate');
    assert.deepEqual(generated, engine, `${program}: ${fen}`);
  }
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
