#!/usr/bin/env bash
# Builds the Debian binary package tarn_<version>_<arch>.deb with dpkg-deb
# from a build directory configured for the Debian layout (prefix /usr,
# programs in games, data in share/games: see "make deb"), and writes it to
# the output directory.
#   tools/make_deb.sh BUILD_DIR OUTPUT_DIR
set -euo pipefail
if [ $# -ne 2 ]; then
  echo "usage: $0 BUILD_DIR OUTPUT_DIR" >&2
  exit 2
fi
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
mkdir -p "$2"
out=$(cd "$2" && pwd)
packaging=$root/packaging
stage=$build/deb-root
programs=(tarn tarn_knightmate tarn_lean)
gui_programs=(tarn tarn_knightmate)   # the ones xboard lists

version=$(dpkg-parsechangelog -l "$packaging/changelog" -S Version)
arch=$(dpkg --print-architecture)

# The files of the package, as "make install" places them under /usr.
rm -rf "$stage"
DESTDIR=$stage cmake --install "$build" >/dev/null
for name in "${programs[@]}"; do
  [ -x "$stage/usr/games/$name" ] || { echo "$0: $build is not configured for /usr/games" >&2; exit 1; }
  # As dh_strip does: no symbols, no build notes.
  strip --remove-section=.comment --remove-section=.note --strip-unneeded "$stage/usr/games/$name"
  gzip -9n "$stage/usr/share/man/man6/$name.6"
done

# xboard's engine list: a plugin file and a logo per engine.
plugins=$stage/usr/share/games/plugins
install -d "$plugins/xboard" "$plugins/logos"
for name in "${gui_programs[@]}"; do
  install -m 644 "$packaging/$name.eng" "$plugins/xboard/"
  python3 "$packaging/make_logo.py" "$name" "$plugins/logos/$name.png"
done

# The copyright file ends with the book's licence, indented as its format
# wants (an empty line is written " .").
doc=$stage/usr/share/doc/tarn
install -d "$doc"
{
  cat "$packaging/copyright"
  sed -e 's/[[:space:]]*$//' -e 's/^/ /' -e 's/^ $/ ./' "$root/tools/openings/COPYING.txt"
} > "$doc/copyright"
gzip -9n < "$packaging/changelog" > "$doc/changelog.gz"

# Owner root for everything; read-only files but the programs.
find "$stage" -type d -exec chmod 755 {} +
find "$stage" -type f -exec chmod 644 {} +
chmod 755 "${programs[@]/#/$stage/usr/games/}"

# The control data: the shared libraries the programs link, the size, the
# checksums of the files.
install -d "$stage/DEBIAN"
depends=$(cd "$build" && mkdir -p debian && touch debian/control &&
          dpkg-shlibdeps -O "${programs[@]/#/$stage/usr/games/}" | sed -n 's/^shlibs:Depends=//p')
size=$(du -sk --exclude=DEBIAN "$stage" | cut -f1)
sed -e "s/@VERSION@/$version/" -e "s/@ARCH@/$arch/" -e "s/@SIZE@/$size/" \
    -e "s/@DEPENDS@/$depends/" "$packaging/control.in" > "$stage/DEBIAN/control"
(cd "$stage" && find usr -type f -print0 | sort -z | xargs -0 md5sum) > "$stage/DEBIAN/md5sums"
chmod 644 "$stage/DEBIAN/control" "$stage/DEBIAN/md5sums"

package=$out/tarn_${version}_${arch}.deb
dpkg-deb --root-owner-group -Zxz --build "$stage" "$package" >/dev/null
echo "$package"
