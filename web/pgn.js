// Reading PGN text: the games of a file, each with its tags and the words
// of its main line, and for each move the mark (a "?"-like suffix or a NAG
// from $1 to $6), the evaluation of a "[%eval ...]" comment and the
// variations after it, as text. Read leniently: what is not understood
// is skipped. Then a game of the file replayed by its rules, and the game
// the page kept in its storage read back.

import * as rules from './rules.js';

const NAG_MARKS = { 1: '!', 2: '?', 3: '!!', 4: '??', 5: '!?', 6: '?!' };
const RESULTS = new Set(['1-0', '0-1', '1/2-1/2', '*']);

// "[%eval 0.17]" is pawns from White's side, "[%eval #-3]" a mate.
function evalOf(comment) {
  const match = /\[%eval\s+(#?)(-?\+?\d+(?:\.\d+)?)/.exec(comment);
  if (!match) return null;
  const value = match[1] ? Math.trunc(Number(match[2])) : Math.round(Number(match[2]) * 100);
  if (!Number.isFinite(value)) return null;
  return match[1] ? { mate: value } : { cp: value };
}

// The tokens of a movetext: words, comments, NAGs and parentheses.
function tokens(text) {
  const list = [];
  let i = 0;
  while (i < text.length) {
    const ch = text[i];
    if (/\s/.test(ch)) {
      i += 1;
    } else if (ch === '{') {
      const end = text.indexOf('}', i + 1);
      const stop = end < 0 ? text.length : end;
      list.push({ comment: text.slice(i + 1, stop) });
      i = stop + 1;
    } else if (ch === ';') {
      const end = text.indexOf('\n', i);
      const stop = end < 0 ? text.length : end;
      list.push({ comment: text.slice(i + 1, stop) });
      i = stop;
    } else if (ch === '}') {
      // A comment's end without its start: nothing to read.
      i += 1;
    } else if (ch === '(' || ch === ')') {
      list.push({ paren: ch });
      i += 1;
    } else {
      let j = i;
      while (j < text.length && !/[\s{}();]/.test(text[j])) j += 1;
      list.push({ word: text.slice(i, j) });
      i = j;
    }
  }
  return list;
}

function readMovetext(text) {
  const moves = [];
  let result = '*';
  let depth = 0;
  let variation = [];
  for (const token of tokens(text)) {
    if (token.paren === '(') {
      if (depth > 0) variation.push('(');
      depth += 1;
      continue;
    }
    if (token.paren === ')') {
      if (depth === 0) continue;
      depth -= 1;
      if (depth > 0) {
        variation.push(')');
      } else {
        if (moves.length && variation.length) moves[moves.length - 1].variations.push(variation.join(' ').replace(/\( /g, '(').replace(/ \)/g, ')'));
        variation = [];
      }
      continue;
    }
    const move = moves[moves.length - 1];
    if (token.comment !== undefined) {
      if (depth > 0) continue;
      const score = evalOf(token.comment);
      if (score && move) move.score = score;
      continue;
    }
    const word = token.word;
    if (depth > 0) {
      if (!/^\$\d+$/.test(word)) variation.push(word);
      continue;
    }
    if (RESULTS.has(word)) {
      result = word;
      continue;
    }
    if (/^\$\d+$/.test(word)) {
      const mark = NAG_MARKS[Number(word.slice(1))];
      if (mark && move) move.mark = mark;
      continue;
    }
    // Move numbers ("12.", "12...", a lone "..."), and the "e.p." some
    // programs write after an en passant capture, are no moves.
    const bare = word.replace(/^\d+\.+/, '').replace(/(?<=\S)e\.p\.$/, '');
    if (!bare || /^\d+$/.test(bare) || /^(?:\.+|…|e\.p\.)$/.test(bare)) continue;
    const suffix = /[!?]+$/.exec(bare);
    moves.push({ san: bare, mark: suffix ? suffix[0] : '', score: null, variations: [] });
  }
  // Only the marks the review writes count as its marks.
  for (const move of moves) if (!['?', '??', '?!'].includes(move.mark)) move.mark = '';
  return { moves, result };
}

// The games of a PGN text, in order.
export function readGames(text) {
  const games = [];
  const lines = String(text).replace(/\r\n?/g, '\n').split('\n');
  let tags = [];
  let movetext = [];
  // Whether the movetext has more than blank lines: tags after it start
  // the next game.
  let moved = false;
  const finish = () => {
    if (!tags.length && !moved) return;
    const { moves, result } = readMovetext(movetext.join('\n'));
    const tagged = tags.find(([name]) => name === 'Result');
    games.push({ tags, moves, result: tagged ? tagged[1] : result });
    tags = [];
    movetext = [];
    moved = false;
  };
  for (const line of lines) {
    const tag = /^\s*\[\s*([A-Za-z0-9_]+)\s+"((?:[^"\\]|\\.)*)"\s*\]\s*$/.exec(line);
    if (tag) {
      if (moved) finish();
      tags.push([tag[1], tag[2].replace(/\\(["\\])/g, '$1')]);
      continue;
    }
    if (line.startsWith('%')) continue;
    movetext.push(line);
    moved ||= line.trim() !== '';
  }
  finish();
  return games.filter((g) => g.moves.length || g.tags.length);
}

// The results a file or the storage may give a game that has not ended on
// the board (a resignation, an agreed draw).
export const RESULT_WORDS = new Set(['1-0', '0-1', '1/2-1/2']);
// The names a PGN's Variant tag gives Chess960, as the native loader reads them.
const CHESS960_VARIANTS = new Set(['chess960', 'fischerandom', 'fischerrandom', 'chess 960', 'fischer random',
  'fischer random chess']);

const tagOf = (game, name) => (game.tags.find(([n]) => n === name) || [])[1];

// The rules of a game of the file: Knightmate by its Variant tag, Chess960
// by that tag or by a FEN whose castling only Chess960 reads.
export function gameRules(game) {
  const variant = tagOf(game, 'Variant');
  const fen = tagOf(game, 'FEN');
  const knightmate = variant !== undefined && /knightmate/i.test(variant);
  const chess960 = !knightmate && ((variant !== undefined && CHESS960_VARIANTS.has(variant.trim().toLowerCase()))
    || (fen !== undefined && rules.needsChess960(fen)));
  return { knightmate, chess960 };
}

// A game of the file played out by rules ({ knightmate, chess960 }): its
// start position, then for each move as far as they are legal its
// coordinates, SAN, the position after it and what the file says of it;
// stopped is the index of the first move that is no legal move there (-1
// when none). { problem } when the FEN tag is no FEN.
export function replayGame(game, { knightmate, chess960 }) {
  const fen = tagOf(game, 'FEN');
  const start = rules.readFen(fen === undefined ? rules.START_FEN : fen, chess960, knightmate);
  if (!start.position) return { problem: start.problem };
  const out = { positions: [start.position], moves: [], sans: [], marks: [], scores: [], variations: [], stopped: -1 };
  for (const [i, move] of game.moves.entries()) {
    const position = out.positions[out.positions.length - 1];
    const legal = rules.legalMoves(position, knightmate);
    const coordinate = rules.parseSan(position, move.san, knightmate, legal);
    if (!coordinate) {
      out.stopped = i;
      break;
    }
    out.sans.push(rules.san(position, coordinate, knightmate, legal));
    out.moves.push(coordinate);
    out.positions.push(rules.applyMove(position, coordinate));
    out.marks.push(move.mark || '');
    out.scores.push(move.score || null);
    out.variations.push(move.variations);
  }
  return out;
}

// ---- the kept game ----

const MARKS = new Set(['', '?!', '?', '??']);
const isText = (value) => typeof value === 'string';
const scoreOrNull = (score) => {
  if (!score || typeof score !== 'object') return null;
  if (Number.isFinite(score.mate)) return { mate: score.mate };
  if (Number.isFinite(score.cp)) return { cp: score.cp };
  return null;
};
const listOr = (value, n, read) => (Array.isArray(value) ? value.slice(0, n) : []).map(read);

// The game the page saved (state, as JSON gave it), replayed by the rules
// of the program now running: its start, its moves as far as they are
// legal and what it kept of each. Storage holds what another version of
// the page may have written, or damaged text: what does not have the
// shape the page writes is left out. null when its start is no position.
export function readSavedGame(state, knightmate) {
  if (!state || typeof state !== 'object') return null;
  const chess960 = state.chess960 === true && !knightmate;
  const start = rules.parseFen(isText(state.startFen) && state.startFen ? state.startFen : rules.START_FEN, chess960, knightmate);
  if (!start) return null;
  const kept = { startFen: rules.toFen(start), chess960, positions: [start], moves: [], sans: [] };
  const moves = Array.isArray(state.moves) ? state.moves : [];
  for (const move of moves) {
    const position = kept.positions[kept.positions.length - 1];
    const legal = rules.legalMoves(position, knightmate);
    if (!legal.includes(move)) break;
    kept.sans.push(rules.san(position, move, knightmate, legal));
    kept.moves.push(move);
    kept.positions.push(rules.applyMove(position, move));
  }
  const n = kept.moves.length;
  kept.cursor = Math.max(0, Math.min(n, Math.trunc(Number(state.cursor)) || 0));
  kept.tags = Array.isArray(state.tags)
    ? state.tags.filter((t) => Array.isArray(t) && t.length === 2 && t.every(isText)).map(([a, b]) => [a, b]) : null;
  kept.marks = listOr(state.marks, n, (m) => (MARKS.has(m) ? m : ''));
  kept.scores = listOr(state.scores, n, scoreOrNull);
  kept.better = listOr(state.better, n, (b) => (isText(b) ? b : ''));
  kept.variations = listOr(state.variations, n, (v) => (Array.isArray(v) ? v.filter(isText) : []));
  kept.loadedResult = n === moves.length && RESULT_WORDS.has(state.loadedResult) ? state.loadedResult : null;
  return kept;
}
