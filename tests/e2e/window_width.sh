#!/usr/bin/env bash
# End-to-end width of the window the editor opens with: on a private Xvfb
# display wider than the page, a new document and a reopened long one (whose
# vertical scroll bar shows) show the page's whole width, with no horizontal
# scroll bar above the status bar. Screenshots of both stay in the scratch
# folder.
# Usage: bash window_width.sh <path-to-tarvolin> <scratch-dir>
set -uo pipefail
exe="$1"
scratch="$2/window_width"
rm -rf "$scratch"
mkdir -p "$scratch"
log="$scratch/window_width.log"

e2e_name=window_width
source "$(dirname "$0")/lib/x11.bash"

require_tools Xvfb xdotool import convert python3
maker="$(dirname "$exe")/make_typing_documents"
[ -x "$maker" ] || fail "$maker is missing (it is built with the editor)"
QT_QPA_PLATFORM=offscreen "$maker" "$scratch" 200 >>"$log" 2>&1 \
    || fail "the long document was not written: $(cat "$log")"
long="$scratch/text-200.tvdc"

start_xvfb "$scratch/xvfb.log"
private_settings "$scratch/"
ui_probe "$scratch/probe.log"

focus() {
    xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
    wait_until "$e2e_patience" has_focus "$window" || fail "the window did not take the keyboard"
}

# Of the window's lower half in the screenshot, between its middle and the
# vertical scroll bar (the status bar's message is on the left): how many
# rows up from the window's bottom edge are neither the window's own colour
# (the status bar's, as the menu bar's empty right end shows it) nor the
# page's white, before the page's first white row. The status bar's top line
# is one; a horizontal scroll bar adds its height.
rows_above_status_bar() {
    local X Y WIDTH HEIGHT SCREEN WINDOW
    eval "$(xdotool getwindowgeometry --shell "$window")"
    local left=$((WIDTH / 2)) w=$((WIDTH / 2 - 40)) h=$((HEIGHT / 2))
    local background
    background="$(convert "$1" -crop "1x1+$((X + WIDTH - 20))+$((Y + 10))" +repage -colorspace gray -depth 8 \
        gray:- | od -An -tu1 | tr -d ' ')"
    convert "$1" -crop "${w}x${h}+$((X + left))+$((Y + HEIGHT - h))" +repage -colorspace gray -depth 8 \
        gray:- | python3 -c '
import sys
w, h, background = (int(a) for a in sys.argv[1:4])
data = sys.stdin.buffer.read()
others = 0
for y in range(h - 1, -1, -1):
    row = data[y * w:(y + 1) * w]
    if all(v == 255 for v in row):
        print(others)
        sys.exit(0)
    if any(v != background for v in row):
        others += 1
print(others)
' "$w" "$h" "$background"
}

# Shows whether the page of the window settled in the screenshot leaves room
# for a horizontal scroll bar; fails naming the case when it does.
# Usage: expect_whole_width <screenshot> <case>
expect_whole_width() {
    local rows
    import -window root "$1" || fail "screenshot failed"
    rows="$(rows_above_status_bar "$1")"
    echo "$2: $(xdotool getwindowgeometry "$window" | grep Geometry)," \
        "$rows row(s) between page and status bar"
    [ "$rows" -le 2 ] \
        || fail "$2: a horizontal scroll bar shows under the page" \
            "($rows rows above the status bar, screenshot $1)"
}

# Whether the vertical scroll bar shows: the window's rightmost columns beside
# the page are not white half way down.
vertical_scroll_bar_shows() {
    local X Y WIDTH HEIGHT SCREEN WINDOW
    eval "$(xdotool getwindowgeometry --shell "$window")"
    [ "$(convert "$1" -crop "10x40+$((X + WIDTH - 12))+$((Y + HEIGHT / 2))" +repage \
        -fill black +opaque white -format '%[fx:mean]' info:)" != 1 ]
}

quit() {
    focus
    xdotool key ctrl+q
    wait_for_exit || fail "the program did not quit on Ctrl+Q"
    wait "$app_pid"
    app_pid=""
}

# A new document. A key that changes nothing here (Page Up at the top) is
# handled once the first paint, the view's size after it and the scroll bars
# it calls for are done.
"$exe" >>"$log" 2>&1 &
app_pid=$!
wait_for_window "$log"
focus
send_keys Prior
expect_whole_width "$scratch/new.png" "a new document"
quit

# A long document read from a file.
"$exe" "$long" >>"$log" 2>&1 &
app_pid=$!
wait_for_window "$log"
wait_for_title "$(basename "$long")"
focus
send_keys Prior
expect_whole_width "$scratch/reopened.png" "a reopened document"
vertical_scroll_bar_shows "$scratch/reopened.png" \
    || fail "the long document shows no vertical scroll bar (screenshot $scratch/reopened.png)"
quit

cleanup
echo "window_width: the page's whole width shows in a new and in a reopened document"
exit 0
