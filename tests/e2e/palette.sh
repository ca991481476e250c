#!/usr/bin/env bash
# End-to-end character palette: on a private Xvfb display, shows the first
# window's Special Characters palette, opens a second window and types in it,
# then clicks the palette's alpha and types a key at once after the click.
# The character and the key land in the second window's document, the one
# the user works in, and not in the first window behind it; the keyboard
# stays with the second window's page. The second document is saved and read.
# Usage: bash palette.sh <path-to-tarvolin> <scratch-dir>
set -uo pipefail
exe="$1"
scratch="$2/palette"
rm -rf "$scratch"
mkdir -p "$scratch"
doc="$scratch/second.tvdc"
log="$scratch/palette.log"

e2e_name=palette
source "$(dirname "$0")/lib/x11.bash"

require_tools Xvfb xdotool import python3
start_xvfb "$scratch/xvfb.log"
private_settings "$scratch/"
ui_probe "$scratch/probe.log"

keys() { send_keys "$@"; }
text() { send_text "$1"; }
activate() {
    xdotool windowactivate --sync "$1" 2>/dev/null || xdotool windowfocus "$1"
    wait_until "$e2e_patience" has_focus "$1" || fail "the window $2 did not take the keyboard"
}

"$exe" >>"$log" 2>&1 &
app_pid=$!
wait_for_window "$log"
first="$window"
activate "$first" "first"

choose_menu View "Show Symbols"
palette=""
palette_shown() {
    palette="$(xdotool search --all --onlyvisible --pid "$app_pid" --name '^Special Characters$' 2>/dev/null \
        | head -1)"
    [ -n "$palette" ]
}
wait_until "$e2e_patience" palette_shown || fail "View > Show Symbols showed no palette"

# A second window: File > New.
main_windows() {
    xdotool search --all --maxdepth 1 --onlyvisible --pid "$app_pid" --name '^untitled' 2>/dev/null
}
keys ctrl+n
second=""
second_shown() {
    second="$(main_windows | grep -vx "$first" | grep -vx "$palette" | head -1)"
    [ -n "$second" ]
}
wait_until "$e2e_patience" second_shown || fail "File > New opened no second window"
window="$second"
activate "$second" "second"
text "b"

# The palette's first button, alpha, is the top left one of its grid, below
# the palette's own title bar (24 pixels a side, its middle some 40 pixels
# in and 49 down); a key follows the click at once, as a quick typist's does.
releases="$(inputs_taken release)"
typed="$(keys_taken)"
xdotool mousemove --window "$palette" 40 49 click 1 type x
wait_for_input release "$releases" 1 "the click on the palette"
wait_for_input key "$typed" 1 "the key typed after the click"
has_focus "$second" \
    || fail "after the click the keyboard is on $(xdotool getwindowfocus 2>/dev/null)," \
        "not on the second window $second"
import -window root "$scratch/clicked.png" 2>/dev/null

keys ctrl+s
wait_for_dialog "Save File" "Ctrl+S in the second window"
text "$doc"
keys Return
window="$second"
wait_for_saved "$doc" "the second document was not saved"
first_title="$(xdotool getwindowname "$first" 2>/dev/null)"
case "$first_title" in
    *"*"*) fail "the first window's document changed behind the second: '$first_title'" ;;
esac

# The second document holds b, alpha and x in that order (strings are UTF-16
# in the file).
python3 - "$doc" <<'PY' || fail "the second document lacks what the palette and the key typed"
import sys
data = open(sys.argv[1], 'rb').read()
if "b\u03b1x".encode('utf-16-le') not in data:
    print("b, alpha, x not found in order", file=sys.stderr)
    sys.exit(1)
PY

activate "$second" "second"
xdotool key ctrl+q
wait_for_exit || fail "the program did not quit on Ctrl+Q"
app_pid=""
cleanup
echo "palette: the click typed into the active window, the key after it reached the page;" \
    "screenshot $scratch/clicked.png"
exit 0
