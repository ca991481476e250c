#!/usr/bin/env bash
# End-to-end editing: on a private Xvfb display, types a plain paragraph, a
# heading and an enumerated list into a fresh window with real key presses,
# the last character with AltGr on a German keyboard, selects it all and
# presses Alt+Z and Alt+Q, which are no command and must leave the page as
# it was, saves through the Save dialog, quits, opens the
# saved file again and takes a screenshot. The file must hold every typed
# text, and the reopened window must show text on its page.
# Usage: bash editing.sh <path-to-tarvolin> <scratch-dir>
set -uo pipefail
exe="$1"
scratch="$2/editing"
rm -rf "$scratch"
mkdir -p "$scratch"
doc="$scratch/typed.tvdc"
shot="$scratch/editing.png"
log="$scratch/editing.log"

e2e_name=editing
source "$(dirname "$0")/lib/x11.bash"

require_tools Xvfb xdotool import convert python3 setxkbmap
start_xvfb "$scratch/xvfb.log"
private_settings "$scratch/"
ui_probe "$scratch/probe.log"

# Starts the program (with optional file arguments) and waits for its window.
start() {
    "$exe" "$@" >>"$log" 2>&1 &
    app_pid=$!
    wait_for_window "$log"
    [ $# -eq 0 ] || wait_for_title "$(basename "$1")"
    focus
}

focus() {
    xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
    wait_until "$e2e_patience" has_focus "$window" || fail "the window did not take the keyboard"
}

quit() {
    focus
    xdotool key ctrl+q
    wait_for_exit || fail "the program did not quit on Ctrl+Q"
    wait "$app_pid"
    app_pid=""
}

keys() { send_keys "$@"; }
text() { send_text "$1"; }

start
# A plain paragraph (Format > Paragraph is Ctrl+F3), then a heading (Ctrl+F2).
keys ctrl+F3
text "Plain text paragraph"
keys Return ctrl+F2
text "A heading"
# Return after a heading continues as plain text; make it an enumeration
# through the menus: Format, List, Enumerated.
keys Return
choose_menu Format List Enumerated
text "first item"
keys Return
text "second item"
# AltGr composes characters: on a German keyboard AltGr+Q types "@", which
# stays typed, where Alt with a letter types nothing.
setxkbmap -display "$DISPLAY" de || fail "setxkbmap could not set a German keyboard"
keys ISO_Level3_Shift+q
setxkbmap -display "$DISPLAY" us || fail "setxkbmap could not set the US keyboard again"
import -window root "$scratch/typed.png" || fail "screenshot of the typed document failed"

# The document area of a screenshot as raw pixels: below the menu and tool
# bars, above the status bar, as page_ink takes it.
page_pixels() {
    local X Y WIDTH HEIGHT SCREEN WINDOW
    eval "$(xdotool getwindowgeometry --shell "$window")"
    convert "$1" -crop "$((WIDTH - 20))x$((HEIGHT - 110))+$X+$((Y + 70))" +repage -depth 8 rgb:- | md5sum
}
# Keys with Alt that are no menu's type nothing, over a selection too: the
# whole document selected, the page must look the same after them.
keys ctrl+a
import -window root "$scratch/selected.png" || fail "screenshot of the selection failed"
keys alt+z alt+q
import -window root "$scratch/after-alt.png" || fail "screenshot after Alt+Z failed"
[ "$(page_pixels "$scratch/selected.png")" = "$(page_pixels "$scratch/after-alt.png")" ] \
    || fail "Alt+Z and Alt+Q over the selection changed the page" \
        "(screenshots $scratch/selected.png, $scratch/after-alt.png)"

keys ctrl+s
wait_for_dialog "Save File" "Ctrl+S on a new document"
text "$doc"
keys Return
wait_for_saved "$doc" "the document was not saved"
quit

# Every typed text is stored (strings are UTF-16 in the file).
python3 - "$doc" <<'PY' || fail "the saved file lacks typed text"
import sys
data = open(sys.argv[1], 'rb').read()
missing = [t for t in ("Plain text paragraph", "A heading", "first item", "second item@")
           if t.encode('utf-16-le') not in data]
if missing:
    print("missing:", missing, file=sys.stderr)
    sys.exit(1)
PY

start "$doc"
# Text on the page: a real share of the document area is dark. A loaded
# machine may paint it late.
text_shown() {
    import -window root "$shot" || fail "screenshot failed"
    dark="$(page_ink "$shot")"
    awk -v d="$dark" 'BEGIN { exit !(d > 0.001) }'
}
wait_until "$e2e_patience" text_shown || fail "no text on the reopened page (dark fraction $dark)"
quit
cleanup
echo "editing: typed, saved, reopened; screenshot $shot"
exit 0
