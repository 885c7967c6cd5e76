# The voice of scripts/check, sourced by it: `stage TITLE FUNCTION` runs FUNCTION, its
# output in $logs/FUNCTION.log, and prints one line: the title, "ok", the seconds and a
# note (what FUNCTION wrote to descriptor 3, or the counts of the tests it ran), or
# "FAILED" and the log. The tests a stage ran are found by the JUnit files that ctest
# wrote during it (every test preset writes build/<preset>/ctest-results.xml). `summary`
# groups the skips by the reason they printed and ends with the closing line that a
# reader or a CI parses, "Tests: N passed, N failed, N skipped"; a failed stage prints it
# too, with the counts so far.
# Needs: logs, the folder of the logs; stages.bash's folder holds test-results.

stages_tools="$(dirname "${BASH_SOURCE[0]}")"
totals=(0 0 0)  # passed failed skipped

# stage_results FUNCTION: sets counts to "N tests: P passed, F failed, S skipped" for the
# JUnit files written since FUNCTION's stage began, or to nothing without them, and adds
# them to the totals; their skips go to $logs/skips.
stage_results() {
    local results figures
    counts=""
    mapfile -t results < <(find build -maxdepth 2 -name ctest-results.xml \
                                -newer "$logs/$1.began" 2>/dev/null)
    [ ${#results[@]} -gt 0 ] || return 0
    "$stages_tools/test-results" "${results[@]}" >"$logs/$1.results"
    read -r -a figures <"$logs/$1.results"
    tail -n +2 "$logs/$1.results" >>"$logs/skips"
    totals=($((totals[0] + figures[0])) $((totals[1] + figures[1])) $((totals[2] + figures[2])))
    counts="$((figures[0] + figures[1] + figures[2])) tests: ${figures[0]} passed,"
    counts+=" ${figures[1]} failed, ${figures[2]} skipped"
}

# What was not proven and why: each reason once, with the number of tests that gave it.
summary() {
    local kind title
    for kind in skipped inside; do
        title="Skipped tests, by reason:"
        [ $kind = skipped ] || title="Skipped inside tests that passed (QtTest functions), by reason:"
        if grep -q "^$kind	" "$logs/skips" 2>/dev/null; then
            printf '\n%s\n' "$title"
            sed -n "s/^$kind	//p" "$logs/skips" | sort | uniq -c | sort -rn
        fi
    done
    printf '\nTests: %d passed, %d failed, %d skipped\n' "${totals[@]}"
}

stage() {
    local title="$1" log="$logs/$2.log" note="$logs/$2.note" began=$SECONDS status
    printf '%-72s' "$title"
    : >"$note"
    : >"$logs/$2.began"
    # A subshell of its own, so that any failing command ends the stage: a function called
    # as a condition (if, ||) would run on past its errors.
    set +e
    (set -e; "$2") >"$log" 2>&1 3>"$note"
    status=$?
    set -e
    stage_results "$2"
    if [ $status -ne 0 ]; then
        printf 'FAILED%s\n\n' "${counts:+  $counts}"
        # The tools' output without the lines of the steps that went well.
        grep -v -E '^\[ *[0-9]+%\]|^ +Start +[0-9]+:|   Passed +[0-9.]+ sec$' "$log" | tail -n 300
        printf '\nThe whole output: %s\n' "$log"
        summary
        exit 1
    fi
    printf 'ok  %4d s  %s\n' $((SECONDS - began)) "${counts:-$(cat "$note")}"
}
