#!/usr/bin/env bash
# End-to-end: a placeholder that an Undo or Redo brings back after its
# calculation has ended shows the answer, never "Working..." for good.
# 2^109-1 is factored by the real Maxima and, while Maxima works, everything
# is selected and deleted; once the answer has come, Ctrl+Z brings the
# factors in the placeholder's place; every step undone gives back the
# number typed, every step redone deletes everything again. Then
# y=factor[2^109-1] is simplified in place ("Simplify both sides in place":
# Maxima factors the number and multiplies it out again), undone while
# Maxima works, and once the answer has come Edit > Redo must bring the
# simplified equation (lib/late.bash).
# Usage: bash late_answer_restored.sh <path-to-tarvolin> <scratch-dir>
set -uo pipefail
exe="$1"
scratch="$2/late_answer_restored"
e2e_name=late_answer_restored
doc="$scratch/restored.tvdc"
source "$(dirname "$0")/lib/late.bash"

# Deleted while Maxima works, brought back by Ctrl+Z once the answer is in.
factor_held "$doc" "$number"
keys ctrl+a BackSpace
saved_holds '!' 'Calc' || die "Select All and Backspace left the placeholder"
let_maxima_go
wait_for_calculation "$ended" "the factorisation of $number"
keys ctrl+z
running || die "the editor ended on Ctrl+Z: $(tail -5 "$log")"
shot brought-back
saved_holds '!' 'Calc' || die "Ctrl+Z brought back the placeholder after its answer had come, not the answer"
holds "$factor" || die "Ctrl+Z after the answer had come did not bring the factors"
holds '109' || die "Ctrl+Z did not bring back the number typed"
# The calculation undone (past the step of Select All): the number alone;
# every step redone: nothing.
undo_until 3 '!' "$factor" || die "Ctrl+Z did not undo the calculation"
holds 'Calc' && die "Ctrl+Z of the calculation left a placeholder"
holds '109' || die "Ctrl+Z of the calculation took the number typed out"
redo_all 10
focus
saved_holds '!' "$factor" || die "redoing every step left the factors, which the last step deleted"
holds 'Calc' && die "redoing every step brought back a placeholder"
keys ctrl+z
saved_holds "$factor" || die "Ctrl+Z after Redo did not bring the factors back"

# Simplified in place, undone while Maxima works, redone once the answer is in.
keys ctrl+a BackSpace
equation="y=factor[$number]"
text "$equation"
presses=()
for _ in $(seq 1 "${#equation}"); do presses+=(shift+Left); done
keys "${presses[@]}"
ended="$(calculations_ended)"
hold_maxima
choose_popup Menu 'Simplify both sides in place'
keys ctrl+z
saved_holds '!' 'Calc' || die "Ctrl+Z left the placeholder of the calculation it undid"
let_maxima_go
wait_for_calculation "$ended" "the simplification of $equation"
redo_offered || die "Edit offers no Redo of the calculation"
focus
shot redone
saved_holds '!' 'Calc' \
    || die "Edit > Redo brought back the placeholder after its answer had come, not the answer"
holds "$product" || die "Edit > Redo after the answer had come did not bring the simplified equation"

quit_editor
echo "late_answer_restored: the factors and the simplified equation came back with their placeholders" \
    "on Undo and Redo; screenshots in $scratch"
exit 0
