// The page: a game against the engine, running in a worker, its analysis
// and its review. The engine is spoken to in UCI, one message a line; it
// also tells which moves are legal ("go perft 1" lists them), so that each
// program's rules (Knightmate's too) come from the program itself.
import { Chessboard, COLOR, INPUT_EVENT_TYPE, BORDER_TYPE } from './board/src/Chessboard.js';
import { Markers, MARKER_TYPE } from './board/src/extensions/markers/Markers.js';
import { Arrows, ARROW_TYPE } from './board/src/extensions/arrows/Arrows.js';
import { PromotionDialog, PROMOTION_DIALOG_RESULT_TYPE } from './board/src/extensions/promotion-dialog/PromotionDialog.js';
import * as rules from './rules.js';
import * as pgnText from './pgn.js';

// A program in its worker: lines go in with send; each line it writes goes
// to the handlers listening at that moment.
class Engine {
  constructor(program) {
    this.worker = new Worker(`${program}.js`);
    this.chess960 = false;   // UCI_Chess960 as last sent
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
const STORAGE_KEY = 'tarn-game';
const MAX_SECONDS = 600;
// The review's marks: the centipawns a move loses against the engine's
// choice (as the native --annotate judges: "?" from its threshold, "??"
// from three times that; "?!" is the page's own).
const MISTAKE_CP = 100;
const BLUNDER_CP = 3 * MISTAKE_CP;
const INACCURACY_CP = MISTAKE_CP / 2;
const MATE_SCORE = 10000;
const GRAPH_CAP = 500;   // centipawns at the top and bottom of the graph
const CHESS960_STARTS = 960;

const game = {
  program: 'tarn',
  knightmate: false,
  chess960: false,    // a Chess960 game: its castling, UCI_Chess960 on
  engine: null,
  engineName: '',
  startFen: rules.START_FEN,
  moves: [],          // coordinate notation, as UCI writes them
  sans: [],           // the same moves in SAN
  positions: [],      // the position before the first move, then after each
  cursor: 0,          // the position on the board: positions[cursor]
  legal: [],          // the legal moves of the position on the board
  result: null,       // { score: '1-0' | '0-1' | '1/2-1/2', reason } when the game is over
  tags: null,         // the tags of a loaded game
  marks: [],          // for each move: '', '?!', '?' or '??'
  scores: [],         // for each move: its evaluation, { cp } or { mate }, from White's side
  better: [],         // for each marked move: the engine's line instead, in SAN
  variations: [],     // for each move: the variations after it in a loaded file, as text
  loadedResult: null, // the result a loaded file gives its game
  engineSide: 'b',    // 'w', 'b' or 'none'
  level: 0,           // UCI_Elo, or 0 for full strength
  seconds: 1,
  thinking: false,
  generation: 0,      // grows at each change of the game; late answers are dropped
  analysisWanted: false,
  analysis: null,     // the running analysis: its promise
  review: null,       // the running review: { cancelled }
  settled: false,     // the board, lists and legal moves show the game; no engine move is due
};
let board = null;
let loadedGames = [];

const shown = () => game.positions[game.cursor];
const last = () => game.positions[game.positions.length - 1];
const atEnd = () => game.cursor === game.moves.length;

function positionCommand(plies = game.cursor) {
  const start = game.startFen === rules.START_FEN ? 'position startpos' : `position fen ${game.startFen}`;
  return plies ? `${start} moves ${game.moves.slice(0, plies).join(' ')}` : start;
}

function setStatus(text) {
  $('status').textContent = text;
}

// The legal moves of the position on the board, as the engine lists them.
function legalMoves() {
  const command = positionCommand();
  return game.engine.queue(() => {
    const moves = [];
    return game.engine.exchange([command, 'go perft 1'], (line) => {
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
    position: rules.placement(shown()),
    orientation,
    assetsUrl: 'board/assets/',
    assetsCache: false,
    style: {
      borderType: BORDER_TYPE.frame,
      pieces: { file: game.knightmate ? 'pieces/knightmate.svg' : 'pieces/standard.svg' },
      animationDuration: 150,
    },
    extensions: [{ class: Markers }, { class: Arrows }, { class: PromotionDialog }],
  });
  board.enableMoveInput(moveInput);
  showEvalBar();
}

async function setOrientation(color) {
  await board.setOrientation(color);
  showEvalBar();
}

function userMayMove() {
  if (game.thinking || game.review || resultAt(game.cursor)) return false;
  return !atEnd() || game.engineSide !== shown().side;
}

function moveInput(event) {
  switch (event.type) {
    case INPUT_EVENT_TYPE.moveInputStarted: {
      if (!userMayMove()) return false;
      const moves = game.legal.filter((m) => m.startsWith(event.squareFrom));
      const targets = new Set(moves.map((m) => m.slice(2, 4)));
      for (const move of moves) {
        const castle = rules.castlingOf(shown(), move);
        const kingTo = castle && rules.squareName(castle.kingTo);
        if (kingTo && kingTo !== event.squareFrom && castlingByKing(event.squareFrom, kingTo) === move) targets.add(kingTo);
      }
      if (!targets.size) return false;
      for (const square of targets) board.addMarker(MARKER_TYPE.dot, square);
      return true;
    }
    case INPUT_EVENT_TYPE.validateMoveInput: {
      let candidates = game.legal.filter((m) => m.slice(0, 4) === event.squareFrom + event.squareTo);
      const castling = candidates.length ? null : castlingByKing(event.squareFrom, event.squareTo);
      if (castling) candidates = [castling];
      if (!candidates.length) return false;
      if (candidates.length === 1) {
        setTimeout(() => playMove(candidates[0]), 0);
        return true;
      }
      // A promotion: the piece is picked on the board.
      const color = shown().side === 'w' ? COLOR.white : COLOR.black;
      board.showPromotionDialog(event.squareTo, color, (result) => {
        if (result.type === PROMOTION_DIALOG_RESULT_TYPE.pieceSelected) {
          playMove(event.squareFrom + event.squareTo + result.piece.charAt(1));
        } else {
          board.setPosition(rules.placement(shown()), true);
        }
      });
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

// The castling meant by moving the king from one square to another where
// that is no move of its own: onto its rook, onto its target square or two
// squares towards the rook. null when none (or both) would fit.
function castlingByKing(from, to) {
  if (from === to) return null;
  const target = rules.squareIndex(to);
  const found = game.legal.filter((m) => {
    const castle = m.startsWith(from) && rules.castlingOf(shown(), m);
    if (!castle) return false;
    const twoSteps = castle.kingFrom + (castle.kingSide ? 2 : -2);
    return [castle.kingTo, castle.rookFrom].includes(target)
      || (target === twoSteps && Math.floor(target / 8) === Math.floor(castle.kingFrom / 8));
  });
  return found.length === 1 ? found[0] : null;
}

// The last move and a royal piece in check, marked on the board.
function markPosition() {
  board.removeMarkers();
  if (game.cursor > 0) {
    const move = game.moves[game.cursor - 1];
    board.addMarker(MARKER_TYPE.square, move.slice(0, 2));
    board.addMarker(MARKER_TYPE.square, move.slice(2, 4));
  }
  const position = shown();
  if (rules.inCheck(position, game.knightmate)) {
    const royal = position.board.indexOf(position.side === 'w' ? 'K' : 'k');
    if (royal >= 0) board.addMarker(MARKER_TYPE.circleDanger, rules.squareName(royal));
  }
}

// ---- the game ----

// Drops what follows the position on the board: a move played there
// starts a new end of the game.
function cutAtCursor() {
  const n = game.cursor;
  if (n === game.moves.length) return;
  for (const list of [game.moves, game.sans, game.marks, game.scores, game.better, game.variations]) list.length = Math.min(list.length, n);
  game.positions.length = n + 1;
  game.result = null;
  game.loadedResult = null;
}

async function playMove(move) {
  if (!game.legal.includes(move)) return;
  cutAtCursor();
  const before = shown();
  game.sans.push(rules.san(before, move, game.knightmate));
  game.moves.push(move);
  game.positions.push(rules.applyMove(before, move));
  game.cursor = game.moves.length;
  await update();
}

// How the game stands after the first plies moves: null while it goes on.
function resultAt(plies) {
  const position = game.positions[plies];
  const legal = rules.legalMoves(position, game.knightmate);
  if (!legal.length) {
    if (rules.inCheck(position, game.knightmate)) {
      return { score: position.side === 'w' ? '0-1' : '1-0', reason: 'Checkmate' };
    }
    return { score: '1/2-1/2', reason: 'Stalemate' };
  }
  if (rules.insufficientMaterial(position, game.knightmate)) return { score: '1/2-1/2', reason: 'Draw by insufficient material' };
  if (position.halfmove >= 100) return { score: '1/2-1/2', reason: 'Draw by the fifty-move rule' };
  const key = rules.positionKey(position, game.knightmate);
  let repeats = 0;
  for (let i = plies; i >= 0 && i >= plies - position.halfmove; i -= 2) {
    if (rules.positionKey(game.positions[i], game.knightmate) === key) repeats += 1;
  }
  if (repeats >= 3) return { score: '1/2-1/2', reason: 'Draw by threefold repetition' };
  return null;
}

// After every change: the board, the legal moves, the result, the lists;
// then the engine's move or the analysis, as wanted.
async function update() {
  const generation = ++game.generation;
  game.settled = false;
  await pauseAnalysis();
  if (generation !== game.generation) return;
  board.removeArrows();
  await board.setPosition(rules.placement(shown()), true);
  markPosition();
  const legal = await legalMoves();
  if (generation !== game.generation) return;
  game.legal = legal;
  game.result = resultAt(game.moves.length);
  clearAnalysis();
  showGame();
  save();
  if (atEnd() && !game.result && game.engineSide === shown().side) {
    await engineMove(generation);
    return;
  }
  game.settled = true;
  if (game.analysisWanted) startAnalysis();
}

function moveNumber(i) {
  const first = game.positions[0];
  return first.fullmove + Math.floor((i + (first.side === 'w' ? 0 : 1)) / 2);
}

const whiteMoved = (i) => (game.positions[0].side === 'w') === (i % 2 === 0);

function showGame() {
  const position = shown();
  if (!$('fen').dataset.refused) $('fen').value = rules.toFen(position);
  const list = $('moves');
  list.innerHTML = '';
  game.sans.forEach((san, i) => {
    const item = document.createElement('li');
    if (whiteMoved(i) || i === 0) {
      const number = document.createElement('span');
      number.className = 'number';
      number.textContent = whiteMoved(i) ? `${moveNumber(i)}.` : `${moveNumber(i)}...`;
      item.append(number);
    }
    const button = document.createElement('button');
    button.className = 'move';
    button.dataset.ply = String(i + 1);
    button.textContent = san;
    if (game.cursor === i + 1) button.classList.add('current');
    item.append(button);
    const mark = game.marks[i];
    if (mark) {
      const glyph = document.createElement('span');
      glyph.className = `mark mark-${{ '?!': 'inaccuracy', '?': 'mistake', '??': 'blunder' }[mark]}`;
      glyph.textContent = mark;
      item.append(glyph);
    }
    for (const text of [game.better[i] ? `best ${game.better[i]}` : '', ...(game.variations[i] || [])]) {
      if (!text) continue;
      const line = document.createElement('span');
      line.className = 'variation';
      line.textContent = `(${text})`;
      item.append(line);
    }
    list.append(item);
  });
  const current = list.querySelector('.current');
  if (current) current.scrollIntoView({ block: 'nearest' });
  else list.scrollTop = 0;
  $('pgn').value = pgn();
  const number = game.chess960 ? chess960Number(game.startFen) : null;
  $('chess960-note').textContent = game.chess960 ? `Chess960${number === null ? '' : `, start position ${number}`}` : '';
  showTags();
  drawGraph();
  showEvalBar();
  showStatus();
}

function showStatus() {
  const position = shown();
  const here = game.cursor === game.moves.length ? game.result : resultAt(game.cursor);
  if (here) {
    setStatus(`${here.reason}: ${here.score}`);
  } else if (game.review) {
    setStatus('The engine reviews the game…');
  } else if (game.thinking) {
    setStatus('The engine thinks…');
  } else {
    const side = position.side === 'w' ? 'White' : 'Black';
    const check = rules.inCheck(position, game.knightmate) ? ' (check)' : '';
    const where = atEnd() ? '' : ` · move ${game.cursor} of ${game.moves.length}`;
    setStatus(game.engineSide === 'none' || !atEnd() ? `${side} to move${check}${where}` : `Your move${check}`);
  }
}

function showTags() {
  const list = $('tags');
  list.innerHTML = '';
  list.hidden = !game.tags;
  if (!game.tags) return;
  for (const [name, value] of game.tags) {
    if (!value || value === '?' || name === 'FEN' || name === 'SetUp') continue;
    const term = document.createElement('dt');
    term.textContent = name;
    const description = document.createElement('dd');
    description.textContent = value;
    list.append(term, description);
  }
}

async function engineMove(generation) {
  game.thinking = true;
  showGame();
  const strength = game.level
    ? ['setoption name UCI_LimitStrength value true', `setoption name UCI_Elo value ${game.level}`]
    : ['setoption name UCI_LimitStrength value false'];
  const command = positionCommand();
  const best = await game.engine.queue(() => {
    let move = null;
    return game.engine.exchange(
      ['setoption name MultiPV value 1', ...strength, command, `go movetime ${Math.round(game.seconds * 1000)}`],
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

// The engine plays by the game's rules: UCI_Chess960 on for a Chess960
// game, off for an orthodox one, sent before what is asked for the game.
function tellRules() {
  const engine = game.engine;
  if (!engine || engine.chess960 === game.chess960) return;
  engine.chess960 = game.chess960;
  engine.queue(() => engine.exchange([`setoption name UCI_Chess960 value ${game.chess960}`, 'isready'],
    (line) => line === 'readyok'));
}

function clearGame(fen, chess960 = false) {
  game.chess960 = chess960 && !game.knightmate;
  tellRules();
  game.startFen = fen;
  game.moves = [];
  game.sans = [];
  game.positions = [rules.parseFen(fen, game.chess960, game.knightmate)];
  game.cursor = 0;
  game.result = null;
  game.tags = null;
  game.marks = [];
  game.scores = [];
  game.better = [];
  game.variations = [];
  game.loadedResult = null;
}

async function newGame(fen = rules.START_FEN, chess960 = false) {
  await interrupt();
  clearGame(fen, chess960);
  await update();
}

// A Chess960 game from the start position of the number asked for, or
// from one at random.
async function newChess960Game() {
  if (game.knightmate) return;
  const field = $('start-number');
  const text = field.value.trim();
  const number = text === '' ? Math.floor(Math.random() * CHESS960_STARTS) : Number(text);
  if (!Number.isInteger(number) || number < 0 || number >= CHESS960_STARTS) {
    field.setAttribute('aria-invalid', 'true');
    setStatus(`The start position is a number from 0 to ${CHESS960_STARTS - 1} (518 is the usual one); none for one at random.`);
    return;
  }
  field.removeAttribute('aria-invalid');
  await newGame(rules.chess960StartFen(number), true);
}

// The number of a Chess960 start position, or null.
let chess960Starts = null;
function chess960Number(fen) {
  if (!chess960Starts) chess960Starts = new Map(Array.from({ length: CHESS960_STARTS }, (_, n) => [rules.chess960StartFen(n), n]));
  return chess960Starts.has(fen) ? chess960Starts.get(fen) : null;
}

async function takeBack() {
  if (!game.moves.length || game.review) return;
  await interrupt();
  game.cursor = game.moves.length;
  let count = 1;
  // Against the engine, back to a position where the user is to move.
  if (game.engineSide !== 'none' && game.moves.length > 1
      && game.positions[game.positions.length - 2].side === game.engineSide) count = 2;
  game.cursor -= count;
  cutAtCursor();
  await update();
}

async function goTo(ply) {
  const target = Math.max(0, Math.min(game.moves.length, ply));
  if (target === game.cursor || game.review) return;
  await interrupt();
  game.cursor = target;
  await update();
}

// A position typed in: in a Chess960 game a Chess960 position, in an
// orthodox one too where only Chess960 keeps the castling rights its FEN
// gives (a king or rook off its orthodox square).
async function setUpFen() {
  const text = $('fen').value.trim();
  const chess960 = !game.knightmate && (game.chess960 || rules.needsChess960(text));
  const read = rules.readFen(text, chess960, game.knightmate);
  const refuse = (reason) => {
    // The text stays as typed, to be corrected.
    $('fen').dataset.refused = '1';
    $('fen').value = text;
    setStatus(reason);
  };
  if (!read.position) {
    refuse(read.problem.endsWith('.') ? read.problem : `Illegal position: ${read.problem}`);
    return;
  }
  const fen = rules.toFen(read.position);
  await interrupt();
  let refusal = null;
  const rulesLine = chess960 === game.engine.chess960 ? [] : [`setoption name UCI_Chess960 value ${chess960}`];
  game.engine.chess960 = chess960;
  await game.engine.queue(() => game.engine.exchange([...rulesLine, `position fen ${fen}`, 'isready'], (line) => {
    if (line.startsWith('info string Illegal position')) refusal = line.replace('info string ', '');
    return line === 'readyok';
  }));
  if (refusal) {
    tellRules();
    refuse(refusal);
    await update();
    refuse(refusal);
    return;
  }
  delete $('fen').dataset.refused;
  await newGame(fen, chess960);
}

// ---- loading games ----

// The game of the file: its moves as far as they are legal, its marks and
// evaluations where it has them.
async function loadGame(parsed) {
  const { knightmate, chess960 } = pgnText.gameRules(parsed);
  if (knightmate !== game.knightmate) {
    const program = knightmate ? 'tarn_knightmate' : 'tarn';
    $('program').value = program;
    await startProgram(program, { keepGame: false });
  }
  await interrupt();
  const replay = pgnText.replayGame(parsed, { knightmate, chess960 });
  if (replay.problem) {
    setStatus(`The game's FEN tag is no FEN${replay.problem.endsWith('.') ? '' : ` (${replay.problem})`}.`);
    await update();
    return;
  }
  clearGame(rules.toFen(replay.positions[0]), chess960);
  game.tags = parsed.tags;
  game.engineSide = 'none';
  $('engine-side').value = 'none';
  Object.assign(game, {
    moves: replay.moves, sans: replay.sans, positions: replay.positions, marks: replay.marks, scores: replay.scores,
    better: replay.moves.map(() => ''), variations: replay.variations,
  });
  const stopped = replay.stopped >= 0;
  // A result the file gives (a resignation, an agreed draw) stays the
  // game's while its moves stay.
  if (!stopped && pgnText.RESULT_WORDS.has(parsed.result)) game.loadedResult = parsed.result;
  game.cursor = 0;
  await update();
  if (stopped) {
    const number = moveNumber(game.moves.length);
    setStatus(`${number}${last().side === 'w' ? '.' : '...'} ${parsed.moves[replay.stopped].san} is not a legal move there: the game stops before it.`);
  }
}

async function loadPgnText(text) {
  loadedGames = pgnText.readGames(text);
  const choice = $('game-choice');
  choice.innerHTML = '';
  choice.hidden = loadedGames.length < 2;
  if (!loadedGames.length) {
    setStatus('No game found in that text.');
    return;
  }
  loadedGames.forEach((g, i) => {
    const tag = (name) => (g.tags.find(([n]) => n === name) || [])[1] || '?';
    const option = document.createElement('option');
    option.value = String(i);
    option.textContent = `${i + 1}. ${tag('White')} – ${tag('Black')} ${tag('Result')} (${tag('Event')})`;
    choice.append(option);
  });
  await loadGame(loadedGames[0]);
}

// ---- PGN ----

function pgnDate() {
  const d = new Date();
  return `${d.getFullYear()}.${String(d.getMonth() + 1).padStart(2, '0')}.${String(d.getDate()).padStart(2, '0')}`;
}

// An evaluation as lichess writes it: pawns from White's side, or the
// moves to mate with the sign of the side that mates.
function evalComment(score) {
  if (score.mate !== undefined) return `[%eval #${score.mate}]`;
  return `[%eval ${(score.cp / 100).toFixed(2)}]`;
}

const NAGS = { '?': '$2', '??': '$4', '?!': '$6' };

function pgn() {
  const engine = game.engineName || 'Tarn';
  const result = game.result ? game.result.score : game.loadedResult || '*';
  let tags;
  if (game.tags) {
    tags = game.tags.filter(([name]) => name !== 'Result' && name !== 'Annotator');
    tags.push(['Result', result]);
    // A game read as Chess960 by its FEN says so to other programs.
    if (game.chess960 && !tags.some(([name]) => name === 'Variant')) tags.push(['Variant', 'Chess960']);
  } else {
    const white = game.engineSide === 'w' ? engine : game.engineSide === 'none' ? '?' : 'You';
    const black = game.engineSide === 'b' ? engine : game.engineSide === 'none' ? '?' : 'You';
    tags = [['Event', 'Game in the browser'], ['Site', '?'], ['Date', pgnDate()], ['Round', '-'],
      ['White', white], ['Black', black], ['Result', result]];
    if (game.knightmate) tags.push(['Variant', 'Knightmate']);
    if (game.chess960) tags.push(['Variant', 'Chess960']);
    // A Chess960 game names its start, the usual one too.
    if (game.chess960 || game.startFen !== rules.START_FEN) tags.push(['SetUp', '1'], ['FEN', game.startFen]);
  }
  if (game.scores.some(Boolean)) tags.push(['Annotator', engine]);
  const words = [];
  game.sans.forEach((san, i) => {
    const annotated = Boolean(game.scores[i] || game.marks[i]);
    if (whiteMoved(i)) words.push(`${moveNumber(i)}.`);
    else if (i === 0 || annotated || game.scores[i - 1] || game.better[i - 1]) words.push(`${moveNumber(i)}...`);
    words.push(san);
    if (game.marks[i]) words.push(NAGS[game.marks[i]]);
    if (game.scores[i]) words.push('{', evalComment(game.scores[i]), '}');
    if (game.better[i]) words.push('(', ...numberedLine(i, game.better[i].split(' ')).split(' '), ')');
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

// SAN words of a line that starts at ply i, with their move numbers.
function numberedLine(i, words) {
  return words.map((word, k) => {
    const ply = i + k;
    if (whiteMoved(ply)) return `${moveNumber(ply)}. ${word}`;
    return k === 0 ? `${moveNumber(ply)}... ${word}` : word;
  }).join(' ');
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

// ---- scores ----

// A score of an info line as the engine counts it inside: centipawns, or
// 10000 less the plies to mate.
function engineScore(kind, value) {
  if (kind === 'cp') return value;
  return value > 0 ? MATE_SCORE - (2 * value - 1) : -MATE_SCORE + 2 * -value;
}

// A score of the side to move, as { cp } or { mate } from White's side.
function whiteScore(kind, value, side) {
  const sign = side === 'w' ? 1 : -1;
  return kind === 'mate' ? { mate: value * sign } : { cp: value * sign };
}

function scoreText(score) {
  if (score.mate !== undefined) return `#${score.mate}`;
  const pawns = score.cp / 100;
  return `${pawns > 0 ? '+' : ''}${pawns.toFixed(2)}`;
}

// Centipawns for the graph and the bar: mates at the cap.
function cappedCp(score) {
  if (score.mate !== undefined) return score.mate > 0 ? GRAPH_CAP : -GRAPH_CAP;
  return Math.max(-GRAPH_CAP, Math.min(GRAPH_CAP, score.cp));
}

// ---- analysis ----

let barScore = null;   // the evaluation the bar shows, from White's side

function showEvalBar() {
  let score = barScore;
  if (!score && game.cursor > 0) score = game.scores[game.cursor - 1];
  const text = $('eval-text');
  let share = 0.5;
  if (score) {
    share = 0.5 + 0.5 * Math.tanh(cappedCp(score) / 250);
    text.textContent = scoreText(score);
  } else {
    text.textContent = '';
  }
  const bar = $('eval-bar');
  bar.dataset.whiteShare = share.toFixed(3);
  bar.classList.toggle('flipped', Boolean(board) && board.getOrientation() === COLOR.black);
  $('eval-white').style.height = `${(share * 100).toFixed(1)}%`;
}

function clearAnalysis() {
  $('analysis').tBodies[0].innerHTML = '';
  $('analysis-stats').textContent = game.result && atEnd() ? 'The game is over.' : '';
  barScore = null;
  board.removeArrows();
}

function startAnalysis() {
  if (game.analysis || game.thinking || game.review || resultAt(game.cursor)) return;
  const lines = Number($('lines').value);
  const position = shown();
  const rows = $('analysis').tBodies[0];
  rows.innerHTML = '';
  $('analyse').textContent = 'Stop';
  const command = positionCommand();
  const generation = game.generation;
  game.analysis = game.engine.queue(() => game.engine.exchange(
    [`setoption name MultiPV value ${lines}`, command, 'go infinite'],
    (line) => {
      if (line.startsWith('bestmove')) return true;
      const info = /^info depth (\d+) (?:multipv (\d+) )?score (cp|mate) (-?\d+) nodes (\d+) time (\d+) nps (\d+) pv ?(.*)$/.exec(line);
      if (!info || generation !== game.generation) return false;
      const [, depth, multipv = '1', kind, value, nodes, , nps, pv] = info;
      const index = Number(multipv) - 1;
      while (rows.rows.length <= index) rows.insertRow().append(...[0, 1, 2, 3].map(() => document.createElement('td')));
      const cells = rows.rows[index].cells;
      const score = whiteScore(kind, Number(value), position.side);
      const moves = pv.split(' ').filter(Boolean);
      const text = numberedLine(game.cursor, rules.sanLine(position, moves, game.knightmate));
      cells[0].textContent = multipv;
      cells[1].textContent = scoreText(score);
      cells[2].textContent = depth;
      cells[3].textContent = text;
      cells[3].title = text;
      if (index === 0) {
        barScore = score;
        showEvalBar();
        board.removeArrows();
        if (moves[0]) board.addArrow(ARROW_TYPE.info, moves[0].slice(0, 2), moves[0].slice(2, 4));
      }
      $('analysis-stats').textContent = `depth ${depth} · ${(Number(nodes) / 1e6).toFixed(2)} M nodes · ${Math.round(Number(nps) / 1000)} kN/s`;
      return false;
    })).then(() => {
    game.analysis = null;
    $('analyse').textContent = game.analysisWanted ? 'Stop' : 'Start';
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
    $('analyse').textContent = 'Start';
    await pauseAnalysis();
    return;
  }
  game.analysisWanted = true;
  $('analyse').textContent = 'Stop';
  if (resultAt(game.cursor)) $('analysis-stats').textContent = 'The game is over here.';
  startAnalysis();
}

// ---- review ----

// One search of the position before move i: the best move, its score as
// the engine counts it, its depth and line.
function searchBefore(i, limit, only = null) {
  const lines = [positionCommand(i), `go ${limit}${only ? ` searchmoves ${only}` : ''}`];
  return game.engine.queue(() => {
    let found = { score: 0, depth: 0, pv: [] };
    let best = null;
    return game.engine.exchange(lines, (line) => {
      const info = /^info depth (\d+) (?:multipv 1 )?score (cp|mate) (-?\d+) nodes \d+ time \d+ nps \d+ pv ?(.*)$/.exec(line);
      if (info) {
        found = { score: engineScore(info[2], Number(info[3])), kind: info[2], value: Number(info[3]), depth: Number(info[1]), pv: info[4].split(' ').filter(Boolean) };
      }
      const match = /^bestmove (\S+)/.exec(line);
      if (match) best = match[1];
      return match !== null;
    }).then(() => ({ ...found, best }));
  });
}

async function reviewGame() {
  if (game.review || !game.moves.length) return;
  const amount = Number($('review-amount').value);
  const unit = $('review-unit').value;
  const valid = Number.isFinite(amount) && (unit === 'depth' ? amount >= 1 && amount <= 60 && Number.isInteger(amount)
    : amount >= 0.1 && amount <= MAX_SECONDS);
  if (!valid) {
    setStatus(unit === 'depth' ? 'The depth is a whole number from 1 to 60.' : `The seconds are from 0.1 to ${MAX_SECONDS}.`);
    return;
  }
  const limit = unit === 'depth' ? `depth ${amount}` : `movetime ${Math.round(amount * 1000)}`;
  await interrupt();
  const review = { cancelled: false };
  game.review = review;
  $('review').hidden = true;
  $('cancel-review').hidden = false;
  const progress = $('review-progress');
  progress.hidden = false;
  progress.max = game.moves.length;
  progress.value = 0;
  showStatus();
  // As the native annotation searches: no book, one line, full strength,
  // tables as new at the first move.
  await game.engine.queue(() => game.engine.exchange(['setoption name OwnBook value false',
    'setoption name MultiPV value 1', 'setoption name UCI_LimitStrength value false', 'setoption name Clear Hash',
    'isready'], (line) => line === 'readyok'));
  const counts = { '?!': 0, '?': 0, '??': 0 };
  for (let i = 0; i < game.moves.length && !review.cancelled; i++) {
    const played = game.moves[i];
    const position = game.positions[i];
    const best = await searchBefore(i, limit);
    if (review.cancelled) break;
    let own = best;
    if (best.best !== played) own = await searchBefore(i, limit, played);
    if (review.cancelled) break;
    const judged = best.best && best.best !== '0000' && best.best !== played;
    const loss = best.score - own.score;
    let mark = '';
    if (judged && loss >= BLUNDER_CP) mark = '??';
    else if (judged && loss >= MISTAKE_CP) mark = '?';
    else if (judged && loss >= INACCURACY_CP) mark = '?!';
    if (mark) counts[mark] += 1;
    game.marks[i] = mark;
    game.scores[i] = whiteScore(own.kind || 'cp', own.kind ? own.value : 0, position.side);
    game.better[i] = mark && best.pv.length ? rules.sanLine(position, best.pv.slice(0, 8), game.knightmate).join(' ') : '';
    progress.value = i + 1;
    showGame();
  }
  const done = !review.cancelled;
  game.review = null;
  $('review').hidden = false;
  $('cancel-review').hidden = true;
  progress.hidden = true;
  await game.engine.queue(() => game.engine.exchange(['setoption name OwnBook value true', 'isready'], (line) => line === 'readyok'));
  $('review-summary').textContent = done
    ? `Reviewed (${limit.replace('movetime', 'ms').replace('depth', 'depth')}): ${counts['??']} marked ??, ${counts['?']} marked ?, ${counts['?!']} marked ?!.`
    : 'The review was cancelled; the moves reviewed keep their marks.';
  await update();
}

// ---- the graph ----

const SVG = 'http://www.w3.org/2000/svg';

function svgElement(name, attributes) {
  const element = document.createElementNS(SVG, name);
  for (const [key, value] of Object.entries(attributes)) element.setAttribute(key, String(value));
  return element;
}

// The evaluation after each move, from White's side: a point per move,
// White's advantage up.
function drawGraph() {
  const svg = $('graph');
  svg.innerHTML = '';
  const width = 600;
  const height = 120;
  const n = game.moves.length;
  svg.append(svgElement('rect', { x: 0, y: 0, width, height, class: 'graph-back' }));
  svg.append(svgElement('line', { x1: 0, y1: height / 2, x2: width, y2: height / 2, class: 'graph-zero' }));
  if (!n) return;
  const x = (ply) => (n === 1 ? width / 2 : (ply - 1) * (width / (n - 1)));
  const y = (score) => height / 2 - (cappedCp(score) / GRAPH_CAP) * (height / 2 - 4);
  if (game.cursor > 0) svg.append(svgElement('line', { x1: x(game.cursor), y1: 0, x2: x(game.cursor), y2: height, class: 'graph-cursor' }));
  const points = [];
  for (let ply = 1; ply <= n; ply++) {
    const score = game.scores[ply - 1];
    if (score) points.push([x(ply), y(score), ply]);
  }
  if (points.length) {
    const line = points.map(([px, py]) => `${px.toFixed(1)},${py.toFixed(1)}`).join(' ');
    // White's share below the line, as the bar beside the board shows it.
    svg.append(svgElement('polygon', {
      points: `${points[0][0].toFixed(1)},${height} ${line} ${points[points.length - 1][0].toFixed(1)},${height}`,
      class: 'graph-area',
    }));
    svg.append(svgElement('polyline', { points: line, class: 'graph-line' }));
  }
  for (const [px, py, ply] of points) {
    const mark = game.marks[ply - 1];
    const kind = { '?!': 'inaccuracy', '?': 'mistake', '??': 'blunder' }[mark] || 'plain';
    const dot = svgElement('circle', { cx: px.toFixed(1), cy: py.toFixed(1), r: mark ? 5 : 2.5, class: `graph-point graph-${kind}`, 'data-ply': ply });
    const title = svgElement('title', {});
    title.textContent = `${moveNumber(ply - 1)}${whiteMoved(ply - 1) ? '.' : '...'} ${game.sans[ply - 1]}${mark} ${scoreText(game.scores[ply - 1])}`;
    dot.append(title);
    svg.append(dot);
  }
}

function graphClick(event) {
  const n = game.moves.length;
  if (!n) return;
  const box = $('graph').getBoundingClientRect();
  const fraction = (event.clientX - box.left) / box.width;
  goTo(n === 1 ? 1 : Math.round(fraction * (n - 1)) + 1);
}

// ---- keeping the game ----

function save() {
  try {
    localStorage.setItem(STORAGE_KEY, JSON.stringify({
      program: game.program, startFen: game.startFen, chess960: game.chess960, moves: game.moves, cursor: game.cursor,
      engineSide: game.engineSide, level: game.level, seconds: game.seconds, tags: game.tags,
      marks: game.marks, scores: game.scores, better: game.better, variations: game.variations,
      loadedResult: game.loadedResult,
    }));
  } catch {
    // Storage may be full or forbidden: the game lives on in the page.
  }
}

function saved() {
  try {
    return JSON.parse(localStorage.getItem(STORAGE_KEY) || 'null');
  } catch {
    return null;
  }
}

// The saved game, replayed: its moves as far as they are legal.
function restore(state) {
  const kept = pgnText.readSavedGame(state, game.knightmate);
  if (!kept) return false;
  clearGame(kept.startFen, kept.chess960);
  for (const name of ['positions', 'moves', 'sans', 'cursor', 'tags', 'marks', 'scores', 'better', 'variations', 'loadedResult']) {
    game[name] = kept[name];
  }
  return true;
}

// ---- the programs ----

const sameRules = (a, b) => (a === 'tarn_knightmate') === (b === 'tarn_knightmate');

async function startProgram(program, { keepGame = true, state = null } = {}) {
  game.settled = false;
  const previous = game.engine ? game.program : null;
  if (game.engine) {
    game.generation += 1;
    // A review of the old program ends with it; its marks so far stay.
    if (game.review) {
      game.review.cancelled = true;
      game.review = null;
      $('review').hidden = false;
      $('cancel-review').hidden = true;
      $('review-progress').hidden = true;
    }
    game.engine.terminate();
    game.analysis = null;
    game.thinking = false;
  }
  game.program = program;
  game.knightmate = program === 'tarn_knightmate';
  game.engine = new Engine(program);
  $('variant-note').hidden = !game.knightmate;
  $('new-960').disabled = game.knightmate;
  $('start-number').disabled = game.knightmate;
  setStatus('Starting the engine…');
  await game.engine.queue(() => game.engine.exchange(['uci'], (line) => {
    if (line.startsWith('id name ')) game.engineName = line.slice(8);
    return line === 'uciok';
  }));
  // Phones and devices of little memory: a smaller table than the native
  // default.
  const small = (navigator.deviceMemory && navigator.deviceMemory <= 2) || window.matchMedia('(max-width: 600px)').matches;
  await game.engine.queue(() => game.engine.exchange([...(small ? ['setoption name Hash value 32'] : []), 'isready'],
    (line) => line === 'readyok'));
  $('engine-name').textContent = game.engineName;
  let note = '';
  if (state) {
    if (!restore(state)) clearGame(rules.START_FEN);
  } else if (!game.positions.length || !keepGame || !sameRules(previous, program)) {
    if (previous && keepGame) note = `A new game: ${game.knightmate ? 'Knightmate' : 'chess'} has other rules than the game before.`;
    clearGame(rules.START_FEN);
  }
  // A kept Chess960 game: the new engine is told so.
  tellRules();
  createBoard();
  await update();
  if (note) setStatus(note);
}

function secondsChanged() {
  const field = $('move-time');
  const value = Number(field.value);
  if (field.value.trim() === '' || !Number.isFinite(value) || value < 0.1 || value > MAX_SECONDS) {
    field.setAttribute('aria-invalid', 'true');
    setStatus(`Seconds a move are from 0.1 to ${MAX_SECONDS}; the engine keeps ${game.seconds}.`);
    field.value = String(game.seconds);
    return;
  }
  field.removeAttribute('aria-invalid');
  game.seconds = value;
  save();
}

function wire() {
  $('program').addEventListener('change', (e) => startProgram(e.target.value));
  $('new-game').addEventListener('click', () => newGame());
  $('new-960').addEventListener('click', () => newChess960Game());
  $('start-number').addEventListener('keydown', (e) => {
    if (e.key === 'Enter') newChess960Game();
  });
  $('take-back').addEventListener('click', () => takeBack());
  $('flip').addEventListener('click', () => {
    setOrientation(board.getOrientation() === COLOR.white ? COLOR.black : COLOR.white);
  });
  $('first').addEventListener('click', () => goTo(0));
  $('previous').addEventListener('click', () => goTo(game.cursor - 1));
  $('next').addEventListener('click', () => goTo(game.cursor + 1));
  $('last').addEventListener('click', () => goTo(game.moves.length));
  $('moves').addEventListener('click', (e) => {
    const button = e.target.closest('button.move');
    if (button) goTo(Number(button.dataset.ply));
  });
  $('graph').addEventListener('click', graphClick);
  document.addEventListener('keydown', (e) => {
    if (e.target.closest('input, textarea, select') || e.altKey || e.ctrlKey || e.metaKey) return;
    const target = { ArrowLeft: game.cursor - 1, ArrowRight: game.cursor + 1, Home: 0, End: game.moves.length,
      ArrowUp: 0, ArrowDown: game.moves.length }[e.key];
    if (target === undefined) return;
    e.preventDefault();
    goTo(target);
  });
  $('engine-side').addEventListener('change', async (e) => {
    await interrupt();
    game.engineSide = e.target.value;
    if (game.engineSide !== 'none') setOrientation(game.engineSide === 'w' ? COLOR.black : COLOR.white);
    await update();
  });
  $('level').addEventListener('change', (e) => {
    game.level = Number(e.target.value);
    save();
  });
  $('move-time').addEventListener('change', secondsChanged);
  $('set-fen').addEventListener('click', () => setUpFen());
  $('fen').addEventListener('keydown', (e) => {
    if (e.key === 'Enter') setUpFen();
  });
  $('fen').addEventListener('input', () => { delete $('fen').dataset.refused; });
  $('copy-pgn').addEventListener('click', () => copyPgn());
  $('download-pgn').addEventListener('click', () => downloadPgn());
  $('analyse').addEventListener('click', () => toggleAnalysis());
  $('lines').addEventListener('change', async () => {
    if (!game.analysisWanted) return;
    await pauseAnalysis();
    startAnalysis();
  });
  $('review').addEventListener('click', () => reviewGame());
  $('cancel-review').addEventListener('click', () => {
    if (!game.review) return;
    game.review.cancelled = true;
    game.engine.send('stop');
  });
  $('load-pgn').addEventListener('click', () => loadPgnText($('pgn-input').value));
  $('pgn-file').addEventListener('change', async (e) => {
    const file = e.target.files[0];
    if (!file) return;
    const text = await file.text();
    $('pgn-input').value = text;
    await loadPgnText(text);
  });
  $('game-choice').addEventListener('change', (e) => loadGame(loadedGames[Number(e.target.value)]));
}

wire();
const state = saved();
if (state && ['tarn', 'tarn_knightmate', 'tarn_lean'].includes(state.program)) {
  $('program').value = state.program;
  if (['w', 'b', 'none'].includes(state.engineSide)) $('engine-side').value = state.engineSide;
  if ([...$('level').options].some((o) => Number(o.value) === state.level)) $('level').value = String(state.level);
  if (Number(state.seconds) >= 0.1 && Number(state.seconds) <= MAX_SECONDS) {
    game.seconds = Number(state.seconds);
    $('move-time').value = String(game.seconds);
  }
}
game.engineSide = $('engine-side').value;
game.level = Number($('level').value);
startProgram($('program').value, { state });
// For the browser tests and the curious: the game as the page keeps it.
window.tarnGame = game;
