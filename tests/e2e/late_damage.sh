#!/usr/bin/env bash
# End-to-end: a long document whose last bytes were cut off, opened in the
# real window on a private Xvfb display. The window shows the first screen at
# once and reads the rest between events; "IMPORTANT" is typed at the start
# of the document while the rest is still being read. When the read meets
# the damaged end, the window says what could not be read and keeps what was
# read, with the typed text, as an untitled document marked modified; the
# damaged file is left as it was. Saved under a new name, the kept document
# holds the typed text and every paragraph that was read.
# The keys are typed while the program is stopped (SIGSTOP), right after the
# file's name shows in the title: they reach the window together as soon as
# it runs again, before the read of the rest (a second or more) is over,
# however fast or loaded the machine.
# Usage: bash late_damage.sh <path-to-tarvolin> <scratch-dir>
set -uo pipefail
exe="$1"
scratch="$2/late_damage"
rm -rf "$scratch"
mkdir -p "$scratch"
log="$scratch/late_damage.log"
paragraphs=100000

e2e_name=late_damage
source "$(dirname "$0")/lib/x11.bash"

require_tools Xvfb xdotool import convert python3 md5sum
maker="$(dirname "$exe")/make_typing_documents"
[ -x "$maker" ] || fail "$maker is missing (it is built with the editor)"
QT_QPA_PLATFORM=offscreen "$maker" "$scratch" "$paragraphs" >>"$log" 2>&1 \
    || fail "the document was not written: $(cat "$log")"
doc="$scratch/damaged.tvdc"
kept="$scratch/kept.tvdc"
# The end blocks (slides, web settings) lose their last 40 bytes: every
# paragraph is whole, the file is not.
python3 - "$scratch/text-$paragraphs.tvdc" "$doc" <<'PY' || fail "the damaged copy was not written"
import sys
data = open(sys.argv[1], 'rb').read()
open(sys.argv[2], 'wb').write(data[:-40])
PY
before="$(md5sum < "$doc")"

start_xvfb "$scratch/xvfb.log"
private_settings "$scratch/"
ui_probe "$scratch/probe.txt"

"$exe" "$doc" >>"$log" 2>&1 &
app_pid=$!
wait_for_window "$log"
xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
wait_for_title "$(basename "$doc")"
kill -STOP "$app_pid"
xdotool type --delay 10 "IMPORTANT"
kill -CONT "$app_pid"

# The report of the damaged end takes the keyboard once the read meets it.
wait_for_dialog "Tarvolin" "the report of the part that could not be read"
import -window root "$scratch/report.png" || fail "screenshot of the report failed"
# Return goes to the report, which has the keyboard, through the server's
# own key state: a release sent to a window that has closed (as xdotool's
# --window does once the report has gone) leaves Return held down, and its
# repeats then type paragraph breaks into the document.
send_keys Return
box_gone() {
    ! xdotool search --all --onlyvisible --pid "$app_pid" --name '^Tarvolin$' 2>/dev/null \
        | grep -qvx "$window"
}
wait_until "$e2e_patience" box_gone || fail "the report did not close on Return"

# Untitled and modified: no save can replace the damaged file, and closing
# would ask to save the work.
untitled_modified() { [ "$(xdotool getwindowname "$window" 2>/dev/null)" = "untitled.tvdc*" ]; }
wait_until "$e2e_patience" untitled_modified \
    || fail "the window is not an untitled modified document:" \
        "'$(xdotool getwindowname "$window" 2>/dev/null)'"
import -window root "$scratch/kept.png" || fail "screenshot of the window failed"
ink="$(page_ink "$scratch/kept.png")"
awk -v i="$ink" 'BEGIN { exit !(i > 0.005) }' || fail "the page is empty after the damage was met (ink $ink)"

# File > Save As (by its mnemonic, the A of "Save As") writes what the
# window kept under a new name; the name is taken before Return is pressed.
xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
xdotool key alt+f a
wait_for_dialog "Save File" "File > Save As after the damage was met"
send_text "$kept" 10
send_keys Return
wait_for_saved "$kept" "Save As did not write the kept document"

python3 - "$kept" "$paragraphs" <<'PY' || fail "the kept document lacks the typed text or paragraphs read"
import sys
data = open(sys.argv[1], 'rb').read()
last = int(sys.argv[2]) - 1
typed = data.find('IMPORTANTParagraph 0 holds'.encode('utf-16-le'))
end = data.find(('Paragraph %d holds' % last).encode('utf-16-le'))
if typed < 0 or end < 0:
    print('typed text at %d, last paragraph at %d' % (typed, end), file=sys.stderr)
    sys.exit(1)
PY
[ "$(md5sum < "$doc")" = "$before" ] || fail "the damaged file was changed"

xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
xdotool key ctrl+q
wait_for_exit || fail "the program did not quit on Ctrl+Q"
wait "$app_pid"
app_pid=""
cleanup
echo "late_damage: the typed text was kept, the window is untitled and modified," \
    "the damaged file is unchanged; screenshots $scratch/report.png, $scratch/kept.png"
exit 0
