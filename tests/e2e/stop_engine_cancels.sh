#!/usr/bin/env bash
# End-to-end: Calculation > Stop Engine while the real Maxima works cancels
# the calculation, which is no failure: its placeholder stays where it stood,
# reading "Canceled", the window reads modified, and the calculation's step
# stays in the history (Ctrl+Z takes the placeholder out, Edit > Redo brings
# it back). 2^227-1 is factored on a private Xvfb display, which takes
# Maxima seconds; the engine is stopped meanwhile. Screenshots of the
# placeholder working and cancelled are left in the scratch folder.
# Usage: bash stop_engine_cancels.sh <path-to-tarvolin> <scratch-dir>
set -uo pipefail
exe="$1"
scratch="$2/stop_engine_cancels"
rm -rf "$scratch"
mkdir -p "$scratch"
log="$scratch/stop_engine_cancels.log"
doc="$scratch/stopped.tvdc"

e2e_name=stop_engine_cancels
source "$(dirname "$0")/lib/x11.bash"
source "$(dirname "$0")/lib/page.bash"
source "$(dirname "$0")/lib/engine.bash"

if ! command -v maxima >/dev/null; then
    echo "stop_engine_cancels: skipped, maxima is not installed (scripts/deps.sh installs it)"
    exit 0
fi
require_tools Xvfb xdotool import convert compare python3 pgrep
start_xvfb "$scratch/xvfb.log"
private_settings "$scratch/"
ui_probe "$scratch/probe.log"

start_editor
start_engine
factor_held "$doc"
import -window root "$scratch/working.png" || die "screenshot failed"
pid="$(maxima_pid)"
choose_menu Calculation 'Stop Engine'
wait_until "$e2e_patience" eval '! kill -0 "$pid" 2>/dev/null' || die "Stop Engine left Maxima running"
wait_for_calculation "$ended" "the factorisation of 2^227-1"
import -window root "$scratch/stopped.png" || die "screenshot failed"
title="$(xdotool getwindowname "$window")"
case "$title" in *'*'*) ;; *) die "the window reads unmodified after Stop Engine: '$title'" ;; esac
saved_holds 'Calc' || die "Stop Engine took the placeholder out of the document"
for shot in working stopped; do page_of "$scratch/$shot.png" "$scratch/$shot-page.png"; done
[ "$(pixels_differing "$scratch/working-page.png" "$scratch/stopped-page.png")" -gt 0 ] 2>/dev/null \
    || die "the placeholder still reads \"Working...\" after Stop Engine"

# The step is the calculation's: Undo takes the placeholder out, Redo brings
# it back.
keys ctrl+z
saved_holds '!' 'Calc' || die "Ctrl+Z after Stop Engine left the placeholder"
holds '227' || die "Ctrl+Z after Stop Engine undid the typing, not the calculation"
redo_offered || die "Edit offers no Redo of the cancelled calculation"
focus
saved_holds 'Calc' || die "Edit > Redo did not bring the cancelled placeholder back"

keys ctrl+q
wait_for_exit || die "the program did not quit on Ctrl+Q"
wait "$app_pid"
app_pid=""
cleanup
echo "stop_engine_cancels: the cancelled placeholder stayed with its step; screenshots in $scratch"
exit 0
