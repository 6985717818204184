// The page: a game against the engine, running in a worker, and its
// analysis. The engine is spoken to in UCI, one message a line; it also
// tells which moves are legal ("go perft 1" lists them), so that each
// program's rules (Knightmate's too) come from the program itself.
import { Chessboard, COLOR, INPUT_EVENT_TYPE, BORDER_TYPE } from './board/src/Chessboard.js';
import { Markers, MARKER_TYPE } from './board/src/extensions/markers/Markers.js';
import * as rules from './rules.js';

// A program in its worker: lines go in with send; each line it writes goes
// to the handlers listening at that moment.
class Engine {
  constructor(program) {
    this.worker = new Worker(`${program}.js`);
    this.handlers = new Set();
    this.tasks = Promise.resolve();
    this.worker.onmessage = (event) => {
      for (const handler of [...this.handlers]) handler(String(event.data));
    };
    this.worker.onerror = (event) => console.error(`The engine failed: ${event.message}`);
  }

  send(line) {
    this.worker.postMessage(line);
  }

  // Sends the lines, then hands each line the engine writes to onLine
  // until onLine returns true.
  exchange(lines, onLine) {
    return new Promise((resolve) => {
      const handler = (line) => {
        if (!onLine(line)) return;
        this.handlers.delete(handler);
        resolve();
      };
      this.handlers.add(handler);
      for (const line of lines) this.send(line);
    });
  }

  // One conversation at a time: task runs once the ones before it ended.
  queue(task) {
    const run = this.tasks.then(task);
    this.tasks = run.catch(() => {});
    return run;
  }

  terminate() {
    this.worker.terminate();
  }
}

const $ = (id) => document.getElementById(id);

const game = {
  program: 'tarn',
  knightmate: false,
  engine: null,
  engineName: '',
  startFen: rules.START_FEN,
  moves: [],          // coordinate notation, as UCI writes them
  sans: [],           // the same moves in SAN
  positions: [],      // the position before the first move, then after each
  legal: [],          // the legal moves of the last position
  result: null,       // '1-0', '0-1', '1/2-1/2' when the game is over
  engineSide: 'b',    // 'w', 'b' or 'none'
  thinking: false,
  generation: 0,      // grows at each change of the game; late answers are dropped
  analysisWanted: false,
  analysis: null,     // the running analysis: its promise
  settled: false,     // the board, lists and legal moves show the game; no engine move is due
};
let board = null;

const current = () => game.positions[game.positions.length - 1];

function positionCommand() {
  const start = game.startFen === rules.START_FEN ? 'position startpos' : `position fen ${game.startFen}`;
  return game.moves.length ? `${start} moves ${game.moves.join(' ')}` : start;
}

function setStatus(text) {
  $('status').textContent = text;
}

// The legal moves of the game's position, as the engine lists them.
function legalMoves() {
  return game.engine.queue(() => {
    const moves = [];
    return game.engine.exchange([positionCommand(), 'go perft 1'], (line) => {
      const match = /^(\S+): \d+$/.exec(line);
      if (match) moves.push(match[1]);
      return line.startsWith('Nodes searched');
    }).then(() => moves);
  });
}

// ---- the board ----

function createBoard() {
  const orientation = board ? board.getOrientation() : COLOR.white;
  if (board) board.destroy();
  board = new Chessboard($('board'), {
    position: rules.placement(current()),
    orientation,
    assetsUrl: 'board/assets/',
    assetsCache: false,
    style: {
      borderType: BORDER_TYPE.frame,
      pieces: { file: game.knightmate ? 'pieces/knightmate.svg' : 'pieces/standard.svg' },
      animationDuration: 150,
    },
    extensions: [{ class: Markers }],
  });
  board.enableMoveInput(moveInput);
}

function userMayMove() {
  return !game.thinking && !game.result && game.engineSide !== current().side;
}

function moveInput(event) {
  switch (event.type) {
    case INPUT_EVENT_TYPE.moveInputStarted: {
      if (!userMayMove()) return false;
      const targets = game.legal.filter((m) => m.startsWith(event.squareFrom)).map((m) => m.slice(2, 4));
      if (!targets.length) return false;
      for (const square of targets) board.addMarker(MARKER_TYPE.dot, square);
      return true;
    }
    case INPUT_EVENT_TYPE.validateMoveInput: {
      const candidates = game.legal.filter((m) => m.slice(0, 4) === event.squareFrom + event.squareTo);
      if (!candidates.length) return false;
      const move = candidates.find((m) => m[4] === $('promotion').value) || candidates[0];
      setTimeout(() => playMove(move), 0);
      return true;
    }
    case INPUT_EVENT_TYPE.moveInputCanceled:
    case INPUT_EVENT_TYPE.moveInputFinished:
      board.removeMarkers(MARKER_TYPE.dot);
      return true;
    default:
      return true;
  }
}

// ---- the game ----

async function playMove(move) {
  if (!game.legal.includes(move)) return;
  const before = current();
  game.sans.push(rules.sanWithoutCheck(before, move, game.legal));
  game.moves.push(move);
  game.positions.push(rules.applyMove(before, move));
  await update();
}

// After every change: the board, the legal moves, the result, the lists;
// then the engine's move or the analysis, as wanted.
async function update() {
  const generation = ++game.generation;
  game.settled = false;
  await pauseAnalysis();
  if (generation !== game.generation) return;
  const position = current();
  board.removeMarkers();
  await board.setPosition(rules.placement(position), true);
  const legal = await legalMoves();
  if (generation !== game.generation) return;
  game.legal = legal;
  if (game.moves.length) {
    const last = game.sans.length - 1;
    game.sans[last] = game.sans[last].replace(/[+#]$/, '') + rules.checkMark(position, legal, game.knightmate);
  }
  game.result = null;
  if (!legal.length) {
    if (rules.inCheck(position, game.knightmate)) game.result = position.side === 'w' ? '0-1' : '1-0';
    else game.result = '1/2-1/2';
  }
  showGame();
  if (!game.result && game.engineSide === position.side) {
    await engineMove(generation);
    return;
  }
  game.settled = true;
  if (game.analysisWanted && !game.result) startAnalysis();
}

function showGame() {
  const position = current();
  $('fen').value = rules.toFen(position);
  const list = $('moves');
  list.innerHTML = '';
  const first = game.positions[0];
  game.sans.forEach((san, i) => {
    const whiteMoved = (first.side === 'w') === (i % 2 === 0);
    const number = first.fullmove + Math.floor((i + (first.side === 'w' ? 0 : 1)) / 2);
    const item = document.createElement('li');
    if (whiteMoved || i === 0) {
      const span = document.createElement('span');
      span.className = 'number';
      span.textContent = whiteMoved ? `${number}.` : `${number}...`;
      item.append(span);
    }
    item.append(san);
    list.append(item);
  });
  list.scrollTop = list.scrollHeight;
  $('pgn').value = pgn();
  if (game.result) {
    const mate = game.result !== '1/2-1/2';
    setStatus(`${mate ? 'Checkmate' : 'Stalemate'}: ${game.result}`);
  } else if (game.thinking) {
    setStatus('The engine thinks…');
  } else {
    const side = position.side === 'w' ? 'White' : 'Black';
    const check = rules.inCheck(position, game.knightmate) ? ' (check)' : '';
    setStatus(game.engineSide === 'none' ? `${side} to move${check}` : `Your move${check}`);
  }
}

async function engineMove(generation) {
  game.thinking = true;
  showGame();
  const seconds = Math.min(600, Math.max(0.1, Number($('move-time').value) || 1));
  const best = await game.engine.queue(() => {
    let move = null;
    return game.engine.exchange(
      ['setoption name MultiPV value 1', positionCommand(), `go movetime ${Math.round(seconds * 1000)}`],
      (line) => {
        const match = /^bestmove (\S+)/.exec(line);
        if (match) move = match[1];
        return match !== null;
      }).then(() => move);
  });
  game.thinking = false;
  if (generation !== game.generation) return;
  if (best && game.legal.includes(best)) await playMove(best);
  else showGame();
}

// Whatever the engine does for the game now is no longer wanted.
async function interrupt() {
  game.generation += 1;
  game.settled = false;
  if (game.thinking) game.engine.send('stop');
  await pauseAnalysis();
}

async function newGame(fen = rules.START_FEN) {
  await interrupt();
  game.startFen = fen;
  game.moves = [];
  game.sans = [];
  game.positions = [rules.parseFen(fen)];
  game.result = null;
  await update();
}

async function takeBack() {
  if (!game.moves.length) return;
  await interrupt();
  let count = 1;
  // Against the engine, back to a position where the user is to move.
  if (game.engineSide !== 'none' && game.moves.length > 1
      && game.positions[game.positions.length - 2].side === game.engineSide) count = 2;
  game.moves.length -= count;
  game.sans.length -= count;
  game.positions.length -= count;
  await update();
}

async function setUpFen() {
  const text = $('fen').value.trim();
  const position = rules.parseFen(text);
  if (!position) {
    setStatus('That is no FEN.');
    return;
  }
  const fen = rules.toFen(position);
  await interrupt();
  let refusal = null;
  await game.engine.queue(() => game.engine.exchange([`position fen ${fen}`, 'isready'], (line) => {
    if (line.startsWith('info string Illegal position')) refusal = line.replace('info string ', '');
    return line === 'readyok';
  }));
  if (refusal) {
    await update();
    setStatus(refusal);
    return;
  }
  await newGame(fen);
}

// ---- PGN ----

function pgnDate() {
  const d = new Date();
  return `${d.getFullYear()}.${String(d.getMonth() + 1).padStart(2, '0')}.${String(d.getDate()).padStart(2, '0')}`;
}

function pgn() {
  const engine = game.engineName || 'Tarn';
  const white = game.engineSide === 'w' ? engine : game.engineSide === 'none' ? '?' : 'You';
  const black = game.engineSide === 'b' ? engine : game.engineSide === 'none' ? '?' : 'You';
  const result = game.result || '*';
  const tags = [['Event', 'Game in the browser'], ['Site', '?'], ['Date', pgnDate()], ['Round', '-'],
    ['White', white], ['Black', black], ['Result', result]];
  if (game.knightmate) tags.push(['Variant', 'Knightmate']);
  if (game.startFen !== rules.START_FEN) tags.push(['SetUp', '1'], ['FEN', game.startFen]);
  const words = [];
  const first = game.positions[0];
  game.sans.forEach((san, i) => {
    const whiteMoved = (first.side === 'w') === (i % 2 === 0);
    const number = first.fullmove + Math.floor((i + (first.side === 'w' ? 0 : 1)) / 2);
    if (whiteMoved) words.push(`${number}.`);
    else if (i === 0) words.push(`${number}...`);
    words.push(san);
  });
  words.push(result);
  const lines = [];
  let line = '';
  for (const word of words) {
    if (line && line.length + 1 + word.length > 79) {
      lines.push(line);
      line = word;
    } else {
      line = line ? `${line} ${word}` : word;
    }
  }
  lines.push(line);
  return `${tags.map(([k, v]) => `[${k} "${v.replace(/["\\]/g, '\\$&')}"]`).join('\n')}\n\n${lines.join('\n')}\n`;
}

async function copyPgn() {
  const text = pgn();
  try {
    await navigator.clipboard.writeText(text);
  } catch {
    $('pgn').select();
    document.execCommand('copy');
  }
  setStatus('The PGN is copied.');
}

function downloadPgn() {
  const link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([pgn()], { type: 'application/x-chess-pgn' }));
  link.download = 'game.pgn';
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 1000);
}

// ---- analysis ----

function scoreText(kind, value, side) {
  const sign = side === 'w' ? 1 : -1;
  if (kind === 'mate') return `#${value * sign}`;
  const pawns = (value * sign) / 100;
  return `${pawns > 0 ? '+' : ''}${pawns.toFixed(2)}`;
}

function startAnalysis() {
  if (game.analysis || game.thinking || game.result) return;
  const lines = Number($('lines').value);
  const side = current().side;
  const rows = $('analysis').tBodies[0];
  rows.innerHTML = '';
  $('analyse').textContent = 'Stop';
  game.analysis = game.engine.queue(() => game.engine.exchange(
    [`setoption name MultiPV value ${lines}`, positionCommand(), 'go infinite'],
    (line) => {
      if (line.startsWith('bestmove')) return true;
      const info = /^info depth (\d+) (?:multipv (\d+) )?score (cp|mate) (-?\d+) nodes (\d+) time (\d+) nps (\d+) pv ?(.*)$/.exec(line);
      if (!info) return false;
      const [, depth, multipv = '1', kind, value, nodes, , nps, pv] = info;
      const index = Number(multipv) - 1;
      while (rows.rows.length <= index) rows.insertRow().append(...[0, 1, 2, 3].map(() => document.createElement('td')));
      const cells = rows.rows[index].cells;
      cells[0].textContent = multipv;
      cells[1].textContent = scoreText(kind, Number(value), side);
      cells[2].textContent = depth;
      cells[3].textContent = pv;
      cells[3].title = pv;
      $('analysis-stats').textContent = `depth ${depth} · ${(Number(nodes) / 1e6).toFixed(2)} M nodes · ${Math.round(Number(nps) / 1000)} kN/s`;
      return false;
    })).then(() => {
    game.analysis = null;
    $('analyse').textContent = 'Start';
  });
}

// Stops the running analysis and waits for its end.
async function pauseAnalysis() {
  const running = game.analysis;
  if (!running) return;
  game.engine.send('stop');
  await running;
}

async function toggleAnalysis() {
  if (game.analysisWanted) {
    game.analysisWanted = false;
    await pauseAnalysis();
    return;
  }
  game.analysisWanted = true;
  startAnalysis();
}

// ---- the programs ----

async function startProgram(program) {
  game.settled = false;
  if (game.engine) {
    game.generation += 1;
    game.engine.terminate();
    game.analysis = null;
    game.thinking = false;
    $('analyse').textContent = 'Start';
  }
  game.program = program;
  game.knightmate = program === 'tarn_knightmate';
  game.engine = new Engine(program);
  $('variant-note').hidden = !game.knightmate;
  $('promotion').options[3].textContent = game.knightmate ? 'Commoner' : 'Knight';
  setStatus('Starting the engine…');
  await game.engine.queue(() => game.engine.exchange(['uci'], (line) => {
    if (line.startsWith('id name ')) game.engineName = line.slice(8);
    return line === 'uciok';
  }));
  await game.engine.queue(() => game.engine.exchange(['isready'], (line) => line === 'readyok'));
  $('engine-name').textContent = game.engineName;
  game.startFen = rules.START_FEN;
  game.moves = [];
  game.sans = [];
  game.positions = [rules.parseFen(rules.START_FEN)];
  createBoard();
  await newGame();
}

function wire() {
  $('program').addEventListener('change', (e) => startProgram(e.target.value));
  $('new-game').addEventListener('click', () => newGame());
  $('take-back').addEventListener('click', () => takeBack());
  $('flip').addEventListener('click', () => {
    board.setOrientation(board.getOrientation() === COLOR.white ? COLOR.black : COLOR.white);
  });
  $('engine-side').addEventListener('change', async (e) => {
    await interrupt();
    game.engineSide = e.target.value;
    if (game.engineSide !== 'none')
      board.setOrientation(game.engineSide === 'w' ? COLOR.black : COLOR.white);
    await update();
  });
  $('set-fen').addEventListener('click', () => setUpFen());
  $('fen').addEventListener('keydown', (e) => {
    if (e.key === 'Enter') setUpFen();
  });
  $('copy-pgn').addEventListener('click', () => copyPgn());
  $('download-pgn').addEventListener('click', () => downloadPgn());
  $('analyse').addEventListener('click', () => toggleAnalysis());
  $('lines').addEventListener('change', async () => {
    if (!game.analysisWanted) return;
    await pauseAnalysis();
    startAnalysis();
  });
}

wire();
game.engineSide = $('engine-side').value;
startProgram($('program').value);
// For the browser tests and the curious: the game as the page keeps it.
window.tarnGame = game;
