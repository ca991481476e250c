#!/usr/bin/env bash
# End-to-end drawing fixture: the drawing tests write a document made through
# the drawing model (a triangle with a labelled angle, a circle with a radius
# label, the plot y = a x x, grid and axes); on a private Xvfb display the
# window opens it and shows it (screenshot), prints it through the print
# dialog to a PDF file (rasterised by pdftoppm: the page shows the drawing),
# and the document it saves, opened and saved again, is the same file byte
# for byte. That the screen and the print draw the same picture is compared
# pixel by pixel by the drawing tests.
# Usage: bash drawing_fixture.sh <path-to-tarvolin> <scratch-dir>
set -uo pipefail
exe="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
scratch="$2/drawing_fixture"
rm -rf "$scratch"
mkdir -p "$scratch"
log="$scratch/drawing_fixture.log"

e2e_name=drawing_fixture
source "$(dirname "$0")/lib/x11.bash"

require_tools Xvfb xdotool import convert pdftoppm pdfinfo cmp
tests="$(dirname "$exe")/tests_drawing"
[ -x "$tests" ] || { echo "drawing_fixture: $tests is missing (build the tests)" >&2; exit 1; }
TARVOLIN_BUILD_DIR="$scratch" QT_QPA_PLATFORM=offscreen "$tests" \
    --gtest_filter=RenderTest.TheFixtureDocumentSavesOpensAndSavesAgainUnchanged >>"$log" 2>&1 ||
    { echo "drawing_fixture: the fixture document was not written: $(tail -5 "$log")" >&2; exit 1; }
fixture="$scratch/pictures/drawing-fixture.tvdc"
[ -s "$fixture" ] || { echo "drawing_fixture: no fixture document at $fixture" >&2; exit 1; }

start_xvfb "$scratch/xvfb.log"
private_settings "$scratch/"
ui_probe "$scratch/probe.log"
# The print dialog proposes its PDF file in the home folder: keep it here.
export HOME="$scratch"
cd "$scratch" || fail "no scratch folder"

keys() { send_keys "$@"; }
shot() { import -window root "$scratch/$1.png" || fail "screenshot $1 failed"; }
# The share of dark pixels of a picture.
ink() { convert "$1" -colorspace gray -threshold 40% -negate -format '%[fx:mean]' info:; }
more_than() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a > b) }'; }
focus() {
    xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
    wait_until "$e2e_patience" has_focus "$window" || fail "the window did not take the keyboard"
}
start() {
    "$exe" "$@" >>"$log" 2>&1 &
    app_pid=$!
    wait_for_window "$log"
    wait_for_title "$(basename "$1")"
    focus
}
quit() {
    focus
    xdotool key ctrl+q
    wait_for_exit || fail "the program did not quit on Ctrl+Q"
    wait "$app_pid"
    app_pid=""
}
# Save As through the dialog, waiting for the file.
save_as() {
    focus
    keys alt+f a
    wait_for_dialog "Save File" "File > Save As"
    send_text "$1" 20
    keys Return
    wait_for_saved "$1" "the document was not saved as $1"
}

start "$fixture"
# The drawing darkens the document area; a loaded machine may paint it late.
drawing_shown() {
    shot screen
    more_than "$(page_ink "$scratch/screen.png")" 0.002
}
wait_until "$e2e_patience" drawing_shown || fail "the window shows nothing"

keys ctrl+p
wait_for_dialog "Print" "Ctrl+P"
keys Return
# The file is complete once poppler reads it.
pdf_written() {
    pdf="$(find "$scratch" -maxdepth 1 -name '*.pdf' -size +0 | head -1)"
    [ -n "$pdf" ] && pdfinfo "$pdf" >/dev/null 2>&1
}
wait_until "$e2e_patience" pdf_written || fail "printing wrote no PDF file"
pdftoppm -r 72 -png -singlefile "$pdf" "$scratch/print" || fail "pdftoppm could not read $pdf"
# Grid, axes, shapes and labels give the page far more ink than a blank one.
more_than "$(ink "$scratch/print.png")" 0.002 || fail "the printed page shows no drawing"

# Painting placed the drawing in the window (its stored view origin) and the
# document took the printer's page: what the window saves, opened and saved
# again, is the same file byte for byte.
save_as "$scratch/saved.tvdc"
quit
start "$scratch/saved.tvdc"
shot reopened
save_as "$scratch/again.tvdc"
quit
cmp -s "$scratch/saved.tvdc" "$scratch/again.tvdc" || fail "opened and saved again, the document differs"
grep -q "Draw" "$scratch/again.tvdc" || fail "the saved document holds no drawing"
cleanup
echo "drawing_fixture: opened, printed to $pdf, saved again byte-identical; pictures in $scratch"
exit 0
