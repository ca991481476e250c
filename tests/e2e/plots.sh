#!/usr/bin/env bash
# End-to-end plots in the real window on a private Xvfb display. With the real
# Maxima: a 2-d plot is inserted from the Element menu, sin(x) is typed into
# it and Compute Plot (the range asked for in the plot's settings dialog)
# must replace the sample picture by Maxima's drawing. A horizontal minimum of
# `1);system("touch f")` must then be refused in the settings dialog, which
# stays open with the text as typed, and an expression
# `f("a");system("touch g");("")` with a message that names the expression;
# no file may appear. With the fake Mathematica kernel set in
# Engine Options, the same plot must show the kernel's picture. Screenshots
# are left in the scratch folder.
# Usage: bash plots.sh <path-to-tarvolin> <scratch-dir>
set -uo pipefail
# Absolute paths: the editor runs in a folder of its own.
exe="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
rm -rf "$2/plots"
mkdir -p "$2/plots/work" "$2/plots/tmp"
scratch="$(cd "$2/plots" && pwd)"
# The engines' private picture folders go here too, so that a killed editor
# leaves nothing behind and the search for a touched file covers them.
export TMPDIR="$scratch/tmp"
kernel="$(dirname "$exe")/tarvolin_fake_kernel"
log="$scratch/plots.log"
injection='1);system("touch f")'
list_injection='f("a");system("touch g");("")'

e2e_name=plots
source "$(dirname "$0")/lib/x11.bash"
source "$(dirname "$0")/lib/plot.bash"

require_tools maxima Xvfb xdotool xwininfo xclip import convert python3 pgrep md5sum
[ -x "$kernel" ] || {
    echo "$e2e_name: the fake kernel is not built beside the editor ($kernel)" >&2
    exit 1
}
start_xvfb "$scratch/xvfb.log"
ui_probe "$scratch/probe.log"

keys() { send_keys "$@"; }
text() { send_text "$1"; }
# Without a window manager a closed dialog leaves no window active, and the
# menu keys would reach nothing: give the window the focus before each.
focus() {
    xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
    wait_until "$e2e_patience" has_focus "$window" || fail "the window did not take the keyboard"
}

# Starts the editor in the work folder (Maxima's working folder too) with its
# own settings; the argument names the settings.
start_app() {
    private_settings "$scratch/$1-"
    (cd "$scratch/work" && exec "$exe") >>"$log" 2>&1 &
    app_pid=$!
    wait_for_window "$log"
    focus
}

stop_app() {
    kill "$app_pid" 2>/dev/null
    wait "$app_pid" 2>/dev/null
    app_pid=""
}

# Element > 2d Plot, then the expression; the caret stands in the plot's list.
insert_plot() {
    focus
    choose_menu Element "2d Plot"
    text 'sin(x)'
}

# Plot > Compute Plot; the plot has no range yet, so its settings dialog
# opens on the variable: the horizontal range 0 to 20 is filled in.
compute_new_plot() {
    focus
    keys alt+p c
    wait_for_dialog "2d Plot Settings" "Compute Plot asks for the missing range"
    keys Tab
    text 0
    keys Tab
    text 20
    keys Return
    wait_for_dialog_closed "2d Plot Settings"
}

# Waits for the plot's message box, leaves a screenshot and the box's text in
# `shown` and closes the box. The text is selectable: a click into it and a
# copy put it on the clipboard (the box takes the keys only once it has the
# focus). The copy reaches the clipboard once the editor has handled the
# keys: the clipboard is read until it holds the two expected texts in
# order, or the patience runs out.
# Usage: refused_message <what-is-refused> <screenshot-name> <text> <later-text>
refused_message() {
    wait_for_box "Plot" "$1"
    import -window root "$scratch/$2.png"
    expect_box_text "*$3*$4*" "$1" 20
    keys Return
}

# --- Maxima -----------------------------------------------------------------
start_app maxima
keys alt+c e
wait_until "$e2e_patience" eval '[ -n "$(pgrep -P "$app_pid")" ]' \
    || fail "Start Engine started no Maxima: $(cat "$log")"
# Compute Plot is offered once Maxima has answered its start-up
# commands; until then the start-up notice shows.
wait_until "$e2e_patience" maxima_started || fail "Maxima did not answer its start-up commands"

insert_plot
wait_for_picture maxima-sample "sample > 200" "a new plot does not show the sample picture"
compute_new_plot
# Maxima's curve spans the picture, and nothing of the sample is left.
wait_for_picture maxima-plot "curve > 400 and curve_w > 300 and curve_h > 200 and sample < 20" \
    "Maxima's plot of sin(x) did not replace the sample picture"

# A range that would end the call and run a command is refused in the
# settings dialog, before anything is sent: OK leaves the dialog open with
# the text as typed, and Cancel leaves the range that was drawn.
focus
choose_menu Element "Element Options..."
wait_for_dialog "2d Plot Settings" "Element Options on the plot"
keys Tab ctrl+a
text "$injection"
keys Return
import -window root "$scratch/maxima-refused.png"
xwininfo -id "$box" 2>/dev/null | grep -q IsViewable \
    || fail "a range that is not mathematics closed the settings dialog"
keys ctrl+a ctrl+c
shown="$(timeout 5 xclip -o -selection clipboard 2>/dev/null)"
[ "$shown" = "$injection" ] || fail "the refused range is not kept as typed: '$shown'"
keys Escape
wait_for_dialog_closed "2d Plot Settings"

# The same text as a second expression of the plot is refused too, naming
# the expression.
focus
keys ctrl+Return
text "$list_injection"
focus
keys alt+p c
refused_message "an expression that is not mathematics must be refused with a message" \
    maxima-refused-list "Expression 2" "$list_injection"
case "$shown" in
*"Expression 2"*"$list_injection"*) ;;
*) fail "the message does not name the expression: $shown" ;;
esac
# Had the text reached Maxima, the file would appear within moments.
touched() { found="$(find "$scratch" -name f -o -name g 2>/dev/null)"; [ -n "$found" ]; }
wait_until 2 touched && fail "document text reached Maxima and ran: $found"
wait_for_picture maxima-kept "curve > 400 and sample < 20" "the refused plot lost its picture"
ls "$TMPDIR"/tarvolin-plots-*/ >/dev/null 2>&1 \
    || fail "Maxima's pictures were not drawn in the private folder under TMPDIR"
stop_app

# --- Mathematica with the fake kernel ---------------------------------------
export TARVOLIN_FAKE_KERNEL_LOG="$scratch/kernel.log"
start_app mathematica
# Calculation > Engine > Mathematica; Engine Options: the path field has the
# focus and OK is the default button; then Start Engine.
choose_menu Calculation Engine Mathematica
focus
choose_menu Calculation "Engine Options..."
wait_for_dialog "Mathematica Options" "Engine Options"
keys ctrl+a
text "$kernel"
keys Return
wait_for_dialog_closed "Mathematica Options"
focus
choose_menu Calculation "Start Engine"
wait_until "$e2e_patience" test -s "$TARVOLIN_FAKE_KERNEL_LOG" \
    || fail "the fake kernel received nothing: the engine did not start"
wait_until "$e2e_patience" grep -q '^EvaluatePacket\[ToExpression\["' "$TARVOLIN_FAKE_KERNEL_LOG" \
    || fail "no start-up command reached the kernel"

insert_plot
compute_new_plot
wait_for_picture mathematica-plot "kernel > 20000 and kernel_w > 300 and kernel_h > 150 and sample < 20" \
    "the fake kernel's picture is not shown in the plot"
grep -q '^Export\["[^"]*", Plot\[Sin\[KxUser`x\]' "$TARVOLIN_FAKE_KERNEL_LOG" \
    || fail "the kernel was not asked to export a plot of sin(x): $(cat "$TARVOLIN_FAKE_KERNEL_LOG")"
stop_app
cleanup
echo "plots: Maxima drew sin(x); an injected range was refused in the dialog" \
    "and an injected expression by name, no file appeared; the fake kernel's picture was shown"
exit 0
