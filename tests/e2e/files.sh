#!/usr/bin/env bash
# End-to-end opening of a document named on the command line: runs the editor
# on a private Xvfb display with a copy of a stored document, checks that the
# window's title names that file, takes a screenshot, quits with Ctrl+Q and
# checks that the program ended cleanly without touching the file.
# Usage: bash files.sh <path-to-tarvolin> <scratch-dir>
set -uo pipefail
exe="$1"
scratch="$2"
here="$(cd "$(dirname "$0")" && pwd)"
mkdir -p "$scratch"
shot="$scratch/files.png"
log="$scratch/files.log"
doc="$scratch/labels sample.tvdc"

e2e_name=files
source "$here/lib/x11.bash"

require_tools Xvfb xdotool import

# A stored document with text, numbered labels and references to them; the
# space in the name checks that names pass through whole.
cp "$here/../data/docstruct_labels.tvdc" "$doc" || { echo "files: test document missing" >&2; exit 1; }
before="$(md5sum < "$doc")"

start_xvfb "$scratch/files-xvfb.log"
private_settings "$scratch/files-"
"$exe" "$doc" >"$log" 2>&1 &
app_pid=$!

# The file opens into the first window once the event loop runs, so wait for
# the title rather than for the window alone.
wait_for_window "$log"
wait_for_title "labels sample.tvdc"
title="$(xdotool getwindowname "$window" 2>/dev/null)"
count="$(xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | wc -l)"

# A loaded machine may paint the page late.
page_shown() {
    import -window root "$shot" || fail "screenshot failed"
    white="$(convert "$shot" -fill black +opaque white -format '%[fx:mean]' info:)"
    awk -v w="$white" 'BEGIN { exit !(w > 0.10) }'
}
wait_until "$e2e_patience" page_shown || fail "no document page on screen (white fraction $white)"

xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
# The window may be gone before the key release reaches it.
xdotool key --window "$window" ctrl+q 2>/dev/null
if ! wait_for_exit; then fail "the program did not quit on Ctrl+Q (an unsaved-changes question?)"; fi
wait "$app_pid"
status=$?
app_pid=""
[ "$status" -eq 0 ] || fail "the program exited with status $status: $(cat "$log")"
[ "$(md5sum < "$doc")" = "$before" ] || fail "opening and quitting changed the file"
cleanup
echo "files: '$title' shown in $count window(s), screenshot $shot, quit cleanly"
exit 0
