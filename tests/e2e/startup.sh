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

fail() { echo "startup: $*" >&2; cleanup; exit 1; }
cleanup() {
    [ -n "${app_pid:-}" ] && kill "$app_pid" 2>/dev/null
    [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null
}

for tool in Xvfb xdotool import; do
    command -v "$tool" >/dev/null || { echo "startup: $tool is missing (scripts/deps.sh installs it)" >&2; exit 1; }
done

# A display number nobody uses: no lock file and no socket.
display=""
for n in $(seq 91 140); do
    if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then display=":$n"; break; fi
done
[ -n "$display" ] || { echo "startup: no free X display" >&2; exit 1; }

Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >"$scratch/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 1 50); do
    [ -e "/tmp/.X11-unix/X${display#:}" ] && break
    sleep 0.1
done
export DISPLAY="$display"

# Settings and caches go to the scratch folder, not the user's.
export XDG_CONFIG_HOME="$scratch/config" XDG_CACHE_HOME="$scratch/cache" XDG_DATA_HOME="$scratch/data"
export QT_QPA_PLATFORM=xcb
"$exe" >"$log" 2>&1 &
app_pid=$!

window=""
for _ in $(seq 1 100); do
    window="$(xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | head -1)"
    [ -n "$window" ] && break
    kill -0 "$app_pid" 2>/dev/null || fail "the program ended before showing a window: $(cat "$log")"
    sleep 0.1
done
[ -n "$window" ] || fail "no window appeared"
sleep 1

import -window root "$shot" || fail "screenshot failed"
# The page is white: a real window covers far more than a sliver of the screen.
white="$(convert "$shot" -fill black +opaque white -format '%[fx:mean]' info:)"
awk -v w="$white" 'BEGIN { exit !(w > 0.10) }' || fail "no document page on screen (white fraction $white)"
geometry="$(xdotool getwindowgeometry "$window")"
echo "$geometry"

xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
xdotool key --window "$window" ctrl+q
for _ in $(seq 1 50); do
    kill -0 "$app_pid" 2>/dev/null || break
    sleep 0.1
done
if kill -0 "$app_pid" 2>/dev/null; then fail "the program did not quit on Ctrl+Q"; fi
wait "$app_pid"
status=$?
app_pid=""
[ "$status" -eq 0 ] || fail "the program exited with status $status: $(cat "$log")"
cleanup
echo "startup: window shown, screenshot $shot, quit cleanly"
exit 0
