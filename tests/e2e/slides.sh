#!/usr/bin/env bash
# End-to-end slides, printing and help: on a private Xvfb display, opens a copy
# of the built Gallery document (it carries two slides), starts the slide show
# from the Slides menu, steps Right and ends with Escape, with a screenshot at
# each step; prints through the print dialog to a PDF file and reads the file
# back with poppler; opens the Help menu's documentation in a new window,
# titled by the document's own title.
# Usage: bash slides.sh <path-to-tarvolin> <scratch-dir>
set -uo pipefail
exe="$1"
scratch="$2/slides"
rm -rf "$scratch"
mkdir -p "$scratch"
log="$scratch/slides.log"

e2e_name=slides
source "$(dirname "$0")/lib/x11.bash"

require_tools Xvfb xdotool import convert compare pdfinfo pdftotext
gallery="$(dirname "$exe")/Documentation/Gallery.tvdc"
[ -f "$gallery" ] || { echo "slides: $gallery is missing (the editor's build writes it)" >&2; exit 1; }
doc="$scratch/gallery copy.tvdc"
cp "$gallery" "$doc"

start_xvfb "$scratch/xvfb.log"
private_settings "$scratch/"
ui_probe "$scratch/probe.log"
# The print dialog proposes its PDF file in the home folder: keep it here.
export HOME="$scratch"
cd "$scratch" || fail "no scratch folder"

"$exe" "$doc" >>"$log" 2>&1 &
app_pid=$!
wait_for_window "$log"
wait_for_title "gallery copy.tvdc"
xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
wait_until "$e2e_patience" has_focus "$window" || fail "the window did not take the keyboard"

keys() { send_keys "$@"; }
shot() { import -window root "$scratch/$1.png" || fail "screenshot $1 failed"; }
# The share of dark pixels in the document area: how much text shows.
ink() { page_ink "$scratch/$1.png"; }
less_than() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a < b) }'; }
# Two screenshots differ in more than a caret's worth of pixels.
changed() {
    local n
    n="$(compare -metric AE "$scratch/$1.png" "$scratch/$2.png" null: 2>&1 | cut -d' ' -f1)"
    awk -v n="$n" 'BEGIN { exit !(n > 200) }'
}

# A loaded machine repaints late: each step takes screenshots until the
# expected picture shows, within the patience.
document_shown() { shot document; doc_ink="$(ink document)"; less_than 0.002 "$doc_ink"; }
wait_until "$e2e_patience" document_shown || fail "the document does not show ($doc_ink)"
keys alt+s s
slide1_shown() { shot slide1; s1="$(ink slide1)"; less_than "$s1" "$doc_ink"; }
wait_until "$e2e_patience" slide1_shown \
    || fail "the first slide shows as much as the whole document ($s1 vs $doc_ink)"
keys Right
slide2_shown() { shot slide2; s2="$(ink slide2)"; changed slide1 slide2 && less_than "$s2" "$doc_ink"; }
if ! wait_until "$e2e_patience" slide2_shown; then
    changed slide1 slide2 || fail "Right did not change the slide"
    fail "the second slide shows as much as the whole document ($s2 vs $doc_ink)"
fi
keys Escape
document_back() { shot back; back_ink="$(ink back)"; less_than "$s1" "$back_ink"; }
wait_until "$e2e_patience" document_back \
    || fail "Escape did not bring the whole document back ($back_ink vs $s1)"

# Print: Ctrl+P opens the print dialog; on this display its printer is the
# PDF file, and Return prints.
keys ctrl+p
wait_for_dialog "Print" "Ctrl+P"
shot print-dialog
keys Return
# The file is complete once poppler reads it.
pdf_written() {
    pdf="$(find "$scratch" -maxdepth 1 -name '*.pdf' -size +0 | head -1)"
    [ -n "$pdf" ] && pdfinfo "$pdf" >/dev/null 2>&1
}
wait_until "$e2e_patience" pdf_written || fail "printing wrote no PDF file"
pages="$(pdfinfo "$pdf" | awk '/^Pages:/ { print $2 }')"
[ "${pages:-0}" -ge 1 ] || fail "the printed PDF has no page"
pdftotext "$pdf" - | grep -q "Gallery" || fail "the printed PDF lacks the document's text"

# Help opens its document in a second window.
before="$(xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | wc -l)"
xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
keys alt+h t
after="$before"
more_windows() {
    after="$(xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | wc -l)"
    [ "$after" -gt "$before" ]
}
wait_until "$e2e_patience" more_windows || fail "Help opened no window"
# An untitled copy, titled by the document's own title.
help_shown() {
    titles="$(for w in $(xdotool search --onlyvisible --pid "$app_pid"); do xdotool getwindowname "$w"; done)"
    echo "$titles" | grep -qx "Read Me First"
}
wait_until "$e2e_patience" help_shown \
    || fail "the help document did not open titled by its own title: $titles"
shot help

xdotool key ctrl+q
# The help window's copy may ask before it closes: the end is not waited for
# long, and cleanup ends the program either way.
wait_until 3 eval '! kill -0 "$app_pid" 2>/dev/null'
cleanup
echo "slides: show stepped and ended, $pages printed page(s) in $pdf, help window opened;" \
    "screenshots in $scratch"
exit 0
