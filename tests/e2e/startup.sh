#!/usr/bin/env bash
# End-to-end start-up: runs the editor on a private Xvfb display, waits for its
# main window, takes a screenshot, checks that the window shows the document
# page and that the program quits cleanly on Ctrl+Q.
# Usage: bash startup.sh <path-to-tarvolin> <scratch-dir>
set -uo pipefail
exe="$1"
scratch="$2"
mkdir -p "$scratch"
shot="$scratch/startup.png"
log="$scratch/startup.log"

e2e_name=startup
source "$(dirname "$0")/lib/x11.bash"

require_tools Xvfb xdotool import
start_xvfb "$scratch/xvfb.log"
private_settings "$scratch/"
"$exe" >"$log" 2>&1 &
app_pid=$!
wait_for_window "$log"

# The page is white: a real window covers far more than a sliver of the
# screen. A loaded machine may paint it late.
page_shown() {
    import -window root "$shot" || fail "screenshot failed"
    white="$(convert "$shot" -fill black +opaque white -format '%[fx:mean]' info:)"
    awk -v w="$white" 'BEGIN { exit !(w > 0.10) }'
}
wait_until "$e2e_patience" page_shown || fail "no document page on screen (white fraction $white)"
geometry="$(xdotool getwindowgeometry "$window")"
echo "$geometry"

xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
xdotool key --window "$window" ctrl+q
wait_for_exit || fail "the program did not quit on Ctrl+Q"
wait "$app_pid"
status=$?
app_pid=""
[ "$status" -eq 0 ] || fail "the program exited with status $status: $(cat "$log")"
cleanup
echo "startup: window shown, screenshot $shot, quit cleanly"
exit 0
