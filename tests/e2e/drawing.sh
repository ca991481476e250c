#!/usr/bin/env bash
# End-to-end drawing on the real window, on a private Xvfb display: a fresh
# window is saved empty; a drawing is inserted from the Element menu with key
# presses; with the pencil tool two vertices are clicked and a segment is
# stroked between them; the segment is selected and its length fixed; one
# vertex is dragged. The saved file's constraint equations all hold (the
# drawing_equations program built beside the editor prints them). Undoing
# every step gives back the empty document byte for byte, redoing them the
# same file again, and the file reopened saves to itself. Then a state
# diagram: two states made with the Make State tool and a transition drawn
# between them with the Transition tool; one state is dragged by a press
# inside its disc; the saved file keeps the transition glued to both states,
# and reopened it shows the state where it was dropped.
# Usage: bash drawing.sh <path-to-tarvolin> <scratch-dir>
set -uo pipefail
exe="$1"
scratch="$2/drawing"
equations="$(dirname "$exe")/drawing_equations"
rm -rf "$scratch"
mkdir -p "$scratch"
log="$scratch/drawing.log"
shot="$scratch/drawing.png"

e2e_name=drawing
source "$(dirname "$0")/lib/x11.bash"

require_tools Xvfb xdotool import convert cmp awk
[ -x "$equations" ] || { echo "$e2e_name: $equations is missing (built with the editor)" >&2; exit 1; }
start_xvfb "$scratch/xvfb.log"
private_settings "$scratch/"
ui_probe "$scratch/probe.log"

start() {
    dx=0
    "$exe" "$@" >>"$log" 2>&1 &
    app_pid=$!
    wait_for_window "$log"
    [ $# -eq 0 ] || wait_for_title "$(basename "$1")"
    focus
}

quit() {
    focus
    xdotool key ctrl+q
    wait_for_exit || fail "the program did not quit on Ctrl+Q"
    wait "$app_pid"
    app_pid=""
}

keys() { send_keys "$@"; }

# Save As through the dialog, waiting for the file.
save_as() {
    keys alt+f a
    wait_for_dialog "Save File" "File > Save As"
    send_text "$1" 20
    keys Return
    wait_for_saved "$1" "the document was not saved as $1"
    focus
}

# The main window takes the keys again once a dialog has closed.
focus() {
    xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
    wait_until "$e2e_patience" has_focus "$window" || fail "the window did not take the keyboard"
}

# Points inside the window. Without a window manager the window sits where
# the program puts it with the size it asks for. The Drawing dock's tool
# grid (four tools to a line, in the palette's order) stands at the window's
# right edge: its tools are given by their distance from that edge. Points
# in the drawing are given for a drawing whose frame's left side stands at
# x 76 once the dock shows, and moved by dx, by where it stands: the view
# scrolls sideways to keep the current drawing in sight when the dock has
# narrowed it, by as much as the window's width leaves.
dx=0
click_at() { send_click $(($1 + dx)) "$2"; }
click_tool() {
    local X Y WIDTH HEIGHT SCREEN WINDOW
    eval "$(xdotool getwindowgeometry --shell "$window")"
    send_click $((WIDTH - $1)) "$2"
}
# A press, ten moves and the release, at a hand's pace.
drag_from_to() {
    local x0=$(($1 + dx)) y0="$2" x1=$(($3 + dx)) y1="$4" i
    send_press "$x0" "$y0"
    for i in $(seq 1 10); do
        xdotool mousemove --window "$window" $((x0 + (x1 - x0) * i / 10)) $((y0 + (y1 - y0) * i / 10))
        nap 0.05
    done
    send_release
}
# The dock takes its place beside the document once the drawing is
# current: a point below its tool grid turns from the document's white to
# the dock's grey, and the drawing's frame turns green. Where the frame's
# left side stands once it stays there sets dx.
wait_for_dock() {
    local colour left seen=""
    eval "$(xdotool getwindowgeometry --shell "$window")"
    local end=$(($EPOCHSECONDS + e2e_patience))
    while [ "$EPOCHSECONDS" -lt "$end" ]; do
        colour="$(import -window root -crop "1x1+$((X + WIDTH - 85))+$((Y + 610))" txt:- 2>/dev/null \
            | tail -1 | grep -o '#[0-9A-F]\{6\}')"
        left="$(import -window root -crop "${WIDTH}x1+$X+$((Y + 300))" -depth 8 txt:- 2>/dev/null \
            | grep -m1 "#008000" | cut -d, -f1)"
        if [ -n "$colour" ] && [ "$colour" != "#FFFFFF" ] && [ -n "$left" ]; then
            if [ "$left" = "$seen" ]; then
                dx=$((left - 76))
                return
            fi
            seen="$left"
        fi
        nap 0.1
    done
    fail "the Drawing dock did not open"
}
selection_tool=(138 402)
pencil_tool=(102 402)
fix_distance=(30 489)
# Once the dock shows, the drawing's frame spans x 76-699, y 73-545 (moved
# by dx).
first=(195 220)
second=(395 370)
middle=(295 295)
dragged=(445 270)

start
save_as "$scratch/empty.tvdc"

choose_menu Element Drawing
# A press inside the drawing makes it current; the Drawing dock opens.
click_at 438 310
wait_for_dock

# Pencil: a click without moving makes a vertex; the stroke between the two
# takes them over as its ends.
click_tool "${pencil_tool[@]}"
click_at "${first[@]}"
click_at "${second[@]}"
drag_from_to "${first[@]}" "${second[@]}"

# Selection tool: the segment is selected and its length fixed.
click_tool "${selection_tool[@]}"
click_at "${middle[@]}"
click_tool "${fix_distance[@]}"
save_as "$scratch/fixed.tvdc"

# One vertex dragged alone; the other follows only as far as the fixed
# length needs.
drag_from_to "${second[@]}" "${dragged[@]}"
import -window root "$shot" || fail "screenshot failed"
save_as "$scratch/s1.tvdc"
grep -q "Draw" "$scratch/s1.tvdc" || fail "the saved document holds no drawing"
cmp -s "$scratch/fixed.tvdc" "$scratch/s1.tvdc" && fail "the drag changed nothing"

QT_QPA_PLATFORM=offscreen "$equations" "$scratch/s1.tvdc" >"$scratch/equations.txt" 2>>"$log" \
    || fail "drawing_equations could not read the saved document"
cat "$scratch/equations.txt"
# Two vertices and one segment ended up with one length holder: its one
# equation, and each value within 1e-9 of zero.
awk '/ equation [0-9]+: / { n++; v = $NF; if (v < 0) v = -v; if (v > 1e-9 || v != v) bad++ }
     END { exit !(n >= 1 && bad == 0) }' "$scratch/equations.txt" \
    || fail "after the drag a constraint equation is off by more than 1e-9 (or none was made)"
grep -q "DstC equation" "$scratch/equations.txt" || fail "no fixed distance was made"
# The stroke took both clicked vertices over: the segment is the only shape.
grep -qx "drawing 1 shapes: Segm" "$scratch/equations.txt" \
    || fail "the drawing should hold the one segment and nothing else"

# The steps: insert, two vertices, the stroke, the click that selected the
# segment (a press on a shape posts a "Move" even when nothing moved), the
# fixed distance and the drag.
steps=7
for _ in $(seq 1 $steps); do keys ctrl+z; done
save_as "$scratch/undone.tvdc"
cmp -s "$scratch/empty.tvdc" "$scratch/undone.tvdc" \
    || fail "after undoing every step the save differs from the empty document's"

for _ in $(seq 1 $steps); do choose_menu Edit "Redo*"; done
save_as "$scratch/redone.tvdc"
cmp -s "$scratch/s1.tvdc" "$scratch/redone.tvdc" \
    || fail "after redoing every step the save differs from the first one"
quit

start "$scratch/s1.tvdc"
save_as "$scratch/reopened.tvdc"
cmp -s "$scratch/s1.tvdc" "$scratch/reopened.tvdc" || fail "the reopened document saves differently"
quit

# A state diagram in a new document: two states and a transition between
# them; one state dragged by a press inside its disc; saved and reopened.
states_shot="$scratch/states.png"
reopened_shot="$scratch/states-reopened.png"
hand_tool=(66 402)
make_state=(138 576)
transition_tool=(102 576)
# A new state goes to the middle of the visible area; the view is panned
# between the two so that the first ends up left of the second.
view_middle=(388 309)
state_a=(238 309)
state_b=(388 309)
dropped_a=(238 429)
# A state's radius on the screen: 0.45 x 75 page points across.
state_radius=29

# A stroke through the given points (x y pairs), pressed at the first and
# released at the last, with moves between them as a hand draws.
stroke() {
    local -a p=("$@")
    local i j x0 y0 x1 y1
    send_press $((p[0] + dx)) "${p[1]}"
    for ((i = 0; i + 3 < ${#p[@]}; i += 2)); do
        x0=$((p[i] + dx)) y0=${p[i + 1]} x1=$((p[i + 2] + dx)) y1=${p[i + 3]}
        for j in 1 2 3 4 5; do
            xdotool mousemove --window "$window" $((x0 + (x1 - x0) * j / 5)) $((y0 + (y1 - y0) * j / 5))
            nap 0.05
        done
    done
    send_release
}
# Make State through its dialog, with the name given.
make_state() {
    click_tool "${make_state[@]}"
    wait_for_dialog "Make State" "the Make State tool"
    send_text "$1" 20
    keys Return
    focus
}
# The number of dark pixels in a square of the given half side about a
# window point of a screenshot of the whole screen.
dark_pixels() {
    local X Y WIDTH HEIGHT SCREEN WINDOW
    eval "$(xdotool getwindowgeometry --shell "$window")"
    convert "$1" -crop "$((2 * $4 + 1))x$((2 * $4 + 1))+$((X + $2 + dx - $4))+$((Y + $3 - $4))" +repage \
        -colorspace gray -threshold 50% -negate -format '%[fx:round(mean*w*h)]' info:
}

start
choose_menu Element Drawing
click_at 438 310
wait_for_dock
make_state A
click_tool "${hand_tool[@]}"
drag_from_to "${view_middle[@]}" $((view_middle[0] - 150)) "${view_middle[1]}"
make_state B
# The transition tool: a bent stroke from the middle of A to just inside
# the near side of B.
click_tool "${transition_tool[@]}"
stroke "${state_a[@]}" 288 284 338 284 $((state_b[0] - state_radius + 8)) "${state_b[1]}"
wait_for_dialog "Make Transition" "a stroke from one state to another"
send_text a 20
keys Return
focus

# The selection tool: state A pressed inside its disc, off its centre, on
# the part of the transition that its fill covers, and dragged down.
click_tool "${selection_tool[@]}"
drag_from_to $((state_a[0] + 12)) $((state_a[1] - 5)) $((dropped_a[0] + 12)) $((dropped_a[1] - 5))
import -window root "$states_shot" || fail "screenshot failed"
save_as "$scratch/states.tvdc"
grep -q "Draw" "$scratch/states.tvdc" || fail "the saved document holds no drawing"
quit

QT_QPA_PLATFORM=offscreen "$equations" "$scratch/states.tvdc" >"$scratch/states-equations.txt" 2>>"$log" \
    || fail "drawing_equations could not read the state diagram"
cat "$scratch/states-equations.txt"
# Two states, each a circle, and the transition's curve.
grep -q "^drawing 1 shapes:.*BCrv" "$scratch/states-equations.txt" || fail "no transition was made"
[ "$(grep -o ' Circ' "$scratch/states-equations.txt" | wc -l)" -ge 2 ] || fail "two states were not made"
# The transition's ends are glued to the states by equations: after the
# drag each still holds within 1e-6.
awk '/ equation [0-9]+: / { n++; v = $NF; if (v < 0) v = -v; if (v > 1e-6 || v != v) bad++ }
     END { exit !(n >= 4 && bad == 0) }' "$scratch/states-equations.txt" \
    || fail "after the state's drag the transition no longer keeps to the states"

start "$scratch/states.tvdc"
click_at 438 200
wait_for_dock
import -window root "$reopened_shot" || fail "screenshot failed"
# The state's rim is drawn where it was dropped (crossing the row of its
# centre on both sides), and nothing is left where it was before.
for side in -1 1; do
    [ "$(dark_pixels "$reopened_shot" $((dropped_a[0] + side * state_radius)) "${dropped_a[1]}" 4)" -gt 0 ] \
        || fail "the reopened drawing shows no state where state A was dropped (see $reopened_shot)"
done
[ "$(dark_pixels "$reopened_shot" "${state_a[@]}" 12)" -eq 0 ] \
    || fail "the reopened drawing still shows state A where it was before the drag (see $reopened_shot)"
# Saved once more, so that quitting asks nothing.
save_as "$scratch/states-again.tvdc"
quit
cleanup
echo "drawing: drawn with the pencil, fixed, dragged, undone, redone, reopened;" \
    "a state diagram's state dragged and reopened; screenshots $shot $states_shot $reopened_shot"
exit 0
