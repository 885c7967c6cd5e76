#!/usr/bin/env bash
# The Windows build writes the very bytes the Linux build writes: the formatter's table,
# and tagsmith-convert on pages of the sizes the engine treats apart (one block, a thread
# of its own) and on a large page of every kind of line.
#   same_scripts_as_linux.sh LINUX_BUILD WINDOWS_BUILD WINE
# Skips (status 77) where there is no Linux build to compare with.
set -euo pipefail
linux="$1" windows="$2" wine="$3"
linux_convert="$linux/src/headless_converter/tagsmith-convert"
linux_table="$linux/tests/conversion/conversion_script_formatter_test"
if [ ! -x "$linux_convert" ] || [ ! -x "$linux_table" ]; then
    echo "SKIP: no Linux build in $linux to compare with (cmake --preset check &&" \
         "cmake --build --preset check)"
    exit 77
fi
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work"/{table-linux,table-windows,linux,windows}

only_table=--gtest_filter=ScriptFormatter.TableIsWrittenOutForComparison
TAGSMITH_FORMATTER_TABLE_OUT="$work/table-linux" "$linux_table" "$only_table" >/dev/null
(cd "$work/table-windows" && TAGSMITH_FORMATTER_TABLE_OUT=. \
    "$wine" "$windows/tests/conversion/conversion_script_formatter_test.exe" "$only_table" \
    >/dev/null)
[ -n "$(ls "$work/table-linux")" ] ||
    { echo "the Linux build's formatter test wrote no table: is $linux built from these sources?"; exit 1; }
diff -r "$work/table-linux" "$work/table-windows"

# Pages either side of the block (1 MiB) and of the writing thread (8 MiB), and one of
# about 9.7 MB, of lines ending in CR LF, CR and LF, quotes, backslashes and any byte.
(cd "$work/linux" && perl -e '
    srand(21);
    my @ends = ("\r\n", "\r", "\n", "");
    my @bits = ("<p class=\"a\">", "text", "\\", "\$x \@y", "\"", "\t", "\xff\xfe", "\0");
    for my $size (1048575, 1048576, 1048577, 8388607, 8388608, 8388609, 9700000) {
        my $page = "";
        while (length($page) < $size) {
            $page .= $bits[int(rand(@bits))] x (1 + int(rand(40))) . $ends[int(rand(@ends))];
        }
        open(my $out, ">:raw", "page-$size.html") or die "page-$size.html: $!";
        print $out substr($page, 0, $size);
        close($out) or die;
    }')
cp "$work"/linux/*.html "$work/windows/"
"$linux_convert" "$work"/linux/*.html 2>/dev/null
(cd "$work/windows" && "$wine" "$windows/src/headless_converter/tagsmith-convert.exe" \
    ./*.html 2>/dev/null)
diff -r "$work/linux" "$work/windows"
echo "$(ls "$work/table-linux" | wc -l) table files and $(ls "$work/linux" | wc -l) page" \
     "files the same"
