# Typing into a fresh window's page and reading back what it shows and saves,
# for the end-to-end scripts that check text lines on the screen. Sourced
# after x11.bash, with the display started, the probe on and `exe`, `log`
# and `scratch` set; the window is kept in `window`, the editor in `app_pid`.

# Fails with a screenshot of the whole screen beside the script's others.
die() { fail "$@"; }

focus() {
    xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
    wait_until "$e2e_patience" has_focus "$window" || die "the window did not take the keyboard"
}
keys() { send_keys "$@"; }
text() { send_text "$1"; }

# Starts the editor on a fresh document and waits until its window has the
# keyboard.
start_editor() {
    "$exe" >>"$log" 2>&1 &
    app_pid=$!
    wait_for_window "$log"
    focus
}

# Saves the new document as the file through the Save dialog, then quits
# with Ctrl+Q and waits until the editor has ended.
# Usage: save_as_and_quit <file>
save_as_and_quit() {
    keys ctrl+s
    wait_for_dialog "Save File" "Ctrl+S on a new document"
    text "$1"
    keys Return
    wait_for_saved "$1" "the document was not saved"
    focus
    keys ctrl+q
    wait_for_exit || die "the program did not quit on Ctrl+Q"
    wait "$app_pid"
    app_pid=""
}

# Of the document area of a screenshot, below the menu and tool bars and
# above the status bar, from the given column of the window on: one line per
# band of rows holding dark pixels (a line of text), with the band's top and
# bottom row, its leftmost and rightmost dark column, all in the window's
# coordinates, and its count of dark pixels.
# Usage: ink_bands <screenshot> <left>
ink_bands() {
    local X Y WIDTH HEIGHT SCREEN WINDOW left="$2" top=70
    eval "$(xdotool getwindowgeometry --shell "$window")"
    local w=$((WIDTH - left - 30)) h=$((HEIGHT - 110))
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
        band = [y, y, min(dark), max(dark), len(dark)]
    elif dark:
        band = [band[0], y, min(band[2], min(dark)), max(band[3], max(dark)), band[4] + len(dark)]
    elif band is not None:
        print(band[0] + top, band[1] + top, band[2] + left, band[3] + left, band[4])
        band = None
' "$w" "$h" "$left" "$top"
}

# The text of each character run of a saved document, in the order stored,
# as a JSON list. A run is its tag, length, style (2 bytes), count (4) and
# UTF-16 units; each typed line is a paragraph of one run.
# Usage: saved_runs <file>
saved_runs() {
    python3 - "$1" <<'PY'
import json, sys
data = open(sys.argv[1], 'rb').read()
runs, at = [], data.find(b'CBlk')
while at >= 0:
    n = int.from_bytes(data[at + 10:at + 14], 'little')
    runs.append(data[at + 14:at + 14 + 2 * n].decode('utf-16-le'))
    at = data.find(b'CBlk', at + 4)
print(json.dumps(runs))
PY
}
