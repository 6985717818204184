#!/usr/bin/env bash
# Packs the Windows programs of a build directory into
# BUILD/tarn-<version>-windows-x86-64.zip: the three .exe files, the opening
# book, README.txt for Windows users and the licence (LICENSE.txt), the text
# files with Windows line ends. Prints the zip file's path.
#   tools/make_windows_zip.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
root=$(cd "$(dirname "$0")/.." && pwd)
version=$(sed -n '1s/^[^(]*(\([^)]*\)).*/\1/p' "$root/packaging/changelog")
name=tarn-$version-windows-x86-64
stage=$build/zip-stage
rm -rf "$stage"
mkdir -p "$stage/$name"
for program in tarn tarn_knightmate tarn_lean; do
  install -m 755 "$build/$program.exe" "$stage/$name/"
done
install -m 644 "$root/book.txt" "$stage/$name/book.txt"
sed 's/$/\r/' "$root/packaging/windows/README.txt" > "$stage/$name/README.txt"
sed 's/$/\r/' "$root/LICENSE" > "$stage/$name/LICENSE.txt"
zip="$build/$name.zip"
rm -f "$zip"
(cd "$stage" && zip -q -X -r "$zip" "$name")
rm -rf "$stage"
echo "$zip"
