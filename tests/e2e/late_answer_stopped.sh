#!/usr/bin/env bash
# End-to-end: Calculation > Stop Engine while the real Maxima works cancels
# the calculation, which is no failure: its placeholder stays where it
# stood, reading "Canceled", the window reads modified, and the step stays
# in the history (Ctrl+Z takes the placeholder out, Edit > Redo brings it
# back). Then the engine is started again and the editor quits on Ctrl+Q
# with it running (lib/late.bash).
# Usage: bash late_answer_stopped.sh <path-to-tarvolin> <scratch-dir>
set -uo pipefail
exe="$1"
scratch="$2/late_answer_stopped"
e2e_name=late_answer_stopped
doc="$scratch/stopped.tvdc"
source "$(dirname "$0")/lib/late.bash"

factor_held "$doc" "$number"
shot working
pid="$(maxima_pid)"
choose_menu Calculation 'Stop Engine'
wait_until "$e2e_patience" eval '! kill -0 "$pid" 2>/dev/null' || die "Stop Engine left Maxima running"
wait_for_calculation "$ended" "the factorisation of $number"
shot cancelled
title="$(xdotool getwindowname "$window")"
case "$title" in *'*'*) ;; *) die "the window reads unmodified after Stop Engine: '$title'" ;; esac
saved_holds 'Calc' || die "Stop Engine took the placeholder out of the document"
[ "$(page_change working cancelled)" -gt 0 ] 2>/dev/null \
    || die "the placeholder still reads \"Working...\" after Stop Engine"
# The step is the calculation's: Undo takes the placeholder out, Redo brings
# it back.
keys ctrl+z
saved_holds '!' 'Calc' || die "Ctrl+Z after Stop Engine left the placeholder"
holds '109' || die "Ctrl+Z after Stop Engine undid the typing, not the calculation"
redo_offered || die "Edit offers no Redo of the cancelled calculation"
focus
saved_holds 'Calc' || die "Edit > Redo did not bring the cancelled placeholder back"

# The engine stopped starts again, and the editor quits with it running.
focus
keys alt+c e
wait_until "$e2e_patience" eval '[ -n "$(maxima_pid)" ] && [ "$(maxima_pid)" != "$pid" ]' \
    || die "Start Engine after Stop Engine started no Maxima: $(tail -5 "$log")"
wait_until "$e2e_patience" maxima_started || die "Maxima started again did not answer its start-up commands"
find_maxima
quit_editor
echo "late_answer_stopped: Stop Engine left a cancelled placeholder with its step, and the engine" \
    "started again; screenshots in $scratch"
exit 0
