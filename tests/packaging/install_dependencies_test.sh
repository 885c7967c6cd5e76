#!/usr/bin/env bash
# scripts/install-dependencies against stand-ins for dpkg-query, apt-get and sudo, so
# that every package looks missing and nothing is installed for real:
#   without a way to root, it names the packages and the command, and fails;
#   through sudo, apt-get still gets DEBIAN_FRONTEND=noninteractive;
#   with nothing missing, it needs no sudo at all;
#   lighttpd, whose package enables and starts a web server, is installed while Debian's
#   policy hook refuses every start (unless the administrator has a hook), then disabled,
#   and stopped on a machine booted with systemd.
set -euo pipefail
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
# A copy the unprivileged user can reach wherever the clone is (a mktemp folder is 0700).
script="$work/install-dependencies"
cp "$(dirname "$0")/../../scripts/install-dependencies" "$(dirname "$0")/../../scripts/refuse-service-starts" "$work"
chmod 755 "$script" "$work/refuse-service-starts"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# A PATH of the few tools the script uses, plus the stand-ins written below.
bin="$work/bin"
mkdir "$bin"
for tool in bash env id grep cat; do ln -s "$(command -v "$tool")" "$bin/$tool"; done
stand_in() { printf '#!%s\n%s\n' "$(command -v bash)" "$2" >"$bin/$1"; chmod 755 "$bin/$1"; }
stand_in apt-get 'echo "apt-get $* DEBIAN_FRONTEND=${DEBIAN_FRONTEND:-unset}" >>"$LOG"'
stand_in locale 'echo tr_TR.iso88599'  # the tests' locale is there
# What changes the machine is recorded, with what the hook would answer; "test" answers
# from the files under $work/machine.
stand_in install 'echo "install $*: $(grep -v "^#" "${@: -2:1}")" >>"$LOG"'
stand_in rm 'echo "rm $*" >>"$LOG"'
stand_in systemctl 'echo "systemctl $*" >>"$LOG"'
stand_in test "[ \"\$1\" = -e ] && [ -e \"$work/machine\$2\" ] ||
               { [ \"\$1\" = -d ] && [ -d \"$work/machine\$2\" ]; }"
mkdir -p "$work/machine/usr/sbin" "$work/machine/run/systemd"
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
[[ "$output" == "Installing "[0-9]*" Debian packages: build-essential "* ]] ||
    fail "sudo: the first line does not say what is installed: $output"

# The service of lighttpd, as the machine is: what the log holds, in order.
hook="install -m 755 $work/refuse-service-starts /usr/sbin/policy-rc.d: exit 101"
services=(
    "hook/none|start|0 0|apt-get install"
    "hook/ours|check|0 0|$hook|apt-get install|systemctl disable --quiet lighttpd.service|rm -f /usr/sbin/policy-rc.d"
    "hook/admins|check|1 0|apt-get install|systemctl disable --quiet lighttpd.service"
    "booted|check|0 1|$hook|apt-get install|systemctl disable --quiet lighttpd.service|systemctl stop lighttpd.service|rm -f /usr/sbin/policy-rc.d"
)
for row in "${services[@]}"; do
    IFS='|' read -r name purpose machine expected <<<"$row"
    read -r has_hook booted <<<"$machine"
    rm -rf "$work/machine/usr/sbin/policy-rc.d" "$work/machine/run/systemd/system"
    [ "$has_hook" -eq 0 ] || touch "$work/machine/usr/sbin/policy-rc.d"
    [ "$booted" -eq 0 ] || mkdir "$work/machine/run/systemd/system"
    run_as_user "$purpose"
    [ "$status" -eq 0 ] || fail "$name: status $status: $output"
    seen="$(grep -v '^apt-get update' "$work/log" | sed 's/^\(apt-get install\) .*/\1/' |
            tr '\n' '|' | sed 's/|$//')"
    [ "$seen" = "$expected" ] ||
        fail "$name: did: $seen; not: $expected"
done

stand_in dpkg-query 'echo "install ok installed"'  # everything installed
rm "$bin/sudo"
run_as_user check
[ "$status" -eq 0 ] && [ -z "$output" ] || fail "nothing missing: status $status: $output"

exit $((failures > 0))
