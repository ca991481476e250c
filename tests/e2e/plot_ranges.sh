#!/usr/bin/env bash
# End-to-end plot ranges in the real window on a private Xvfb display, with
# the real Maxima. First, ranges no picture can be drawn with: a 2-d plot of
# sin(x) is computed, and in the settings dialog that Compute Plot opens a
# reversed range (5 to -5), an equal one (-5 to -5), a letter as a bound, a
# factorial above the maximum (3! to -5), a function called with round
# brackets (-sqrt(30)) and a bound too large to draw (-10^400) must each keep
# the dialog open, say why beside the range and keep every value typed; a
# range mended from there, its minimum written with an exponent (-2e1, that
# is -20), must then be drawn. A range only Maxima can value, which it refuses
# (gamma[3] to 1), must open the dialog again with the reason in the same
# words, and OK on it as it stands be refused; mended there, it is drawn.
# Second, a plot that fails must keep what was typed: an empty plot, its
# variable and range typed into the dialog Compute Plot opens, fails ("There
# is nothing to plot."), and its settings must still hold them; the
# expression typed, the next Compute Plot must draw without asking again.
# Each picture is judged on one screenshot, taken once the editor has shown
# what the plot's answer set off (the probe says when). Screenshots are left
# in the scratch folder.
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
below='The minimum must be below the maximum.'
number='A bound must be a number, such as -2.5 or pi/2.'
square="A function's argument goes in square brackets, such as sqrt[2]."
large='A bound must lie between -10^307 and 10^307 to be drawn.'

e2e_name=plot_ranges
source "$(dirname "$0")/lib/x11.bash"
source "$(dirname "$0")/lib/plot.bash"

require_tools Xvfb xdotool xwininfo xclip import convert python3 pgrep maxima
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

# Compute Plot, and the answer Maxima gives to it shown.
# Usage: plot_answered <what>
plot_answered() {
    local before
    before="$(plots_answered)"
    compute_plot
    wait_for_plot_answer "$before" "$1"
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

dialog_open() { xwininfo -id "$box" 2>/dev/null | grep -q IsViewable; }

# The message the dialog `box` shows beside a range, in the colour of a
# warning: found on a screenshot, clicked (its text is selectable) and
# copied. Leaves the keyboard on the message.
# Usage: dialog_message_is <text> <what> <screenshot-name>
dialog_message_is() {
    local X Y WIDTH HEIGHT SCREEN WINDOW found before
    shot "$3"
    eval "$(xdotool getwindowgeometry --shell "$box")"
    found="$(python3 - "$scratch/$3.png" "$X" "$Y" "$WIDTH" "$HEIGHT" <<'PY'
import subprocess, sys
path, left, top, w, h = sys.argv[1], *(int(a) for a in sys.argv[2:])
raw = subprocess.run(["convert", path, "-crop", f"{w}x{h}+{left}+{top}", "+repage", "-depth", "8", "rgb:-"],
                     capture_output=True).stdout
red = [(i % w, i // w) for i in range(len(raw) // 3)
       if raw[3 * i] > 100 and raw[3 * i] - raw[3 * i + 1] > 70 and raw[3 * i] - raw[3 * i + 2] > 70]
# The topmost band of red rows is the message; the red of the Cancel
# button's icon lies further down. A row of the message holds many red
# pixels, one of a field's text cursor, which is reddish and blinks, one.
per_row = {}
for p in red:
    per_row[p[1]] = per_row.get(p[1], 0) + 1
rows = sorted(y for y, n in per_row.items() if n >= 5)
band = rows[:1]
for y in rows[1:]:
    if y - band[-1] > 6:
        break
    band.append(y)
red = [p for p in red if band and band[0] <= p[1] <= band[-1]]
if red:
    xs, ys = [p[0] for p in red], [p[1] for p in red]
    print((min(xs) + max(xs)) // 2, (min(ys) + max(ys)) // 2)
PY
)"
    [ -n "$found" ] || fail "$2: the dialog shows no message (screenshot $scratch/$3.png)"
    before="$(inputs_taken release)"
    # shellcheck disable=SC2086
    xdotool mousemove --window "$box" $found click 1
    wait_for_input release "$before" 1 "the click on the message"
    copy_focused
    [ "$copied" = "$1" ] || fail "$2: the dialog says '$copied', not '$1' (screenshot $scratch/$3.png)"
}

# After OK, the settings dialog must still be open with the minimum field
# holding the keyboard, and say why; the variable, the minimum and the
# maximum must be as typed. The keyboard ends on the minimum again: OK
# pressed once more is refused once more.
# Usage: refused <what> <screenshot-name> <minimum> <maximum> <message>
refused() {
    dialog_open || { shot "$2"; fail "the dialog closed on $1 (screenshot $scratch/$2.png)"; }
    field_is "$3" "the minimum after $1"
    keys shift+Tab
    field_is x "the variable after $1"
    keys Tab Tab
    field_is "$4" "the maximum after $1"
    dialog_message_is "$5" "$1" "$2"
    keys Return
    dialog_open || fail "OK pressed again closed the dialog after $1"
    field_is "$3" "the minimum after $1 and OK again"
}

# --- Ranges that cannot be drawn are refused in the dialog -------------------
start_app ranges
focus
choose_menu Element "2d Plot"
text 'sin(x)'
expect_picture ranges-sample "sample > 200" "a new plot does not show the sample picture"
compute_plot
wait_for_dialog "2d Plot Settings" "Compute Plot asks for the missing range"
# The variable, x, is filled in already.
keys Tab
text 5
keys Tab
text -5
keys Return
refused "a reversed range" ranges-reversed 5 -5 "$below"
# The minimum holds the keyboard with its text selected: typing replaces it.
text -5
keys Return
refused "an equal range" ranges-equal -5 -5 "$below"
text a
keys Return
refused "a letter as the minimum" ranges-letter a -5 "$number"
text '3!'
keys Return
refused "a factorial above the maximum" ranges-factorial '3!' -5 "$below"
text '-sqrt(30)'
keys Return
refused "a function called with round brackets" ranges-round '-sqrt(30)' -5 "$square"
text '-10^400'
keys Return
refused "a bound too large to draw" ranges-large '-10^400' -5 "$large"
before="$(plots_answered)"
text -2e1
keys Return
wait_for_dialog_closed "a range that can be drawn"
wait_for_plot_answer "$before" "the mended range"
drawn="curve > 400 and curve_w > 300 and curve_h > 200 and sample < 20"
expect_picture ranges-drawn "$drawn" "the mended range was not drawn"
drawn_before="$counts"

# Maxima refuses a range the dialog cannot value: the dialog opens again,
# saying why in the dialog's own words, and the picture stays.
focus
choose_menu Element "Element Options..."
wait_for_dialog "2d Plot Settings" "Element Options on the drawn plot"
keys Tab
text 'gamma[3]'
keys Tab
text 1
keys Return
wait_for_dialog_closed "a range only Maxima can value"
plot_answered "the range Maxima refuses"
wait_for_dialog "2d Plot Settings" "the range Maxima refused opens the dialog again"
refused "a range Maxima refused" ranges-maxima 'gamma[3]' 1 "$below"
before="$(plots_answered)"
text 0
keys Return
wait_for_dialog_closed "the range mended after Maxima refused it"
wait_for_plot_answer "$before" "the range mended after Maxima refused it"
expect_picture ranges-maxima-drawn "$drawn" "the range mended after Maxima refused it was not drawn"
[ "$counts" != "$drawn_before" ] \
    || fail "the picture of 0 to 1 is that of -20 to -5 (screenshot $scratch/ranges-maxima-drawn.png)"
stop_app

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
# Asked again, the dialog would stand over a plot that never changes.
plot_answered "Compute Plot on the kept range"
expect_picture kept-drawn "$drawn" "the kept range was not drawn"
stop_app

cleanup
echo "plot_ranges: a reversed, an equal, a non-number, a factorial, a round-bracket and a too large" \
    "range were refused in the dialog with the values kept, the mended range (-2e1) drawn;" \
    "a range Maxima refused opened the dialog again" \
    "with the reason; a failed plot kept its settings"
exit 0
