#!/usr/bin/env bash
# metainfo_test.sh METAINFO DESKTOP_ENTRY: the AppStream metadata passes appstreamcli with
# no error and no warning, launches the desktop entry that the build installs and names
# the licence.
set -euo pipefail
report="$(appstreamcli validate --no-net "$1" 2>&1)" || { echo "$report"; exit 1; }
if grep -q '^[EW]:' <<<"$report"; then
    echo "$report"
    exit 1
fi
entry="$(basename "$2")"
grep -q "<launchable type=\"desktop-id\">$entry</launchable>" "$1" ||
    { echo "the metadata does not launch $entry"; exit 1; }
grep -q "<project_license>MIT</project_license>" "$1" ||
    { echo "the metadata names no MIT licence"; exit 1; }
