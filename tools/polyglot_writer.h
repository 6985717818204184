// make_book --polyglot: a Polyglot opening book from games in PGN.
#pragma once

// The arguments after "--polyglot": [--plies N] OUTPUT PGN...; returns the
// exit status.
int write_polyglot_book(int argc, char** argv);
