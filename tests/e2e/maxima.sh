#!/usr/bin/env bash
# End-to-end calculation with the real Maxima on a private Xvfb display: the
# engine is started from the Calculation menu, x^2-5x+6=0 is typed, selected
# and solved (Shift+Return takes the first rule offered, "Solve for x"); a
# sub-expression is simplified (Shift+Return) and another expanded through
# the context menu; the engine is stopped and Maxima must be gone; started
# again, Maxima is killed during a long factorisation and the editor must
# stay up and show the message. The saved file holds every result; a
# screenshot of the message is left in the scratch folder.
# Usage: bash maxima.sh <path-to-tarvolin> <scratch-dir>
set -uo pipefail
exe="$1"
scratch="$2/maxima"
rm -rf "$scratch"
mkdir -p "$scratch"
doc="$scratch/solved.tvdc"
shot="$scratch/maxima.png"
log="$scratch/maxima.log"

e2e_name=maxima
source "$(dirname "$0")/lib/x11.bash"

if ! command -v maxima >/dev/null; then
    echo "maxima: skipped, maxima is not installed (scripts/deps.sh installs it)"
    exit 0
fi
require_tools Xvfb xdotool import python3 pgrep
start_xvfb "$scratch/xvfb.log"
private_settings "$scratch/"

keys() { xdotool key --delay 40 "$@"; sleep 0.2; }
text() { xdotool type --delay 40 -- "$1"; sleep 0.2; }
# Selects the n characters before the cursor.
select_back() { for _ in $(seq 1 "$1"); do xdotool key shift+Left; sleep 0.04; done; sleep 0.5; }
focus() { xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus "$window"; sleep 0.3; }
maxima_pid() { pgrep -P "$app_pid" | head -1; }

# Calculation > Start Engine, then waits for Maxima to run and answer its
# start-up commands.
start_engine() {
    focus
    keys alt+c e
    local pid=""
    for _ in $(seq 1 100); do
        pid="$(maxima_pid)"
        [ -n "$pid" ] && break
        sleep 0.1
    done
    [ -n "$pid" ] || fail "Start Engine started no Maxima: $(cat "$log")"
    sleep 4
}

# Waits until the saved file holds the text (spaces ignored), or fails.
expect_saved() {
    keys ctrl+s
    for _ in $(seq 1 20); do
        python3 - "$doc" "$1" <<'PY' && return 0
import sys
try:
    data = open(sys.argv[1], 'rb').read()
except OSError:
    sys.exit(1)
# Strings are UTF-16 at any byte offset: read both alignments.
text = ''.join(data[i:].decode('utf-16-le', errors='ignore') for i in (0, 1)).replace(' ', '')
sys.exit(0 if any(t in text for t in sys.argv[2].split('|')) else 1)
PY
        sleep 0.5
    done
    import -window root "$scratch/failed.png" 2>/dev/null
    fail "the document does not hold $1"
}

"$exe" >>"$log" 2>&1 &
app_pid=$!
wait_for_window "$log"
sleep 1
start_engine

# Solve: the whole equation selected, the first rule is "Solve for x".
text 'x^2'
text '-5x+6=0'
select_back 10
keys shift+Return
sleep 3
# The first save names the file.
keys ctrl+s
sleep 1.5
text "$doc"
keys Return
sleep 1
focus
expect_saved 'x=3orx=2|x=2orx=3'

# Simplify a sub-expression (the first rule offered for it).
keys ctrl+End Return
text 'y=2a+3a'
select_back 5
keys shift+Return
sleep 3
expect_saved 'y=5a'

# Expand through the context menu: Simplify, then Expand.
keys ctrl+End Return
text 'z=3(a+b)'
select_back 6
keys Menu
sleep 1
keys Down Down Return
sleep 3
expect_saved 'z=3b+3a|z=3a+3b'

# Stop: Maxima ends.
pid="$(maxima_pid)"
focus
keys alt+c s
for _ in $(seq 1 50); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "Stop Engine left Maxima running"

# Killed during a long calculation: Factor is the third rule for a number.
start_engine
keys ctrl+End Return
text '2^301-1'
select_back 7
keys Menu
sleep 1
keys Down Down Down Return
sleep 2
pid="$(maxima_pid)"
[ -n "$pid" ] || fail "no Maxima to kill"
kill -9 "$pid"
box=""
for _ in $(seq 1 100); do
    box="$(xdotool search --onlyvisible --pid "$app_pid" --name '^Maxima$' 2>/dev/null | head -1)"
    [ -n "$box" ] && break
    sleep 0.1
done
sleep 0.5
import -window root "$shot" || fail "screenshot failed"
[ -n "$box" ] || fail "no message after Maxima was killed"
kill -0 "$app_pid" 2>/dev/null || fail "the editor ended with Maxima"
keys Return
cleanup
echo "maxima: solved, simplified, expanded, stopped, survived a killed Maxima; screenshot $shot"
exit 0
