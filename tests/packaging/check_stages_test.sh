#!/usr/bin/env bash
# check_stages_test.sh SOURCE_DIR: the voice of scripts/check (scripts/stages.bash) on
# stages that run a real ctest over a small project of passing, failing and skipping
# tests: one line per stage, a stage fails as soon as any of its commands fails (not only
# its last), the skips are grouped by the reason they printed, and the closing line
# "N passed, N failed, N skipped" is the last line, after a failed stage too.
set -euo pipefail
source_dir="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# A project of tests that print their skips as GoogleTest and QtTest do.
project="$work/project"
mkdir "$project"
cat >"$project/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.25)
project(stages NONE)
enable_testing()
function(skipping name reason)
    add_test(NAME ${name} COMMAND sh -c "echo 'x.cpp:5: Skipped'; echo '${reason}'; echo '[  SKIPPED ] ${name} (0 ms)'")
    set_tests_properties(${name} PROPERTIES SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
endfunction()
skipping(gtest_a "needs an unprivileged user")
skipping(gtest_b "needs an unprivileged user")
skipping(gtest_c "no Turkish locale here")
add_test(NAME qt_skip COMMAND sh -c "echo 'SKIP   : T::f() the label height is that of 96 dpi'; exit 77")
set_tests_properties(qt_skip PROPERTIES SKIP_RETURN_CODE 77)
add_test(NAME qt_inside COMMAND sh -c "echo 'PASS   : T::g()'; echo 'SKIP   : T::h() no Tahoma here'")
add_test(NAME passes COMMAND true)
add_test(NAME fails COMMAND false)
CMAKE
cmake -S "$project" -B "$project/build" >/dev/null

# run_check SCRIPT: runs the stages of SCRIPT in a clone-like folder; sets output, status.
run_check() {
    rm -rf "$work/clone"
    mkdir -p "$work/clone/build/logs" "$work/clone/build/one" "$work/clone/build/two"
    set +e
    output="$(cd "$work/clone" && bash -c "logs=build/logs; source '$source_dir/scripts/stages.bash'; $1" 2>&1)"
    status=$?
    set -e
}
# ctest of the small project, its JUnit file in build/NAME as a test preset writes it.
tests_in='(cd "'"$project"'/build" && ctest -R "$1" --output-junit "$OLDPWD/build/$2/ctest-results.xml" >/dev/null)'
closing='^([A-Za-z]+: )?[0-9]+ passed, [0-9]+ failed, [0-9]+ skipped$'

run_check "
run() { $tests_in; }
noted() { echo 'some figure' >&3; }
tests() { run 'gtest|qt|passes' one; }
stage 'Noted' noted
stage 'Tested' tests
summary"
[ "$status" -eq 0 ] || fail "passing stages: status $status: $output"
grep -q '^Noted  *ok  *[0-9]* s  some figure$' <<<"$output" || fail "no note: $output"
grep -q '^Tested  *ok  *[0-9]* s  6 tests: 2 passed, 0 failed, 4 skipped$' <<<"$output" ||
    fail "no counts: $output"
[ "$(tail -n 1 <<<"$output")" = "Tests: 2 passed, 0 failed, 4 skipped" ] ||
    fail "the closing line is not last: $output"
for reason in "2 needs an unprivileged user" "1 no Turkish locale here" \
              "1 the label height is that of 96 dpi" "1 no Tahoma here"; do
    grep -qE "^ +${reason}\$" <<<"$output" || fail "skips not grouped as '$reason': $output"
done

# A stage whose first command fails fails, even though its last command succeeds; the
# stages after it do not run, and the counts so far close the output.
run_check "
run() { $tests_in; }
tests() { run 'passes|gtest_a' one; }
broken() { false; echo 'went on' >&3; }
failing() { run 'fails|passes' two; }
later() { echo 'ran' >&3; }
stage 'Tested' tests
stage 'Broken' broken
stage 'Later' later
summary"
[ "$status" -ne 0 ] || fail "a stage whose first command fails passed: $output"
grep -q '^Broken  *FAILED$' <<<"$output" || fail "the broken stage did not fail: $output"
! grep -q '^Later' <<<"$output" || fail "a stage ran after a failure: $output"
[ "$(tail -n 1 <<<"$output")" = "Tests: 1 passed, 0 failed, 1 skipped" ] ||
    fail "no closing line after the failure: $output"

run_check "
run() { $tests_in; }
failing() { run 'fails|passes' two; }
stage 'Failing' failing
summary"
grep -q '^Failing  *FAILED  2 tests: 1 passed, 1 failed, 0 skipped$' <<<"$output" ||
    fail "the failed stage does not give its counts: $output"
[ "$(tail -n 1 <<<"$output")" = "Tests: 1 passed, 1 failed, 0 skipped" ] ||
    fail "no closing line after failing tests: $output"
grep -qE "$closing" <<<"$(tail -n 1 <<<"$output")" || fail "the closing line does not parse"
exit $((failures > 0))
