#!/usr/bin/env bash
# End-to-end slides, printing and help: on a private Xvfb display, opens a copy
# of the built Gallery document (it carries two slides), starts the slide show
# from the Slides menu, steps Right and ends with Escape, with a screenshot at
# each step; prints through the print dialog to a PDF file and reads the file
# back with poppler; opens the Help menu's documentation in a new window.
# Usage: bash slides.sh <path-to-tarvolin> <scratch-dir>
set -uo pipefail
exe="$1"
scratch="$2/slides"
rm -rf "$scratch"
mkdir -p "$scratch"
log="$scratch/slides.log"

e2e_name=slides
source "$(dirname "$0")/lib/x11.bash"

require_tools Xvfb xdotool import convert pdfinfo pdftotext
gallery="$(dirname "$exe")/Documentation/Gallery.tvdc"
[ -f "$gallery" ] || { echo "slides: $gallery is missing (the editor's build writes it)" >&2; exit 1; }
doc="$scratch/gallery copy.tvdc"
cp "$gallery" "$doc"

start_xvfb "$scratch/xvfb.log"
private_settings "$scratch/"
# The print dialog proposes its PDF file in the home folder: keep it here.
export HOME="$scratch"
cd "$scratch" || fail "no scratch folder"

"$exe" "$doc" >>"$log" 2>&1 &
app_pid=$!
wait_for_window "$log"
sleep 1.5
xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
sleep 0.3

keys() { xdotool key --delay 60 "$@"; sleep 0.6; }
shot() { import -window root "$scratch/$1.png" || fail "screenshot $1 failed"; }
# The share of dark pixels on screen: how much text shows.
ink() { convert "$scratch/$1.png" -colorspace gray -threshold 40% -negate -format '%[fx:mean]' info:; }
less_than() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a < b) }'; }

shot document
keys alt+s s
shot slide1
keys Right
shot slide2
keys Escape
shot back
doc_ink="$(ink document)"; s1="$(ink slide1)"; s2="$(ink slide2)"; back_ink="$(ink back)"
less_than "$s1" "$doc_ink" || fail "the first slide shows as much as the whole document ($s1 vs $doc_ink)"
less_than "$s2" "$doc_ink" || fail "the second slide shows as much as the whole document ($s2 vs $doc_ink)"
cmp -s <(convert "$scratch/slide1.png" rgb:-) <(convert "$scratch/slide2.png" rgb:-) && fail "Right did not change the slide"
less_than "$s1" "$back_ink" || fail "Escape did not bring the whole document back ($back_ink vs $s1)"

# Print: Ctrl+P opens the print dialog; on this display its printer is the
# PDF file, and Return prints.
keys ctrl+p
sleep 1.5
shot print-dialog
keys Return
pdf=""
for _ in $(seq 1 100); do
    pdf="$(find "$scratch" -maxdepth 1 -name '*.pdf' -size +0 | head -1)"
    [ -n "$pdf" ] && break
    sleep 0.1
done
[ -n "$pdf" ] || fail "printing wrote no PDF file"
sleep 1
pages="$(pdfinfo "$pdf" | awk '/^Pages:/ { print $2 }')"
[ "${pages:-0}" -ge 1 ] || fail "the printed PDF has no page"
pdftotext "$pdf" - | grep -q "Gallery" || fail "the printed PDF lacks the document's text"

# Help opens its document in a second window.
before="$(xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | wc -l)"
xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
keys alt+h t
after="$before"
for _ in $(seq 1 50); do
    after="$(xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | wc -l)"
    [ "$after" -gt "$before" ] && break
    sleep 0.1
done
[ "$after" -gt "$before" ] || fail "Help opened no window"
sleep 1
shot help
titles="$(for w in $(xdotool search --onlyvisible --pid "$app_pid"); do xdotool getwindowname "$w"; done)"
echo "$titles" | grep -q "untitled" || fail "the help document did not open as an untitled copy: $titles"

xdotool key ctrl+q
for _ in $(seq 1 30); do
    kill -0 "$app_pid" 2>/dev/null || break
    sleep 0.1
done
cleanup
echo "slides: show stepped and ended, $pages printed page(s) in $pdf, help window opened; screenshots in $scratch"
exit 0
