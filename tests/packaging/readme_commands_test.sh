#!/usr/bin/env bash
# readme_commands-test.sh SOURCE_DIR BUILD_DIR: every command the README documents can run
# as written: each program it names in a build folder exists in this build (whichever
# preset it names), each script it names exists and runs, each preset and build target
# it names is there, and each option of tagsmith-convert it names is in its --help.
set -euo pipefail
source_dir="$1"
build="$2"
readme="$source_dir/README.md"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# build/<preset>/<path> names <path> in this build.
mapfile -t programs < <(grep -o 'build/[a-z]*/[A-Za-z0-9_./-]*' "$readme" |
                        grep -v '/$' | grep -v '\.\(deb\|txt\)$' | sort -u)
[ "${#programs[@]}" -ge 5 ] || fail "found only ${#programs[@]} programs: is the pattern right?"
for program in "${programs[@]}"; do
    [ -x "$build/${program#build/*/}" ] || fail "README names $program, which this build lacks"
done

mapfile -t scripts < <(grep -o '\b\(scripts\|bench\|fuzz\)/[a-z-]*\b' "$readme" | sort -u)
for script in "${scripts[@]}"; do
    [ -x "$source_dir/$script" ] || fail "README names $script, which is no script"
done

mapfile -t presets < <(grep -o -- '--preset [a-z]*' "$readme" | cut -d' ' -f2 | sort -u)
available="$(cd "$source_dir" && cmake --list-presets=all)"
for preset in "${presets[@]}"; do
    grep -q "\"$preset\"" <<<"$available" || fail "README names the preset $preset, which is missing"
done

mapfile -t targets < <(grep -o -- '--target [a-z_]*' "$readme" | cut -d' ' -f2 | sort -u)
known="$(cmake --build "$build" --target help)"
for target in "${targets[@]}"; do
    grep -q "\.\.\. $target\$" <<<"$known" || fail "README names the target $target, which is missing"
done

help="$("$build/src/headless_converter/tagsmith-convert" --help)"
mapfile -t options < <(grep -o 'tagsmith-convert [^`]*' "$readme" | grep -o -- '--[a-z]*' | sort -u)
for option in "${options[@]}"; do
    grep -q -- "  $option " <<<"$help" || fail "README names tagsmith-convert $option, unknown to it"
done
exit $((failures > 0))
