#!/usr/bin/env bash
# deb_test.sh SOURCE_DIR BUILD_DIR APP_ID ICON_SIZE...: builds the Debian package from the
# build with CPack into a temporary folder, checks what it holds (the entry, metadata and
# icons named by APP_ID, an icon of each size, a machine-readable copyright file that
# carries the LICENSE's text), that a second package is the same to the byte, what it
# depends on, and runs lintian on it: no error; its warnings are printed.
set -euo pipefail
source_dir="$1"
build="$2"
id="$3"
icon_sizes=("${@:4}")
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

cpack --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log"; exit 1; }
package="$(ls "$work"/tagsmith_*.deb)"
# A second package of the same build, a second later, is the same to the byte.
sleep 1
cpack --config "$build/CPackConfig.cmake" -B "$work/again" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log"; exit 1; }
cmp "$package" "$work/again/$(basename "$package")" || fail "two packages of one build differ"

dpkg-deb -c "$package" | awk '$1 !~ /^d/ { print $NF }' | sort >"$work/files"
expected=(
    ./usr/bin/tagsmith ./usr/bin/tagsmith-convert
    "./usr/share/applications/$id.desktop" "./usr/share/metainfo/$id.metainfo.xml"
    ./usr/share/man/man1/tagsmith.1.gz ./usr/share/man/man1/tagsmith-convert.1.gz
    ./usr/share/doc/tagsmith/copyright ./usr/share/doc/tagsmith/changelog.gz
)
for size in "${icon_sizes[@]}"; do
    expected+=("./usr/share/icons/hicolor/${size}x${size}/apps/$id.png")
done
printf '%s\n' "${expected[@]}" | sort >"$work/expected"
diff -u "$work/expected" "$work/files" || fail "the package holds other files than these"

dpkg-deb -x "$package" "$work/tree"
copyright="$work/tree/usr/share/doc/tagsmith/copyright"
head -n 1 "$copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
    fail "the copyright file is not in the machine-readable format"
grep -qx 'License: MIT' "$copyright" || fail "the copyright file names no MIT licence"
# The last stanza, the licence's, its lines unindented and "." for a blank line, is the LICENSE's text
# from "Permission" on.
tac "$copyright" | sed '/^License: MIT$/q' | tac | sed '1d; s/^ //; s/^\.$//' >"$work/stanza"
sed -n '/^Permission/,$p' "$source_dir/LICENSE" | diff -u - "$work/stanza" ||
    fail "the copyright file's licence text differs from LICENSE"

depends="$(dpkg-deb -f "$package" Depends)"
for library in libc6 libstdc++6 libqt6widgets6 libglib2.0-0 xdg-utils fonts-wine; do
    [[ "$depends" == *"$library"* ]] || fail "Depends lacks $library: $depends"
done

lintian --tag-display-limit 0 "$package" >"$work/lintian" 2>&1 || true
if grep -q '^E:' "$work/lintian"; then
    fail "lintian found errors"
fi
cat "$work/lintian"
exit $((failures > 0))
