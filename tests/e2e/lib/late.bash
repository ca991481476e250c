# What the scripts of a calculation's answer that comes late share
# (late_answer_*.sh): the real Maxima behind an editor on a private Xvfb
# display, one of each per script, so that each script has the time a
# script gets whatever the others take on a busy machine. Maxima's Lisp is
# held stopped before each request and let go only after the user's steps,
# so the outcome comes after them however slowly or quickly the machine
# works (engine.bash). Sourced once the script has set `exe`, `scratch`
# (made afresh here), `e2e_name` and `doc`; screenshots of the script's
# moments are left in the scratch folder.

rm -rf "$scratch"
mkdir -p "$scratch"
log="$scratch/$e2e_name.log"

late_lib="$(dirname "${BASH_SOURCE[0]}")"
source "$late_lib/x11.bash"
source "$late_lib/page.bash"
source "$late_lib/engine.bash"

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

shot() { import -window root "$scratch/$1.png" || die "screenshot failed"; }
# The number of pixels of the page that differ between two moments' shots.
page_change() {
    local moment
    for moment in "$1" "$2"; do page_of "$scratch/$moment.png" "$scratch/$moment-page.png"; done
    pixels_differing "$scratch/$1-page.png" "$scratch/$2-page.png"
}

# Ctrl+Q with Maxima running, and the editor's end.
quit_editor() {
    focus
    keys ctrl+q
    wait_for_exit || die "the program did not quit on Ctrl+Q with Maxima running"
    wait "$app_pid"
    app_pid=""
    cleanup
}

start_editor
start_engine
