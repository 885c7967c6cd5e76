#!/usr/bin/env bash
# manual_test.sh TAGSMITH_CONVERT TAGSMITH|- CHANGELOG MANUAL...: each manual reads without
# a warning of groff or man, has the sections a reader looks for and is dated by the
# changelog (or SOURCE_DATE_EPOCH), not by the day of the build; its EXIT STATUS lists
# every status that its program was seen to end with (TAGSMITH is - where the window is
# not built); and tagsmith-convert's manual describes every option that its --help lists.
set -euo pipefail
convert="$1"
window="$2"
changelog="$3"
shift 3
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

if [ -n "${SOURCE_DATE_EPOCH:-}" ]; then
    date="$(date -u -d "@$SOURCE_DATE_EPOCH" +%F)"
else
    date="$(date -u -d "$(sed -n 's/^ -- .*  //p' "$changelog" | head -n 1)" +%F)"
fi

for manual in "$@"; do
    name="$(basename "$manual")"
    remarks="$(groff -ww -z -man "$manual" 2>&1; MANWIDTH=80 man -l --warnings "$manual" 2>&1 >/dev/null)"
    [ -z "$remarks" ] || fail "$name: $remarks"
    for section in NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" FILES EXAMPLES; do
        grep -q "^\.SH $section\$" "$manual" || fail "$name has no section $section"
    done
    grep -q "^\.TH \"[a-z-]*\" \"1\" \"$date\"" "$manual" ||
        fail "$name is not dated $date: $(grep '^\.TH' "$manual")"
done


# statuses PROGRAM STATUS...: PROGRAM's manual names each STATUS in its EXIT STATUS, a
# status of 128 and more as "128 + n".
statuses() {
    local program="$1" status section
    shift
    section="$(MANWIDTH=200 man -l "$(printf '%s\n' "${manuals[@]}" | grep "/$program\.1\$")" \
               2>/dev/null | sed -n '/^EXIT STATUS/,/^[A-Z]/p')"
    for status in "$@"; do
        if [ "$status" -ge 128 ]; then
            grep -q '^ *128 + n$' <<<"$section" || fail "$program(1) lacks 128 + n (seen $status)"
        else
            grep -q "^ *$status\$" <<<"$section" || fail "$program(1) lacks status $status"
        fi
    done
}
manuals=("$@")

# What tagsmith-convert ends with: done, a page that is missing, a usage error.
seen=()
for arguments in "--version" "$work/missing.html" "--frobnicate"; do
    set +e
    # shellcheck disable=SC2086 # one word each
    "$convert" $arguments </dev/null >/dev/null 2>&1
    seen+=($?)
    set -e
done
# And a signal that ends a watch (SIGINT, SIGTERM and SIGHUP end it with 0).
printf '<p>\r\n' >"$work/page.html"
"$convert" --watch "$work/page.html" </dev/null >/dev/null 2>&1 &
sleep 1
kill -USR1 $!
set +e
wait $!
seen+=($?)
set -e
[ "${seen[*]}" = "0 1 2 138" ] || fail "tagsmith-convert ended with ${seen[*]}, not 0 1 2 138"
statuses tagsmith-convert "${seen[@]}"

if [ "$window" != - ]; then
    # What the window ends with: no display, and a signal while it shows.
    set +e
    env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM= "$window" </dev/null >/dev/null 2>&1
    seen=($?)
    XDG_CONFIG_HOME="$work" QT_QPA_PLATFORM=offscreen "$window" </dev/null >/dev/null 2>&1 &
    sleep 1
    kill -HUP $!
    wait $!
    seen+=($?)
    set -e
    [ "${seen[0]}" -ne 0 ] && [ "${seen[1]}" -eq 129 ] ||
        fail "tagsmith ended with ${seen[*]}, not 1 and 129"
    statuses tagsmith "${seen[@]}"
fi

manual="$(printf '%s\n' "$@" | grep '/tagsmith-convert\.1$')"
text="$(MANWIDTH=200 man -l "$manual" 2>/dev/null)"
mapfile -t options < <("$convert" --help | sed -n 's/^  \(-[-a-z]*\).*/\1/p')
[ "${#options[@]}" -ge 4 ] || fail "tagsmith-convert --help lists only: ${options[*]}"
for option in "${options[@]}"; do
    grep -qe "^ *\(-[a-z], \)\{0,1\}$option\$" <<<"$text" ||
        fail "tagsmith-convert(1) does not describe $option"
done
exit $((failures > 0))
