#!/usr/bin/env bash
# manual-test.sh TAGSMITH_CONVERT MANUAL...: each manual reads without a warning of groff
# or man, has the sections a reader looks for, and tagsmith-convert's manual describes
# every option that its --help lists.
set -euo pipefail
convert="$1"
shift
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

for manual in "$@"; do
    name="$(basename "$manual")"
    remarks="$(groff -ww -z -man "$manual" 2>&1; MANWIDTH=80 man -l --warnings "$manual" 2>&1 >/dev/null)"
    [ -z "$remarks" ] || fail "$name: $remarks"
    for section in NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" FILES EXAMPLES; do
        grep -q "^\.SH $section\$" "$manual" || fail "$name has no section $section"
    done
done

manual="$(printf '%s\n' "$@" | grep '/tagsmith-convert\.1$')"
text="$(MANWIDTH=200 man -l "$manual" 2>/dev/null)"
mapfile -t options < <("$convert" --help | sed -n 's/^  \(-[-a-z]*\).*/\1/p')
[ "${#options[@]}" -ge 4 ] || fail "tagsmith-convert --help lists only: ${options[*]}"
for option in "${options[@]}"; do
    grep -qe "^ *\(-[a-z], \)\{0,1\}$option\$" <<<"$text" ||
        fail "tagsmith-convert(1) does not describe $option"
done
exit $((failures > 0))
