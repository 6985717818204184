# Renders one program's manual page from docs/tarn.6.in:
#   awk -v program=NAME -v version=V -v name=TEXT -v bindir=DIR \
#       -v bookdir=DIR -f manpage.awk tarn.6.in
# Lines between '.\" @if NAME...' and '.\" @endif' are kept when the program
# is among the names ('.\" @else' turns to the other case); the markers and
# the comment lines before .TH are dropped, and @WORD@ fields are filled in.
BEGIN { depth = 0; skipping = 0; header = 1 }

function names_program(line,    n, i, word) {
    n = split(line, word, " ")
    for (i = 3; i <= n; i++) if (word[i] == program) return 1
    return 0
}

$1 == ".\\\"" && $2 == "@if" {
    depth++
    keep[depth] = names_program($0)
    next
}
$1 == ".\\\"" && $2 == "@else" { keep[depth] = !keep[depth]; next }
$1 == ".\\\"" && $2 == "@endif" { depth--; next }

{
    for (i = 1; i <= depth; i++) if (!keep[i]) next
    if (header && /^\.\\"/) next
    header = 0
    line = $0
    gsub(/@PROGRAM@/, program, line)
    gsub(/@TITLE@/, toupper(program), line)
    gsub(/@VERSION@/, version, line)
    gsub(/@NAME@/, name, line)
    gsub(/@BINDIR@/, bindir, line)
    gsub(/@BOOKDIR@/, bookdir, line)
    print line
}
