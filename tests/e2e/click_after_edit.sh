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
source "$(dirname "$0")/lib/page.bash"

require_tools Xvfb xdotool import convert python3
start_xvfb "$scratch/xvfb.log"
private_settings "$scratch/"
ui_probe "$scratch/probe.log"

# The lines of text on a screenshot's page: each band of ink's top and
# bottom row and its leftmost dark column, in the window's coordinates.
text_lines() { ink_bands "$1" 10 | cut -d' ' -f1-3; }

start_editor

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

save_as_and_quit "$doc"

runs="$(saved_runs "$doc")" || fail "the saved document cannot be read"
python3 - "$runs" <<'PY' || fail "the typed characters did not land in the clicked lines"
import json, sys
runs = json.loads(sys.argv[1])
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
