#!/usr/bin/env bash
# End-to-end clicks after an edit, as a student corrects a title and goes on
# below it: on a private Xvfb display, types four lines into a fresh window,
# clicks into the first line and types "Z", clicks into the third line and
# types "W". The lines are found on the screen, and where the characters
# landed is read from the saved document: "Z" inside the first line's first
# word, "W" inside the third line's, nothing else changed.
# Usage: bash click_after_edit.sh <path-to-tarvolin> <scratch-dir>
set -uo pipefail
exe="$1"
scratch="$2/click_after_edit"
rm -rf "$scratch"
mkdir -p "$scratch"
doc="$scratch/clicked.tvdc"
log="$scratch/click_after_edit.log"

e2e_name=click_after_edit
source "$(dirname "$0")/lib/x11.bash"

require_tools Xvfb xdotool import convert python3
start_xvfb "$scratch/xvfb.log"
private_settings "$scratch/"
ui_probe "$scratch/probe.log"

die() { import -window root "$scratch/failed.png" 2>/dev/null; fail "$@"; }

focus() {
    xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
    wait_until "$e2e_patience" has_focus "$window" || die "the window did not take the keyboard"
}
keys() { send_keys "$@"; }
text() { send_text "$1"; }

# Of the document area of a screenshot, below the menu and tool bars and
# above the status bar: one line per band of rows holding dark pixels (a line
# of text), with the band's top and bottom row and its leftmost dark column,
# in the window's coordinates.
text_lines() {
    local X Y WIDTH HEIGHT SCREEN WINDOW left=10 top=70
    eval "$(xdotool getwindowgeometry --shell "$window")"
    local w=$((WIDTH - 40)) h=$((HEIGHT - 110))
    convert "$1" -crop "${w}x${h}+$((X + left))+$((Y + top))" +repage -colorspace gray -depth 8 gray:- \
        | python3 -c '
import sys
w, h, left, top = (int(a) for a in sys.argv[1:5])
data = sys.stdin.buffer.read()
band = None
for y in range(h + 1):
    row = data[y * w:(y + 1) * w] if y < h else b""
    dark = [x for x, v in enumerate(row) if v < 100]
    if dark and band is None:
        band = [y, y, min(dark)]
    elif dark:
        band[1] = y
        band[2] = min(band[2], min(dark))
    elif band is not None:
        print(band[0] + top, band[1] + top, band[2] + left)
        band = None
' "$w" "$h" "$left" "$top"
}

"$exe" >>"$log" 2>&1 &
app_pid=$!
wait_for_window "$log"
focus

keys ctrl+F3
text "line one"
keys Return
text "line two"
keys Return
text "line three"
keys Return
text "line four"

# The page shows the four lines; a loaded machine may paint them late.
lines_shown() {
    import -window root "$1" || die "screenshot failed"
    mapfile -t lines < <(text_lines "$1")
    [ "${#lines[@]}" -eq 4 ]
}
wait_until "$e2e_patience" lines_shown "$scratch/typed.png" \
    || die "the page shows ${#lines[@]} bands of ink, not the four lines: ${lines[*]}"

# A click a few pixels into the first word of a line, halfway down it.
click_line() {
    local band_top band_bottom band_left
    read -r band_top band_bottom band_left <<<"${lines[$1]}"
    send_click $((band_left + 8)) $(((band_top + band_bottom) / 2))
}
click_line 0
text "Z"
click_line 2
text "W"
import -window root "$scratch/clicked.png" 2>/dev/null

keys ctrl+s
wait_for_dialog "Save File" "Ctrl+S on a new document"
text "$doc"
keys Return
wait_for_saved "$doc" "the document was not saved"
focus
keys ctrl+q
wait_for_exit || die "the program did not quit on Ctrl+Q"
wait "$app_pid"
app_pid=""

# A character run is its tag, length, style (2 bytes), count (4) and UTF-16
# units; each typed line is a paragraph of one run.
python3 - "$doc" <<'PY' || fail "the typed characters did not land in the clicked lines"
import sys
data = open(sys.argv[1], 'rb').read()
runs, at = [], data.find(b'CBlk')
while at >= 0:
    n = int.from_bytes(data[at + 10:at + 14], 'little')
    runs.append(data[at + 14:at + 14 + 2 * n].decode('utf-16-le'))
    at = data.find(b'CBlk', at + 4)
expected = {"line one": "Z", "line two": "", "line three": "W", "line four": ""}
found = {}
for run in runs:
    typed = "".join(c for c in run if c in "ZW")
    found[run.replace("Z", "").replace("W", "")] = (typed, run)
ok = sorted(found) == sorted(expected)
for line, letters in expected.items():
    typed, run = found.get(line, ("?", ""))
    # Typed where the click was: inside the line's first word.
    ok = ok and typed == letters and all(run.index(c) < run.index(" ") for c in typed)
if not ok:
    print("lines:", ascii(runs), file=sys.stderr)
    sys.exit(1)
PY
cleanup
echo "click_after_edit: Z and W typed where clicked; screenshots in $scratch"
exit 0
