#!/usr/bin/env bash
# scripts/install-dependencies against stand-ins for dpkg-query, apt-get and sudo, so
# that every package looks missing and nothing is installed for real:
#   without a way to root, it names the packages and the command, and fails;
#   through sudo, apt-get still gets DEBIAN_FRONTEND=noninteractive;
#   with nothing missing, it needs no sudo at all.
set -euo pipefail
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
# A copy the unprivileged user can reach wherever the clone is (a mktemp folder is 0700).
script="$work/install-dependencies"
cp "$(dirname "$0")/../../scripts/install-dependencies" "$script"
chmod 755 "$script"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# A PATH of the few tools the script uses, plus the stand-ins written below.
bin="$work/bin"
mkdir "$bin"
for tool in bash env id grep cat; do ln -s "$(command -v "$tool")" "$bin/$tool"; done
stand_in() { printf '#!%s\n%s\n' "$(command -v bash)" "$2" >"$bin/$1"; chmod 755 "$bin/$1"; }
stand_in apt-get 'echo "apt-get $* DEBIAN_FRONTEND=${DEBIAN_FRONTEND:-unset}" >>"$LOG"'
stand_in locale 'echo tr_TR.iso88599'  # the tests' locale is there
# As sudo does: a fresh environment, then the VAR=value words, then the command.
stand_in sudo '[ "$1" = -v ] && exit 0; exec env -i PATH="$PATH" LOG="$LOG" "$@"'

# run_as_user ...: runs the script as an unprivileged user; prints its output and status.
run_as_user() {
    local command=(env -i PATH="$bin" LOG="$work/log" bash "$script" "$@")
    if [ "$(id -u)" -eq 0 ]; then
        command=(setpriv --reuid=nobody --regid=nogroup --clear-groups "${command[@]}")
    fi
    : >"$work/log"
    chmod 666 "$work/log"
    set +e
    output="$("${command[@]}" 2>&1)"
    status=$?
    set -e
}

stand_in dpkg-query 'exit 1'  # nothing installed
mv "$bin/sudo" "$work/sudo"
run_as_user start
[ "$status" -eq 1 ] || fail "no sudo: status $status, not 1"
[ "$(printf '%s\n' "$output" | wc -l)" -eq 1 ] || fail "no sudo: not one line: $output"
[[ "$output" == *"administrator"*"apt-get install --no-install-recommends"*" qt6-base-dev "* ]] ||
    fail "no sudo: the message names neither the command nor the packages: $output"
[[ "$output" != *" clang-tidy"* ]] || fail "start asks for the check packages: $output"
[ ! -s "$work/log" ] || fail "no sudo: apt-get ran"

mv "$work/sudo" "$bin/sudo"
run_as_user check
[ "$status" -eq 0 ] || fail "sudo: status $status: $output"
grep -q "^apt-get install .* clang-tidy .*DEBIAN_FRONTEND=noninteractive$" "$work/log" ||
    fail "sudo: apt-get install did not get DEBIAN_FRONTEND: $(cat "$work/log")"

stand_in dpkg-query 'echo "install ok installed"'  # everything installed
rm "$bin/sudo"
run_as_user check
[ "$status" -eq 0 ] && [ -z "$output" ] || fail "nothing missing: status $status: $output"

exit $((failures > 0))
