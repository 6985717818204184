// The little the page knows of the rules, to show a game: how a move the
// engine listed as legal changes the board, the position as FEN, the moves
// in standard algebraic notation (SAN) and whether a side is in check.
// Which moves the user may play, the page always asks the engine; the
// move generator here writes the engine's lines in SAN and reads the moves
// of a PGN file, and the browser tests hold it to the engine's lists.
//
// Squares are numbered as FEN lists them: 0 is a8, 7 is h8, 63 is h1.
// Pieces are FEN letters. In Knightmate, K is the royal piece that moves
// like a knight and N the commoner that steps like a king.
//
// A position of Chess960 (chess960 set) castles as that game does: the
// king to the g- or c-file, the rook beside it on the f- or d-file, the
// move written as the king taking its own rook ("e1h1"), as UCI writes it
// in that game; orthodox castling is the king's two steps ("e1g1").

export const START_FEN = 'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1';

const FILES = 'abcdefgh';

export function squareIndex(name) {
  return (8 - Number(name[1])) * 8 + FILES.indexOf(name[0]);
}

export function squareName(index) {
  return FILES[index % 8] + String(8 - Math.floor(index / 8));
}

const isWhite = (piece) => piece === piece.toUpperCase();

const range = (a, b) => Array.from({ length: Math.abs(b - a) + 1 }, (_, i) => Math.min(a, b) + i);
const firstRank = (white) => (white ? 56 : 0);
const rookOf = (white) => (white ? 'R' : 'r');

// The castling rights a field gives the men on the board, as the engine
// reads it: each right is { white, kingSide, rook } (the rook's square).
// K and Q name the outermost rook on that side of the king, a file letter
// (Shredder-FEN, X-FEN) its rook; K and Q are dropped where no such king
// or rook stands, or (orthodox chess) not on its orthodox square. Returns
// { problem } when the field cannot be read.
function readCastling(board, field, chess960) {
  const rights = [];
  for (const ch of field) {
    if (ch === '-') continue;
    const white = ch >= 'A' && ch <= 'Z';
    const letter = ch.toUpperCase();
    const fileLetter = letter >= 'A' && letter <= 'H';
    if (!fileLetter && letter !== 'K' && letter !== 'Q') return { problem: 'unknown letter in the castling field' };
    const home = firstRank(white);
    const rank = range(home, home + 7);
    const king = rank.find((sq) => board[sq] === (white ? 'K' : 'k'));
    if (king === undefined) {
      if (!fileLetter) continue;
      return { problem: `castling rights of a ${white ? 'white king off the first' : 'black king off the last'} rank` };
    }
    let rook;
    if (fileLetter) {
      rook = home + FILES.indexOf(letter.toLowerCase());
      if (board[rook] !== rookOf(white)) {
        return { problem: `the castling field names a file with no ${white ? 'white rook on the first' : 'black rook on the last'} rank` };
      }
    } else {
      const rooks = rank.filter((sq) => board[sq] === rookOf(white) && (letter === 'K' ? sq > king : sq < king));
      if (!rooks.length) continue;
      rook = letter === 'K' ? rooks[rooks.length - 1] : rooks[0];
    }
    const orthodox = king === home + 4 && (rook === home || rook === home + 7);
    if (!chess960 && !orthodox) {
      if (!fileLetter) continue;
      return { problem: 'castling rights of a king or rook off its orthodox square (Chess960)' };
    }
    const kingSide = rook > king;
    const same = rights.find((r) => r.white === white && r.kingSide === kingSide);
    if (same && same.rook !== rook) return { problem: `two castling rights on one side of the ${white ? 'white' : 'black'} king` };
    if (!same) rights.push({ white, kingSide, rook });
  }
  return { rights };
}

// The castling field of rights: KQkq in the order of the engine's FEN;
// in Chess960 (X-FEN) a rook's file where another rook of its side stands
// between it and its corner, so that K or Q would name that one.
function castlingField(board, rights, chess960) {
  let text = '';
  for (const white of [true, false]) {
    for (const kingSide of [true, false]) {
      const right = rights.find((r) => r.white === white && r.kingSide === kingSide);
      if (!right) continue;
      const home = firstRank(white);
      const outside = kingSide ? range(right.rook, home + 7) : range(home, right.rook);
      const hidden = chess960 && outside.some((sq) => sq !== right.rook && board[sq] === rookOf(white));
      const letter = hidden ? FILES[right.rook % 8].toUpperCase() : kingSide ? 'K' : 'Q';
      text += white ? letter : letter.toLowerCase();
    }
  }
  return text || '-';
}

const rightsOf = (position) => (position.castling === '-' ? [] : readCastling(position.board, position.castling, position.chess960).rights);

// Why the men of a board make no position the engine plays, in its words,
// or null: each side one royal piece, at most 8 pawns and 16 men, no pawn
// on the first or last rank.
function menProblem(board) {
  if (board.some((p, sq) => (p === 'p' || p === 'P') && (sq < 8 || sq >= 56))) return 'pawn on the first or last rank';
  for (const [white, name] of [[true, 'white'], [false, 'black']]) {
    const own = board.filter((p) => p && isWhite(p) === white);
    const kings = own.filter((p) => p.toLowerCase() === 'k').length;
    if (kings === 0) return `${name} has no king`;
    if (kings > 1) return `${name} has more than one king`;
    if (own.filter((p) => p.toLowerCase() === 'p').length > 8) return `${name} has more than 8 pawns`;
    if (own.length > 16) return `${name} has more than 16 pieces`;
  }
  return null;
}

// A move counter: digits, at most four of them as the engine reads them;
// undefined when there are more, null when the field is no number (it then
// defaults). A game's counters stop at the largest, so that its FEN reads.
const MAX_COUNTER = 9999;
function counter(field) {
  if (!/^\d+$/.test(field || '')) return null;
  return field.length > String(MAX_COUNTER).length ? undefined : Number(field);
}

// The en passant square of a FEN where a double step of the pawn beside it
// could have made it, else '-'.
function enPassant(board, side, field) {
  if (!field || !/^[a-h][36]$/.test(field)) return '-';
  const square = squareIndex(field);
  const white = side === 'w';
  const pawnRow = white ? 3 : 4;
  const behind = white ? square - 8 : square + 8;
  const pawn = white ? square + 8 : square - 8;
  const possible = Math.floor(pawn / 8) === pawnRow && board[pawn] === (white ? 'p' : 'P') && board[square] === null && board[behind] === null;
  return possible ? field : '-';
}

// The position of a FEN, { position } or { problem } when the text is no
// FEN or its men, castling field or counters make no position the engine
// plays (in the engine's words). Missing move counters default as most
// programs do. chess960: the castling rules of Chess960 (king and rooks
// anywhere on their first rank); knightmate: that game's moves, for the
// check of the side not to move.
export function readFen(text, chess960 = false, knightmate = false) {
  const fields = text.trim().split(/\s+/);
  const notFen = { problem: 'That is no FEN.' };
  if (fields.length < 2) return notFen;
  const rows = fields[0].split('/');
  if (rows.length !== 8) return notFen;
  const board = [];
  for (const row of rows) {
    let count = 0;
    for (const ch of row) {
      if (/[1-8]/.test(ch)) {
        for (let i = 0; i < Number(ch); i++) board.push(null);
        count += Number(ch);
      } else if (/[pnbrqkPNBRQK]/.test(ch)) {
        board.push(ch);
        count += 1;
      } else {
        return notFen;
      }
    }
    if (count !== 8) return notFen;
  }
  if (fields[1] !== 'w' && fields[1] !== 'b') return notFen;
  const side = fields[1];
  const men = menProblem(board);
  if (men) return { problem: men };
  const castling = readCastling(board, fields[2] || '-', chess960);
  if (castling.problem) return castling;
  const halfmove = counter(fields[4]);
  if (halfmove === undefined) return { problem: 'the half-move clock is not a number' };
  const fullmove = counter(fields[5]);
  if (fullmove === undefined) return { problem: 'the move number is not a number' };
  const other = board.indexOf(side === 'w' ? 'k' : 'K');
  if (attacked(board, other, side === 'w', knightmate)) return { problem: 'the side not to move is in check' };
  return {
    position: {
      board, side, castling: castlingField(board, castling.rights, chess960), ep: enPassant(board, side, fields[3]),
      halfmove: halfmove || 0, fullmove: fullmove || 1, chess960,
    },
  };
}

// The position of a FEN, or null.
export function parseFen(text, chess960 = false, knightmate = false) {
  return readFen(text, chess960, knightmate).position || null;
}

// Whether a FEN, read as orthodox chess, loses castling rights that it
// has in Chess960 (a king or rook off its orthodox square): a Chess960
// position.
export function needsChess960(text) {
  const chess960 = readFen(text, true).position;
  if (!chess960) return false;
  const orthodox = readFen(text, false).position;
  return !orthodox || rightsOf(orthodox).length < rightsOf(chess960).length;
}

// The back rank of Chess960 start position number (0 to 959, 518 the
// orthodox start) by the standard numbering, and its FEN.
export function chess960BackRank(number) {
  const rank = Array(8).fill(null);
  let n = number;
  // The bishops: one on b, d, f or h, the other on a, c, e or g.
  rank[2 * (n % 4) + 1] = 'B';
  n = Math.floor(n / 4);
  rank[2 * (n % 4)] = 'B';
  n = Math.floor(n / 4);
  // The queen and the knights on the free squares, counted from the
  // a-file; the knights' pairs in the order 01 02 03 04 12 13 14 23 24 34.
  const putOnFree = (index, piece) => {
    const free = rank.map((p, f) => (p ? -1 : f)).filter((f) => f >= 0);
    rank[free[index]] = piece;
  };
  putOnFree(n % 6, 'Q');
  n = Math.floor(n / 6);
  const KNIGHT_PAIRS = [[0, 1], [0, 2], [0, 3], [0, 4], [1, 2], [1, 3], [1, 4], [2, 3], [2, 4], [3, 4]];
  // The second knight first: the first leaves the free squares after it
  // where they were.
  putOnFree(KNIGHT_PAIRS[n][1], 'N');
  putOnFree(KNIGHT_PAIRS[n][0], 'N');
  // Rook, king, rook on the three squares left.
  for (const piece of 'RKR') putOnFree(0, piece);
  return rank.join('');
}

export function chess960StartFen(number) {
  const rank = chess960BackRank(number);
  return `${rank.toLowerCase()}/pppppppp/8/8/8/8/PPPPPPPP/${rank} w KQkq - 0 1`;
}

export function placement(position) {
  const rows = [];
  for (let r = 0; r < 8; r++) {
    let row = '';
    let empty = 0;
    for (let c = 0; c < 8; c++) {
      const piece = position.board[r * 8 + c];
      if (!piece) {
        empty += 1;
        continue;
      }
      if (empty) row += empty;
      empty = 0;
      row += piece;
    }
    rows.push(empty ? row + empty : row);
  }
  return rows.join('/');
}

export function toFen(position) {
  return [placement(position), position.side, position.castling || '-', position.ep,
    position.halfmove, position.fullmove].join(' ');
}

// Where the king and the rook of a castling right stand and go, the
// squares that must be empty (those they pass and land on, but their own)
// and those the king crosses, its target included, which no enemy may
// attack. A king or rook that does not move has none of them.
function castlingRule(king, rook) {
  const rank = king - (king % 8);
  const kingSide = rook > king;
  const kingTo = rank + (kingSide ? 6 : 2);
  const rookTo = rank + (kingSide ? 5 : 3);
  const mustBeEmpty = [...new Set([...range(king, kingTo), ...range(rook, rookTo)])].filter((sq) => sq !== king && sq !== rook);
  const kingPath = range(king, kingTo).filter((sq) => sq !== king);
  return { kingSide, kingFrom: king, kingTo, rookFrom: rook, rookTo, mustBeEmpty, kingPath };
}

// The castling a legal move makes, as castlingRule gives it, or null: in
// Chess960 the king onto its own rook, else its two steps along its rank.
export function castlingOf(position, move) {
  const from = squareIndex(move.slice(0, 2));
  const to = squareIndex(move.slice(2, 4));
  const piece = position.board[from];
  if (!piece || piece.toLowerCase() !== 'k' || Math.floor(from / 8) !== Math.floor(to / 8)) return null;
  if (position.chess960) return position.board[to] === rookOf(isWhite(piece)) ? castlingRule(from, to) : null;
  if (Math.abs(from - to) !== 2) return null;
  return castlingRule(from, to > from ? from - (from % 8) + 7 : from - (from % 8));
}

// The board after a move, and what the rest of the position needs of it.
function boardAfter(position, move) {
  const board = position.board.slice();
  const from = squareIndex(move.slice(0, 2));
  const to = squareIndex(move.slice(2, 4));
  const piece = board[from];
  const white = isWhite(piece);
  let capture = board[to] !== null;
  const castle = castlingOf(position, move);
  if (castle) {
    capture = false;
    board[castle.kingFrom] = null;
    board[castle.rookFrom] = null;
    board[castle.kingTo] = piece;
    board[castle.rookTo] = rookOf(white);
  } else {
    if (piece.toLowerCase() === 'p' && from % 8 !== to % 8 && board[to] === null) {
      board[to + (white ? 8 : -8)] = null;
      capture = true;
    }
    board[to] = move.length > 4 ? (white ? move[4].toUpperCase() : move[4].toLowerCase()) : piece;
    board[from] = null;
  }
  return { board, from, to, type: piece.toLowerCase(), white, capture };
}

// The position after a move in coordinate notation ("e2e4", "e7e8q"), one
// the engine listed as legal: castling moves the rook too, en passant takes
// the pawn beside, a promotion puts the new piece.
export function applyMove(position, move) {
  const { board, from, to, type, white, capture } = boardAfter(position, move);
  // A move of the king ends its side's rights, one from or to a rook's
  // square that rook's right.
  const rights = rightsOf(position).filter((r) => !(type === 'k' && r.white === white) && r.rook !== from && r.rook !== to);
  const ep = type === 'p' && Math.abs(from - to) === 16 ? squareName((from + to) / 2) : '-';
  return {
    board,
    side: white ? 'b' : 'w',
    castling: castlingField(board, rights, position.chess960),
    ep,
    halfmove: type === 'p' || capture ? 0 : Math.min(position.halfmove + 1, MAX_COUNTER),
    fullmove: Math.min(position.fullmove + (white ? 0 : 1), MAX_COUNTER),
    chess960: position.chess960,
  };
}

const KNIGHT_JUMPS = [[-2, -1], [-2, 1], [-1, -2], [-1, 2], [1, -2], [1, 2], [2, -1], [2, 1]];
const KING_STEPS = [[-1, -1], [-1, 0], [-1, 1], [0, -1], [0, 1], [1, -1], [1, 0], [1, 1]];

// Whether a piece of the side byWhite attacks the square.
function attacked(board, square, byWhite, knightmate) {
  const row = Math.floor(square / 8);
  const col = square % 8;
  const at = (r, c) => (r >= 0 && r < 8 && c >= 0 && c < 8 ? board[r * 8 + c] : undefined);
  const theirs = (piece, types) => piece && isWhite(piece) === byWhite && types.includes(piece.toLowerCase());
  const pawnRow = byWhite ? row + 1 : row - 1;
  if (theirs(at(pawnRow, col - 1), 'p') || theirs(at(pawnRow, col + 1), 'p')) return true;
  const jumper = knightmate ? 'k' : 'n';
  const stepper = knightmate ? 'n' : 'k';
  if (KNIGHT_JUMPS.some(([dr, dc]) => theirs(at(row + dr, col + dc), jumper))) return true;
  if (KING_STEPS.some(([dr, dc]) => theirs(at(row + dr, col + dc), stepper))) return true;
  for (const [dr, dc] of KING_STEPS) {
    const sliders = dr === 0 || dc === 0 ? 'rq' : 'bq';
    for (let r = row + dr, c = col + dc; at(r, c) !== undefined; r += dr, c += dc) {
      const piece = at(r, c);
      if (piece === null) continue;
      if (theirs(piece, sliders)) return true;
      break;
    }
  }
  return false;
}

// Whether the side to move is in check (its royal piece, K, attacked).
export function inCheck(position, knightmate) {
  const royal = position.side === 'w' ? 'K' : 'k';
  const square = position.board.indexOf(royal);
  return square >= 0 && attacked(position.board, square, position.side !== 'w', knightmate);
}

// A move in SAN without the check mark: legal, the legal moves of the
// position, tells which other pieces could go to the same square.
export function sanWithoutCheck(position, move, legal) {
  const from = squareIndex(move.slice(0, 2));
  const to = squareIndex(move.slice(2, 4));
  const piece = position.board[from];
  const type = piece.toLowerCase();
  const castle = castlingOf(position, move);
  if (castle) return castle.kingSide ? 'O-O' : 'O-O-O';
  const target = move.slice(2, 4);
  if (type === 'p') {
    const capture = from % 8 !== to % 8;
    return (capture ? move[0] + 'x' : '') + target + (move.length > 4 ? '=' + move[4].toUpperCase() : '');
  }
  const rivals = legal.filter((m) => m.slice(2, 4) === target && m.slice(0, 2) !== move.slice(0, 2)
    && position.board[squareIndex(m.slice(0, 2))] === piece && !castlingOf(position, m));
  let from_text = '';
  if (rivals.length) {
    if (!rivals.some((m) => m[0] === move[0])) from_text = move[0];
    else if (!rivals.some((m) => m[1] === move[1])) from_text = move[1];
    else from_text = move.slice(0, 2);
  }
  return type.toUpperCase() + from_text + (position.board[to] !== null ? 'x' : '') + target;
}

// The check mark of a move, from the position after it and its legal moves.
export function checkMark(after, legalAfter, knightmate) {
  if (!inCheck(after, knightmate)) return '';
  return legalAfter.length ? '+' : '#';
}

const PIECE_STEPS = {
  n: [KNIGHT_JUMPS, false], b: [[[-1, -1], [-1, 1], [1, -1], [1, 1]], true],
  r: [[[-1, 0], [1, 0], [0, -1], [0, 1]], true], q: [KING_STEPS, true], k: [KING_STEPS, false],
};

// The moves of the side to move that leave its royal piece unattacked, in
// coordinate notation ("e7e8q"). In Knightmate the royal piece K jumps as
// a knight and the commoner N steps as a king; pawns promote to queen,
// rook, bishop or the piece written n (knight, or commoner).
export function legalMoves(position, knightmate = false) {
  const board = position.board;
  const white = position.side === 'w';
  const own = (piece) => piece && isWhite(piece) === white;
  const moves = [];
  const add = (from, to) => moves.push(squareName(from) + squareName(to));
  for (let sq = 0; sq < 64; sq++) {
    const piece = board[sq];
    if (!own(piece)) continue;
    const row = Math.floor(sq / 8);
    const col = sq % 8;
    let type = piece.toLowerCase();
    if (knightmate && type === 'k') type = 'n';
    else if (knightmate && type === 'n') type = 'k';
    if (type === 'p') {
      const dir = white ? -1 : 1;
      const lastRow = white ? 0 : 7;
      const push = (to) => {
        if (Math.floor(to / 8) === lastRow) for (const p of 'qrbn') moves.push(squareName(sq) + squareName(to) + p);
        else add(sq, to);
      };
      const ahead = sq + dir * 8;
      if (board[ahead] === null) {
        push(ahead);
        const startRow = white ? 6 : 1;
        if (row === startRow && board[ahead + dir * 8] === null) add(sq, ahead + dir * 8);
      }
      for (const dc of [-1, 1]) {
        if (col + dc < 0 || col + dc > 7) continue;
        const to = ahead + dc;
        if ((board[to] && !own(board[to])) || squareName(to) === position.ep) push(to);
      }
      continue;
    }
    const [steps, slides] = PIECE_STEPS[type];
    for (const [dr, dc] of steps) {
      for (let r = row + dr, c = col + dc; r >= 0 && r < 8 && c >= 0 && c < 8; r += dr, c += dc) {
        const target = board[r * 8 + c];
        if (own(target)) break;
        add(sq, r * 8 + c);
        if (target || !slides) break;
      }
    }
  }
  // Castling: the royal piece not in check, the squares between it, its
  // rook and their targets empty, none the king crosses attacked. The
  // filter below sees to the king's target with the rook gone.
  const king = board.indexOf(white ? 'K' : 'k');
  if (position.castling !== '-' && king >= 0 && !attacked(board, king, !white, knightmate)) {
    for (const right of rightsOf(position)) {
      if (right.white !== white) continue;
      const rule = castlingRule(king, right.rook);
      if (rule.mustBeEmpty.some((sq) => board[sq] !== null)) continue;
      if (rule.kingPath.some((sq) => attacked(board, sq, !white, knightmate))) continue;
      add(king, position.chess960 ? right.rook : rule.kingTo);
    }
  }
  return moves.filter((m) => !inCheck({ board: boardAfter(position, m).board, side: position.side }, knightmate));
}

// A move in SAN with its check mark ("Nf3", "exd8=Q+", "O-O#").
export function san(position, move, knightmate = false, legal = legalMoves(position, knightmate)) {
  const after = applyMove(position, move);
  return sanWithoutCheck(position, move, legal) + checkMark(after, legalMoves(after, knightmate), knightmate);
}

// The moves of a line in SAN from the position, as far as they are legal.
export function sanLine(position, moves, knightmate = false) {
  const words = [];
  let here = position;
  for (const move of moves) {
    const legal = legalMoves(here, knightmate);
    if (!legal.includes(move)) break;
    words.push(san(here, move, knightmate, legal));
    here = applyMove(here, move);
  }
  return words;
}

// The legal move a SAN (or coordinate) word names, read leniently: check
// marks, annotation glyphs, "x", "=" and "0-0" for "O-O" may be there or
// not, and a disambiguation that is not needed is allowed. null when no
// legal move, or more than one, fits.
export function parseSan(position, word, knightmate = false, legal = legalMoves(position, knightmate)) {
  const text = word.replace(/[+#!?]+$/, '').replace(/0/g, 'O').replace(/^(O-O(?:-O)?).*$/, '$1');
  if (legal.includes(text.toLowerCase())) return text.toLowerCase();
  if (text === 'O-O' || text === 'O-O-O') {
    const found = legal.filter((m) => {
      const castle = castlingOf(position, m);
      return castle && castle.kingSide === (text === 'O-O');
    });
    return found.length === 1 ? found[0] : null;
  }
  const match = /^([KQRBN])?([a-h])?([1-8])?x?([a-h][1-8])(?:=?([QRBNqrbn]))?$/.exec(text);
  if (!match) return null;
  const [, letter, file, rank, target, promotion] = match;
  const found = legal.filter((m) => {
    const piece = position.board[squareIndex(m.slice(0, 2))].toUpperCase();
    if (m.slice(2, 4) !== target || piece !== (letter || 'P') || castlingOf(position, m)) return false;
    if (file && m[0] !== file) return false;
    if (rank && m[1] !== rank) return false;
    return (m[4] || '') === (promotion ? promotion.toLowerCase() : (m[4] ? 'q' : ''));
  });
  return found.length === 1 ? found[0] : null;
}

// What repeats of a position: the pieces, the side to move, the castling
// rights and an en passant capture that can be made.
export function positionKey(position, knightmate = false) {
  const ep = position.ep !== '-' && legalMoves(position, knightmate).some((m) => m.slice(2, 4) === position.ep
    && position.board[squareIndex(m.slice(0, 2))].toLowerCase() === 'p') ? position.ep : '-';
  return `${placement(position)} ${position.side} ${position.castling || '-'} ${ep}`;
}

// Whether neither side can mate: bare kings, a single minor piece, or
// bishops all on squares of one colour; in Knightmate bare royal pieces.
export function insufficientMaterial(position, knightmate = false) {
  const pieces = position.board.map((p, sq) => [p, sq]).filter(([p]) => p && p.toLowerCase() !== 'k');
  if (knightmate) return pieces.length === 0;
  if (pieces.some(([p]) => 'pqr'.includes(p.toLowerCase()))) return false;
  if (pieces.length <= 1) return true;
  if (!pieces.every(([p]) => p.toLowerCase() === 'b')) return false;
  const colour = ([, sq]) => (Math.floor(sq / 8) + (sq % 8)) % 2;
  return pieces.every((p) => colour(p) === colour(pieces[0]));
}
