#!/usr/bin/env bash
# start_test.sh SOURCE_DIR: scripts/start, given from another folder, builds in the clone
# and starts Tagsmith in the folder it was given in, with its arguments as they were, so
# that a page named relative to that folder is found. The clone is a copy with stand-ins
# for the set-up, CMake and the program, which records where it started and with what.
set -euo pipefail
source_dir="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

clone="$work/clone with blanks"
mkdir -p "$clone/scripts" "$clone/build/release/src/main_window" "$work/bin" "$work/site"
cp "$source_dir/scripts/start" "$clone/scripts/start"
stand_in() { printf '#!%s\n%s\n' "$(command -v bash)" "$2" >"$1"; chmod 755 "$1"; }
stand_in "$clone/scripts/install-dependencies" 'echo "install-dependencies $* in $PWD" >>"$LOG"'
stand_in "$work/bin/cmake" 'echo "cmake $* in $PWD" >>"$LOG"'
stand_in "$clone/build/release/src/main_window/tagsmith" \
    'echo "tagsmith in $PWD:"; for a in "$@"; do printf "[%s]\n" "$a"; done'

cases=(
    "page/relative|page.html"
    "page/dotted|./sub/../page.html"
    "page/blanks|my page.html"
    "none|"
)
for case in "${cases[@]}"; do
    name="${case%%|*}"
    arguments=()
    [ -z "${case#*|}" ] || arguments=("${case#*|}")
    : >"$work/log"
    output="$(cd "$work/site" && LOG="$work/log" PATH="$work/bin:$PATH" \
              bash "$clone/scripts/start" "${arguments[@]}")" || fail "$name: start failed"
    expected="tagsmith in $work/site:"
    [ ${#arguments[@]} -eq 0 ] || expected+=$'\n'"[${arguments[0]}]"
    [ "$output" = "$expected" ] || fail "$name: started as: $output"
    grep -q "^cmake --preset release in $clone\$" "$work/log" ||
        fail "$name: did not configure in the clone: $(cat "$work/log")"
done
exit $((failures > 0))
