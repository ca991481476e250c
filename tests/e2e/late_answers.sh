#!/usr/bin/env bash
# End-to-end: a calculation's answer that comes late, with the real Maxima on
# a private Xvfb display. One editor and one Maxima serve every phase, each
# phase in a window of its own (Ctrl+N, the window before it closed), so each
# document has a history of its own. Maxima's Lisp is held stopped before
# each request and let go only after the user's steps, so the outcome comes
# after them however slowly or quickly the machine works (lib/engine.bash).
# Phases:
# - shown: the factors of 2^109-1 come while everything is selected (Ctrl+A),
#   so that nothing blinks and no key or click comes after the answer; once
#   the window has done all it set off, the page differs from what it showed
#   while Maxima worked, and is what the window draws afresh (laid out at
#   150% and back at its own 125%); the saved file holds the factors.
# - restored: a placeholder that an Undo or Redo brings back after its
#   calculation has ended shows the answer, never "Working..." for good.
#   2^109-1 is factored and, while Maxima works, everything is selected and
#   deleted; once the answer has come, Ctrl+Z brings the factors in the
#   placeholder's place; every step undone gives back the number typed, every
#   step redone deletes everything again. Then y=factor[2^109-1] is
#   simplified in place ("Simplify both sides in place": Maxima factors the
#   number and multiplies it out again), undone while Maxima works, and once
#   the answer has come Edit > Redo must bring the simplified equation.
# - undo: 2^109-1 is factored; while Maxima works a paragraph follows the
#   placeholder's (Return), which is selected and wrapped in an integral
#   (Ctrl+I) with 2 typed beside it. Once the factors are in, everything is
#   deleted; Ctrl+Z brings the factors back, Ctrl+Z to the start takes the
#   calculation out, Edit > Redo redoes every step and Ctrl+Z undoes them
#   again. The editor must still run and save the number typed and, after
#   the Undo of the deletion, the factors.
# - stopped: Calculation > Stop Engine while Maxima works cancels the
#   calculation, which is no failure: its placeholder stays where it stood,
#   reading "Canceled", the window reads modified, and the step stays in the
#   history (Ctrl+Z takes the placeholder out, Edit > Redo brings it back).
# Then the engine is started again and the editor quits on Ctrl+Q with it
# running. Screenshots of each phase's moments are left in the scratch
# folder, named after the phase.
# Usage: bash late_answers.sh <path-to-tarvolin> <scratch-dir>
set -uo pipefail
exe="$1"
scratch="$2/late_answers"
rm -rf "$scratch"
mkdir -p "$scratch"
log="$scratch/late_answers.log"

e2e_name=late_answers
source "$(dirname "$0")/lib/x11.bash"
source "$(dirname "$0")/lib/page.bash"
source "$(dirname "$0")/lib/engine.bash"

require_tools maxima Xvfb xdotool xwininfo import convert compare python3 pgrep
start_xvfb "$scratch/xvfb.log"
private_settings "$scratch/"
ui_probe "$scratch/probe.log"

# 2^109-1 = 745988807 * 870035986098720987332873, which Maxima factors at
# once: the exponent typed, the larger factor and the number multiplied out
# each hold neither of the others.
number='2^109-1'
factor='870035986098720987332873'
product='649037107316853453566312041152511'

running() { kill -0 "$app_pid" 2>/dev/null; }
# Ctrl+Z until the saved file holds the text (or, with !, not), at most the
# given presses.
# Usage: undo_until <presses> [!] <text>
undo_until() {
    local presses=0 most="$1"
    shift
    until saved_holds "$@"; do
        presses=$((presses + 1))
        [ "$presses" -le "$most" ] || return 1
        keys ctrl+z
        running || return 1
    done
}
# Edit > Redo for as long as it is offered, at most the given steps; leaves
# their number in `redone`.
redo_all() {
    redone=0
    while redo_offered; do
        redone=$((redone + 1))
        [ "$redone" -le "$1" ] || die "Redo is still offered after $1 steps redone"
        running || die "the editor ended on Redo: $(tail -5 "$log")"
    done
}

# The top-level windows of the editor on the screen but the given one.
other_window() {
    xdotool search --maxdepth 1 --onlyvisible --pid "$app_pid" 2>/dev/null | grep -vx "$1" | head -1
}
# A phase's document, saved as the file given: after the first phase, a new
# window (Ctrl+N) with a history of its own beside the same engine; the
# window before it, its document saved, is closed (Ctrl+W), which hands the
# engine to the new one.
# Usage: new_phase <phase> <file>
new_phase() {
    local old="$window" new
    if [ -n "${phase:-}" ]; then
        keys ctrl+n
        wait_until "$e2e_patience" eval '[ -n "$(other_window "$old")" ]' \
            || die "Ctrl+N showed no new window for the phase $1"
        new="$(other_window "$old")"
        focus
        keys ctrl+w
        wait_until "$e2e_patience" eval '! xwininfo -id "$old" 2>/dev/null | grep -q IsViewable' \
            || die "Ctrl+W left the window of the phase $phase open"
        window="$new"
    fi
    phase="$1"
    doc="$2"
    focus
    running || die "the editor ended before the phase $phase: $(tail -5 "$log")"
}
shot() { import -window root "$scratch/$phase-$1.png" || die "screenshot failed"; }
# The number of pixels of the page that differ between two moments' shots of
# the phase.
page_change() {
    local moment
    for moment in "$1" "$2"; do page_of "$scratch/$phase-$moment.png" "$scratch/$phase-$moment-page.png"; done
    pixels_differing "$scratch/$phase-$1-page.png" "$scratch/$phase-$2-page.png"
}

start_editor
start_engine

# --- shown -------------------------------------------------------------------
new_phase shown "$scratch/shown.tvdc"
factor_held "$doc" "$number"
keys ctrl+a
shot working
let_maxima_go
wait_for_calculation "$ended" "the factorisation of $number"
shot answered
# What the window draws afresh: the page laid out and painted whole at
# another magnification and back again, the selection as it was.
choose_menu View '150%'
choose_menu View '125%'
shot fresh
changed="$(page_change working answered)"
[ "$changed" -gt 0 ] 2>/dev/null \
    || die "the screen still shows \"Working...\" after the factors came (screenshots in $scratch)"
stale="$(page_change answered fresh)"
[ "$stale" = 0 ] \
    || die "$stale pixels of the page were stale after the factors came (screenshots in $scratch)"
saved_holds "$factor" || die "the saved file lacks the factors of $number"

# --- restored ----------------------------------------------------------------
# Deleted while Maxima works, brought back by Ctrl+Z once the answer is in.
new_phase restored "$scratch/restored.tvdc"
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

# --- undo --------------------------------------------------------------------
new_phase undo "$scratch/factored.tvdc"
factor_held "$doc" "$number"
# While Maxima works: a paragraph after the placeholder's, the placeholder
# selected and wrapped in an integral, 2 typed in its integrand after it.
keys Return Up End shift+Left ctrl+i
text '2'
saved_holds '!' "$factor" || die "the factors came before the steps taken while Maxima worked"
running || die "the editor ended while Maxima worked: $(tail -5 "$log")"
let_maxima_go
# The factors arrive in the placeholder's place, in the integral.
wait_for_calculation "$ended" "the factorisation of $number"
saved_holds "$factor" || die "the factors of $number are not where the placeholder stood"
# Everything selected and deleted.
focus
keys ctrl+a BackSpace
saved_holds '!' "$factor" || die "Select All and Backspace left the factors"
undo_until 4 "$factor" || die "Ctrl+Z did not bring the deleted factors back: $(tail -5 "$log")"
running || die "the editor ended on Ctrl+Z: $(tail -5 "$log")"
# Every step undone: the calculation's paragraph goes, the number stays.
for _ in $(seq 1 12); do keys ctrl+z; done
running || die "the editor ended on Ctrl+Z: $(tail -5 "$log")"
saved_holds '!' "$factor" || die "undoing every step left the factors"
saved_holds '109' || die "undoing every step took the number typed out"
# Every step redone from the Edit menu, then undone again: the first Ctrl+Z
# takes back the deletion Redo made again, pasting what it cut.
redo_all 40
focus
redone_without_factors=yes
saved_holds '!' "$factor" || redone_without_factors=no
keys ctrl+z
running || die "the editor ended on Ctrl+Z after Redo: $(tail -5 "$log")"
[ "$redone_without_factors" = yes ] || die "redoing every step left the factors, which the last step deleted"
undo_until 4 "$factor" || die "Ctrl+Z after Redo did not bring the deleted factors back: $(tail -5 "$log")"
for _ in $(seq 1 "$redone"); do keys ctrl+z; done
running || die "the editor ended on Ctrl+Z after Redo: $(tail -5 "$log")"
saved_holds '109' || die "undoing every step after Redo took the number typed out"

# --- stopped -----------------------------------------------------------------
new_phase stopped "$scratch/stopped.tvdc"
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
keys ctrl+q
wait_for_exit || die "the program did not quit on Ctrl+Q with Maxima running"
wait "$app_pid"
app_pid=""
cleanup
echo "late_answers: the factors showed as they came with everything selected, came back with their" \
    "placeholders on Undo and Redo, came after their placeholder was wrapped and every step undid and" \
    "redid, and Stop Engine left a cancelled placeholder with its step; screenshots in $scratch"
exit 0
