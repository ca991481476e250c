#!/usr/bin/env bash
# End-to-end joins by Backspace, as a user tidies up typed lines: on a private
# Xvfb display, types "First para.", "Second para." and "Third para." as three
# text paragraphs of a fresh window, goes up to the second one and presses
# Home and Backspace. The screen must then show two lines: the first as wide
# and as inked as "First para." and "Second para." were together, the second
# as "Third para." was. Then "line one", a blank line and "line three" go
# below, and Backspace at the start of "line three" removes the blank line:
# "line three" stays on the screen. The saved document holds the joined text.
# Usage: bash join_shown.sh <path-to-tarvolin> <scratch-dir>
set -uo pipefail
exe="$1"
scratch="$2/join_shown"
rm -rf "$scratch"
mkdir -p "$scratch"
doc="$scratch/joined.tvdc"
log="$scratch/join_shown.log"

e2e_name=join_shown
source "$(dirname "$0")/lib/x11.bash"
source "$(dirname "$0")/lib/page.bash"

require_tools Xvfb xdotool import convert python3
start_xvfb "$scratch/xvfb.log"
private_settings "$scratch/"
ui_probe "$scratch/probe.log"

# The lines of text on a screenshot's page: each band of ink's leftmost and
# rightmost dark column and its count of dark pixels.
text_lines() { ink_bands "$1" 3 | cut -d' ' -f3-5; }

start_editor

keys ctrl+F3
text "First para."
keys Return
text "Second para."
keys Return
text "Third para."

# A loaded machine may paint late: wait for the bands the page should show.
shows_bands() {
    import -window root "$2" || die "screenshot failed"
    mapfile -t lines < <(text_lines "$2")
    [ "${#lines[@]}" -eq "$1" ]
}
width() { local l r n; read -r l r n <<<"$1"; echo $((r - l + 1)); }
ink() { local l r n; read -r l r n <<<"$1"; echo "$n"; }
# A line shown as measured before, within a few pixels of width and a tenth
# of the ink. Lines are measured while the caret stands in another one; a
# line that may hold the caret is allowed its ink too.
about() {
    python3 -c 'import sys; a, b, slack = (int(x) for x in sys.argv[1:4]); sys.exit(abs(a - b) > slack)' "$@"
}
caret_ink=60
line_is() {
    local shown="$1" width_wanted="$2" ink_wanted="$3" extra="${4:-0}"
    about "$(width "$shown")" "$width_wanted" 8 \
        && about "$(ink "$shown")" "$ink_wanted" $((ink_wanted / 10 + extra))
}

wait_until "$e2e_patience" shows_bands 3 "$scratch/typed.png" \
    || die "the page shows ${#lines[@]} bands of ink, not the three lines: ${lines[*]}"
first="${lines[0]}"
second="${lines[1]}"
keys Up
wait_until "$e2e_patience" shows_bands 3 "$scratch/up.png" || die "the three lines went: ${lines[*]}"
third="${lines[2]}"

keys Home BackSpace Down
# The joined line holds both texts, one after the other, and the third line
# stands below it.
joined_width=$(($(width "$first") + $(width "$second")))
joined_ink=$(($(ink "$first") + $(ink "$second")))
joined_shown() {
    shows_bands 2 "$scratch/joined.png" && line_is "${lines[0]}" "$joined_width" "$joined_ink" \
        && line_is "${lines[1]}" "$(width "$third")" "$(ink "$third")" "$caret_ink"
}
wait_until "$e2e_patience" joined_shown \
    || die "after the join the page shows (left right ink) ${lines[*]/%/;} not one line of about" \
        "$joined_width pixels and $joined_ink of ink (First para.Second para.) over \"Third para.\" ($third)"

keys End Return
text "line one"
keys Return Return
text "line three"
keys Up Up
wait_until "$e2e_patience" shows_bands 4 "$scratch/blank.png" \
    || die "the page shows ${#lines[@]} bands of ink, not four lines with a blank one among them: ${lines[*]}"
three="${lines[3]}"
keys Down Down Home BackSpace Up
blank_removed() {
    shows_bands 4 "$scratch/unblanked.png" && line_is "${lines[3]}" "$(width "$three")" "$(ink "$three")"
}
wait_until "$e2e_patience" blank_removed \
    || die "after the blank line was removed the page shows ${lines[*]/%/;}" \
        "and no \"line three\" ($three) last"

save_as_and_quit "$doc"

runs="$(saved_runs "$doc")" || fail "the saved document cannot be read"
python3 - "$runs" <<'PY' || fail "the saved document does not hold the joined lines"
import json, sys
runs = json.loads(sys.argv[1])
if runs != ["First para.Second para.", "Third para.", "line one", "line three"]:
    print("lines:", ascii(runs), file=sys.stderr)
    sys.exit(1)
PY
cleanup
echo "join_shown: the joined lines are shown; screenshots in $scratch"
exit 0
