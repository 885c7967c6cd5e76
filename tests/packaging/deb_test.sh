#!/usr/bin/env bash
# deb-test.sh BUILD_DIR APP_ID ICON_SIZE...: builds the Debian package from the build with
# CPack into a temporary folder, checks what it holds (the entry, metadata and icons named
# by APP_ID, an icon of each size) and what it depends on, and runs lintian on it: no
# error; its warnings are printed.
set -euo pipefail
build="$1"
id="$2"
icon_sizes=("${@:3}")
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

cpack --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log"; exit 1; }
package="$(ls "$work"/tagsmith_*.deb)"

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
