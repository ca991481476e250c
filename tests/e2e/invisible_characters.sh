#!/usr/bin/env bash
# End-to-end paste of invisible characters, as text copied from web pages and
# PDFs holds them: on a private Xvfb display, pastes "x <soft hyphen> y" as
# text and "f<zero width space> + f<zero width space>", made math with Ctrl+F8,
# into a fresh window between two typed lines. The page must go on showing
# the text, a selection of everything must cover only the lines' rows, and
# the saved document must hold the characters and show its text when opened.
# Usage: bash invisible_characters.sh <path-to-tarvolin> <scratch-dir>
set -uo pipefail
exe="$1"
scratch="$2/invisible_characters"
rm -rf "$scratch"
mkdir -p "$scratch"
doc="$scratch/pasted.tvdc"
log="$scratch/invisible_characters.log"

e2e_name=invisible_characters
source "$(dirname "$0")/lib/x11.bash"

require_tools Xvfb xdotool import convert python3 xclip
start_xvfb "$scratch/xvfb.log"
private_settings "$scratch/"
ui_probe "$scratch/probe.log"

clip_pid=""
clip_end() { [ -n "$clip_pid" ] && kill "$clip_pid" 2>/dev/null; clip_pid=""; }
die() { import -window root "$scratch/failed.png" 2>/dev/null; clip_end; fail "$@"; }

start() {
    "$exe" "$@" >>"$log" 2>&1 &
    app_pid=$!
    wait_for_window "$log"
    [ $# -eq 0 ] || wait_for_title "$(basename "$1")"
    focus
}
focus() {
    xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
    wait_until "$e2e_patience" has_focus "$window" || die "the window did not take the keyboard"
}
quit() {
    focus
    xdotool key ctrl+q
    wait_for_exit || die "the program did not quit on Ctrl+Q"
    wait "$app_pid"
    app_pid=""
}
keys() { send_keys "$@"; }
text() { send_text "$1"; }

# Puts the UTF-8 text on the clipboard, served by an xclip of this script's
# own in the foreground, so that it is ended by its id once pasted.
clip() {
    clip_end
    clipped="$1"
    printf '%s' "$clipped" | xclip -quiet -selection clipboard -t UTF8_STRING >/dev/null 2>&1 &
    clip_pid=$!
    wait_until "$e2e_patience" eval '[ "$(xclip -o -selection clipboard 2>/dev/null)" = "$clipped" ]' \
        || die "the clipboard did not take the text"
}

# Of the document area of a screenshot (see page_ink): the number of rows
# that hold any dark pixel, the number of bands of such rows (the lines of
# text), and the area's height.
inked_rows() {
    local X Y WIDTH HEIGHT SCREEN WINDOW
    eval "$(xdotool getwindowgeometry --shell "$window")"
    convert "$1" -crop "$((WIDTH - 40))x$((HEIGHT - 110))+$((X + 10))+$((Y + 70))" +repage \
        -colorspace gray -threshold 40% -negate -scale "1x$((HEIGHT - 110))!" txt:- \
        | awk -v h="$((HEIGHT - 110))" '
            NR > 1 { match($2, /[0-9.]+/); dark = substr($2, RSTART, RLENGTH) + 0 > 0
                     rows += dark; bands += dark && !before; before = dark }
            END { print rows + 0, bands + 0, h }'
}

start
keys ctrl+F3
text "before"
keys Return

# A soft hyphen between spaces, pasted as text.
clip $'x \xc2\xad y'
keys ctrl+v
keys Return
# Zero width spaces after letters, pasted, selected (its seven characters)
# and made math.
clip $'f\xe2\x80\x8b + f\xe2\x80\x8b'
keys ctrl+v
# shellcheck disable=SC2046
keys $(for _ in 1 2 3 4 5 6 7; do echo shift+Left; done) ctrl+F8 End Return
text "after"
clip_end

# The page shows the four lines; a loaded machine may paint it late.
lines_shown() {
    import -window root "$1" || die "screenshot failed"
    read -r rows bands height < <(inked_rows "$1")
    [ "$bands" -ge 4 ]
}
wait_until "$e2e_patience" lines_shown "$scratch/pasted.png" \
    || die "the page shows $bands of the four lines after the paste"

# Everything selected: the selection covers the lines, not the page.
keys ctrl+a
selection_painted() {
    import -window root "$scratch/selected.png" || die "screenshot failed"
    read -r rows bands height < <(inked_rows "$scratch/selected.png")
    [ "$rows" -gt 0 ] && [ "$rows" -lt $((height / 4)) ]
}
wait_until "$e2e_patience" selection_painted \
    || die "the selection covers $rows of the page's $height rows"

keys ctrl+s
wait_for_dialog "Save File" "Ctrl+S on a new document"
text "$doc"
keys Return
wait_for_saved "$doc" "the document was not saved"
quit

# Both pasted texts are stored as pasted, the second as math: a character
# run is its tag, length, style (2 bytes, math 3), count (4) and UTF-16 units.
python3 - "$doc" <<'PY' || die "the saved file lacks a pasted character or the math"
import sys
data = open(sys.argv[1], 'rb').read()
runs, at = [], data.find(b'CBlk')
while at >= 0:
    n = int.from_bytes(data[at + 10:at + 14], 'little')
    runs.append((int.from_bytes(data[at + 8:at + 10], 'little'),
                 data[at + 14:at + 14 + 2 * n].decode('utf-16-le')))
    at = data.find(b'CBlk', at + 4)
if (0, "x \u00ad y") not in runs or (3, "f\u200b + f\u200b") not in runs:
    print("runs:", ascii(runs), file=sys.stderr)
    sys.exit(1)
PY

start "$doc"
wait_until "$e2e_patience" lines_shown "$scratch/reopened.png" \
    || die "the reopened page shows $bands of the four lines"
quit
cleanup
echo "invisible_characters: pasted, selected, saved, reopened; screenshots in $scratch"
exit 0
