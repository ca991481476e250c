#!/usr/bin/env bash
# End-to-end drawing: on a private Xvfb display, a fresh window is saved
# empty, a drawing is inserted from the Element menu with real key presses
# and the document saved again; undo takes the drawing away (the save then
# equals the empty one byte for byte), redo brings it back (the save equals
# the one with the drawing), and the file reopened saves to itself. The
# editing steps inside the drawing are driven through commands by the
# drawing scenario unit test; this script checks the window's own path.
# Usage: bash drawing.sh <path-to-tarvolin> <scratch-dir>
set -uo pipefail
exe="$1"
scratch="$2/drawing"
rm -rf "$scratch"
mkdir -p "$scratch"
log="$scratch/drawing.log"
shot="$scratch/drawing.png"

e2e_name=drawing
source "$(dirname "$0")/lib/x11.bash"

require_tools Xvfb xdotool import cmp
start_xvfb "$scratch/xvfb.log"
private_settings "$scratch/"

start() {
    "$exe" "$@" >>"$log" 2>&1 &
    app_pid=$!
    wait_for_window "$log"
    sleep 1
    xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
    sleep 0.3
}

quit() {
    xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
    sleep 0.3
    xdotool key ctrl+q
    for _ in $(seq 1 50); do
        kill -0 "$app_pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$app_pid" 2>/dev/null && fail "the program did not quit on Ctrl+Q"
    wait "$app_pid"
    app_pid=""
}

keys() { xdotool key --delay 60 "$@"; sleep 0.3; }

# Save As through the dialog, waiting for the file.
save_as() {
    keys alt+f a
    sleep 1.5
    xdotool type --delay 20 "$1"
    sleep 0.2
    keys Return
    for _ in $(seq 1 50); do
        [ -s "$1" ] && break
        sleep 0.1
    done
    [ -s "$1" ] || fail "the document was not saved as $1"
    sleep 0.5
    focus
}

# The main window takes the keys again once a dialog has closed.
focus() {
    xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
    sleep 0.5
}

start
save_as "$scratch/empty.tvdc"

# Element is the third menu; Up from its first entry wraps to the last
# enabled one, Query, and once more reaches the Drawing command.
keys alt+f Right Right Up Up Return
sleep 0.5
import -window root "$shot" || fail "screenshot failed"
save_as "$scratch/s1.tvdc"
grep -q "Draw" "$scratch/s1.tvdc" || fail "the saved document holds no drawing"

keys ctrl+z
save_as "$scratch/undone.tvdc"
cmp -s "$scratch/empty.tvdc" "$scratch/undone.tvdc" || fail "after undo the save differs from the empty document's"

# Redo is the first entry of the Edit menu.
keys alt+e Return
save_as "$scratch/redone.tvdc"
cmp -s "$scratch/s1.tvdc" "$scratch/redone.tvdc" || fail "after redo the save differs from the first one"
quit

start "$scratch/s1.tvdc"
save_as "$scratch/reopened.tvdc"
cmp -s "$scratch/s1.tvdc" "$scratch/reopened.tvdc" || fail "the reopened document saves differently"
quit
cleanup
echo "drawing: inserted, undone, redone, reopened; screenshot $shot"
exit 0
