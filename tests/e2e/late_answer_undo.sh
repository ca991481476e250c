#!/usr/bin/env bash
# End-to-end Undo around a calculation's late answer, with the real Maxima on
# a private Xvfb display: 2^157-1 is factored, which takes Maxima a while (held
# stopped meanwhile, so that the answer comes only after the user's steps); its
# placeholder below is followed by a new paragraph (Return), selected and
# wrapped in an integral (Ctrl+I) with 2 typed beside it. Once the factors
# are in, everything is selected and deleted; Ctrl+Z then
# brings the factors back, and Ctrl+Z again to the start takes the
# calculation out; Edit > Redo redoes every step and Ctrl+Z undoes them again.
# The editor must still run and save the number typed, and, after the Undo
# of the deletion, the factors.
# Usage: bash late_answer_undo.sh <path-to-tarvolin> <scratch-dir>
set -uo pipefail
exe="$1"
scratch="$2/late_answer_undo"
rm -rf "$scratch"
mkdir -p "$scratch"
log="$scratch/late_answer_undo.log"
doc="$scratch/factored.tvdc"

e2e_name=late_answer_undo
source "$(dirname "$0")/lib/x11.bash"
source "$(dirname "$0")/lib/page.bash"
source "$(dirname "$0")/lib/engine.bash"

if ! command -v maxima >/dev/null; then
    echo "late_answer_undo: skipped, maxima is not installed (scripts/deps.sh installs it)"
    exit 0
fi
require_tools Xvfb xdotool import convert python3 pgrep
start_xvfb "$scratch/xvfb.log"
private_settings "$scratch/"
ui_probe "$scratch/probe.log"

running() { kill -0 "$app_pid" 2>/dev/null; }
# Ctrl+Z until the saved file holds the text, at most the given presses.
undo_until() {
    local presses=0
    until saved_holds "$1"; do
        presses=$((presses + 1))
        [ "$presses" -le "$2" ] || return 1
        keys ctrl+z
        running || return 1
    done
}

start_editor
start_engine

text '2^157-1'
# The first save names the file.
keys ctrl+s
wait_for_dialog "Save File" "Ctrl+S on a new document"
text "$doc"
keys Return
wait_for_saved "$doc" "the document was not saved"
focus
keys shift+Left shift+Left shift+Left shift+Left shift+Left shift+Left shift+Left
ended="$(calculations_ended)"
find_maxima
choose_popup Menu Factor
# Maxima takes seconds of a core for the factors; it is held stopped while
# the user works, so that the answer comes after every step below however
# slowly the machine runs them.
hold_maxima
# While Maxima works: a paragraph after the placeholder's, the placeholder
# selected and wrapped in an integral, 2 typed in its integrand after it.
keys Return Up End shift+Left ctrl+i
text '2'
saved_holds '!' '852133201' || die "the factors came before the steps taken while Maxima worked"
running || die "the editor ended while Maxima worked: $(tail -5 "$log")"
let_maxima_go

# The factors arrive in the placeholder's place, in the integral.
wait_for_calculation "$ended" "the factorisation of 2^157-1"
saved_holds '852133201' || die "the factors of 2^157-1 are not where the placeholder stood"
# Everything selected and deleted.
focus
keys ctrl+a BackSpace
saved_holds '!' '852133201' || die "Select All and Backspace left the factors"
undo_until '852133201' 4 || die "Ctrl+Z did not bring the deleted factors back: $(tail -5 "$log")"
running || die "the editor ended on Ctrl+Z: $(tail -5 "$log")"
# Every step undone: the calculation's paragraph goes, the number stays.
for _ in $(seq 1 12); do keys ctrl+z; done
running || die "the editor ended on Ctrl+Z: $(tail -5 "$log")"
saved_holds '!' '852133201' || die "undoing every step left the factors"
saved_holds '157' || die "undoing every step took the number typed out"
# Every step redone from the Edit menu, then undone again: the first Ctrl+Z
# takes back the deletion Redo made again, pasting what it cut.
redone=0
while redo_offered; do
    redone=$((redone + 1))
    [ "$redone" -le 40 ] || die "Redo is still offered after 40 steps redone"
    running || die "the editor ended on Redo: $(tail -5 "$log")"
done
running || die "the editor ended on Redo: $(tail -5 "$log")"
focus
redone_without_factors=yes
saved_holds '!' '852133201' || redone_without_factors=no
keys ctrl+z
running || die "the editor ended on Ctrl+Z after Redo: $(tail -5 "$log")"
[ "$redone_without_factors" = yes ] || die "redoing every step left the factors, which the last step deleted"
undo_until '852133201' 4 || die "Ctrl+Z after Redo did not bring the deleted factors back: $(tail -5 "$log")"
for _ in $(seq 1 "$redone"); do keys ctrl+z; done
running || die "the editor ended on Ctrl+Z after Redo: $(tail -5 "$log")"
saved_holds '157' || die "undoing every step after Redo took the number typed out"
keys ctrl+q
wait_for_exit || die "the program did not quit on Ctrl+Q"
wait "$app_pid"
app_pid=""
cleanup
echo "late_answer_undo: the factors came after their placeholder was wrapped, the deleted paragraph came" \
    "back on Ctrl+Z and every step undid; the file is $doc"
exit 0
