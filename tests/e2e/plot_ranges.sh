#!/usr/bin/env bash
# End-to-end plot settings in the real window on a private Xvfb display,
# with the real Maxima: a plot that fails must keep what was typed. An empty
# plot, its variable and range typed into the dialog Compute Plot opens, fails
# ("There is nothing to plot."), and its settings must still hold them; the
# expression typed, the next Compute Plot must draw without asking again.
# Screenshots are left in the scratch folder.
# Usage: bash plot_ranges.sh <path-to-tarvolin> <scratch-dir>
set -uo pipefail
# Absolute paths: the editor runs in a folder of its own.
exe="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
rm -rf "$2/plot_ranges"
mkdir -p "$2/plot_ranges/work" "$2/plot_ranges/tmp"
scratch="$(cd "$2/plot_ranges" && pwd)"
# Maxima's private picture folders go here too, so a killed editor leaves
# nothing behind.
export TMPDIR="$scratch/tmp"
log="$scratch/plot_ranges.log"

e2e_name=plot_ranges
source "$(dirname "$0")/lib/x11.bash"
source "$(dirname "$0")/lib/plot.bash"

require_tools Xvfb xdotool xwininfo xclip import convert python3 pgrep
if ! command -v maxima >/dev/null; then
    echo "plot_ranges: skipped, maxima is not installed (scripts/deps.sh installs it)"
    exit 0
fi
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
shot() { import -window root "$scratch/$1.png" 2>/dev/null; }

# Starts the editor in the work folder with its own settings (the argument
# names them) and Maxima in it; Compute Plot is offered once Maxima has
# answered its start-up commands.
start_app() {
    private_settings "$scratch/$1-"
    (cd "$scratch/work" && exec "$exe") >>"$log" 2>&1 &
    app_pid=$!
    wait_for_window "$log"
    focus
    keys alt+c e
    wait_until "$e2e_patience" eval '[ -n "$(pgrep -P "$app_pid")" ]' \
        || fail "Start Engine started no Maxima: $(cat "$log")"
    wait_until "$e2e_patience" maxima_started || fail "Maxima did not answer its start-up commands"
}

stop_app() {
    kill "$app_pid" 2>/dev/null
    wait "$app_pid" 2>/dev/null
    app_pid=""
}

compute_plot() {
    focus
    keys alt+p c
}

# The text of the field that has the keyboard, as a user copies it.
copied=""
copy_focused() {
    keys ctrl+a ctrl+c
    copied="$(timeout 5 xclip -o -selection clipboard 2>/dev/null)"
}

# The field that has the keyboard holds the text.
# Usage: field_is <text> <what>
field_is() {
    copy_focused
    [ "$copied" = "$1" ] || { shot failed; fail "$2: the field holds '$copied', not '$1'"; }
}

# --- A failed plot keeps what was typed --------------------------------------
start_app kept
focus
choose_menu Element "2d Plot"
compute_plot
wait_for_dialog "2d Plot Settings" "Compute Plot on an empty plot asks for its range"
text t
keys Tab
text -2
keys Tab
text 3
keys Return
wait_for_dialog_closed "a range typed for an empty plot"
wait_for_box "Plot" "an empty plot must fail with a message"
shot kept-failed
expect_box_text "*nothing to plot*" "the failure of an empty plot" 20
keys Return
focus
choose_menu Element "Element Options..."
wait_for_dialog "2d Plot Settings" "Element Options after the failed plot"
field_is t "the variable after a failed plot"
keys Tab
field_is -2 "the minimum after a failed plot"
keys Tab
field_is 3 "the maximum after a failed plot"
keys Escape
wait_for_dialog_closed "Cancel"
# The caret is still in the plot's expression.
focus
text 'sin(t)'
compute_plot
# Asked again, the dialog would stand over a plot that never changes.
wait_for_picture kept-drawn "curve > 400 and curve_w > 300 and curve_h > 200 and sample < 20" \
    "the kept range was not drawn"
stop_app

cleanup
echo "plot_ranges: a failed plot kept its settings, and the next Compute Plot drew with them"
exit 0
