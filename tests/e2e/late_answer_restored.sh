#!/usr/bin/env bash
# End-to-end: a placeholder that an Undo or Redo brings back after its
# calculation has ended shows the answer, never "Working..." for good. With
# the real Maxima on a private Xvfb display (held stopped while the user
# works, so that the answer comes only after the user's steps):
# - 2^227-1 is factored; while Maxima works everything is selected and
#   deleted; once the answer has come, Ctrl+Z brings the placeholder back and
#   the factors must stand in its place, in the window and in the file saved;
#   every step undone gives back the number typed, and every step redone
#   deletes everything again.
# - y=factor[2^227-1] is simplified in place ("Simplify both sides in
#   place", which has Maxima factor the number and multiply it out again);
#   the step is undone while Maxima works; once the answer has come,
#   Edit > Redo must bring the simplified equation, not a placeholder.
# Usage: bash late_answer_restored.sh <path-to-tarvolin> <scratch-dir>
set -uo pipefail
exe="$1"
scratch="$2/late_answer_restored"
rm -rf "$scratch"
mkdir -p "$scratch"
log="$scratch/late_answer_restored.log"
doc="$scratch/restored.tvdc"

e2e_name=late_answer_restored
source "$(dirname "$0")/lib/x11.bash"
source "$(dirname "$0")/lib/page.bash"
source "$(dirname "$0")/lib/engine.bash"

if ! command -v maxima >/dev/null; then
    echo "late_answer_restored: skipped, maxima is not installed (scripts/deps.sh installs it)"
    exit 0
fi
require_tools Xvfb xdotool import convert python3 pgrep
start_xvfb "$scratch/xvfb.log"
private_settings "$scratch/"
ui_probe "$scratch/probe.log"

running() { kill -0 "$app_pid" 2>/dev/null; }
# Ctrl+Z until the saved file holds the text (or, with !, not), at most the
# given presses.
undo_until() {
    local presses=0
    until saved_holds "$1" "$2"; do
        presses=$((presses + 1))
        [ "$presses" -le "$3" ] || return 1
        keys ctrl+z
        running || return 1
    done
}

start_editor
start_engine

# Deleted while Maxima works, brought back by Ctrl+Z once the answer is in.
factor_held "$doc"
keys ctrl+a BackSpace
saved_holds '!' 'Calc' || die "Select All and Backspace left the placeholder"
let_maxima_go
wait_for_calculation "$ended" "the factorisation of 2^227-1"
keys ctrl+z
running || die "the editor ended on Ctrl+Z: $(tail -5 "$log")"
import -window root "$scratch/brought-back.png" || die "screenshot failed"
saved_holds '!' 'Calc' || die "Ctrl+Z brought back the placeholder after its answer had come, not the answer"
holds '26986333437777017' || die "Ctrl+Z after the answer had come did not bring the factors"
holds '227' || die "Ctrl+Z did not bring back the number typed"
# The calculation undone (past the step of Select All): the number alone;
# every step redone: nothing.
undo_until '!' '26986333437777017' 3 || die "Ctrl+Z did not undo the calculation"
holds 'Calc' && die "Ctrl+Z of the calculation left a placeholder"
holds '227' || die "Ctrl+Z of the calculation took the number typed out"
redone=0
while redo_offered; do
    redone=$((redone + 1))
    [ "$redone" -le 10 ] || die "Redo is still offered after 10 steps redone"
    running || die "the editor ended on Redo: $(tail -5 "$log")"
done
focus
saved_holds '!' '26986333437777017' || die "redoing every step left the factors, which the last step deleted"
holds 'Calc' && die "redoing every step brought back a placeholder"
keys ctrl+z
saved_holds '26986333437777017' || die "Ctrl+Z after Redo did not bring the factors back"

# Simplified in place, undone while Maxima works, redone once the answer is in.
keys ctrl+a BackSpace
text 'y=factor[2^227-1]'
presses=()
for _ in $(seq 1 17); do presses+=(shift+Left); done
keys "${presses[@]}"
ended="$(calculations_ended)"
find_maxima
choose_popup Menu 'Simplify both sides in place'
hold_maxima
keys ctrl+z
saved_holds '!' 'Calc' || die "Ctrl+Z left the placeholder of the calculation it undid"
let_maxima_go
wait_for_calculation "$ended" "the simplification of y=factor[2^227-1]"
redo_offered || die "Edit offers no Redo of the calculation"
focus
import -window root "$scratch/redone.png" || die "screenshot failed"
saved_holds '!' 'Calc' \
    || die "Edit > Redo brought back the placeholder after its answer had come, not the answer"
holds '215679573337205118357336120696157045389097155380324579848828881993727' \
    || die "Edit > Redo after the answer had come did not bring the simplified equation"

keys ctrl+q
wait_for_exit || die "the program did not quit on Ctrl+Q"
wait "$app_pid"
app_pid=""
cleanup
echo "late_answer_restored: the answers came back with their placeholders; screenshots in $scratch"
exit 0
