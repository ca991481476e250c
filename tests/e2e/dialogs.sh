#!/usr/bin/env bash
# End-to-end repaint after dialogs: on a private Xvfb display, types the first
# sentence of a new document, then opens and closes each dialog of the
# program in turn and types a new paragraph after each. After each step the
# page on screen must show every typed character: it is compared with a
# fresh paint of the same document, saved and opened in a second window that
# stands lower on the screen, clear of the text of the first. Between the
# two only the carets may differ (thin upright marks). Last, keys typed right
# after Escape from a menu must reach the document.
# Usage: bash dialogs.sh <path-to-tarvolin> <scratch-dir>
set -uo pipefail
exe="$1"
scratch="$2/dialogs"
rm -rf "$scratch"
mkdir -p "$scratch"
log="$scratch/dialogs.log"

e2e_name=dialogs
source "$(dirname "$0")/lib/x11.bash"

require_tools Xvfb xdotool xwininfo import convert python3
start_xvfb "$scratch/xvfb.log"
private_settings "$scratch/"
ui_probe "$scratch/probe.log"

first_pid=""
fail() {
    import -window root "$scratch/failure.png" 2>/dev/null
    echo "$e2e_name: $*" >&2
    cleanup
    exit 1
}
cleanup() {
    [ -n "${app_pid:-}" ] && kill "$app_pid" 2>/dev/null
    [ -n "${first_pid:-}" ] && kill "$first_pid" 2>/dev/null
    [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null
}

focus_main() {
    xdotool windowactivate --sync "$main" 2>/dev/null || xdotool windowfocus "$main"
    wait_until "$e2e_patience" has_focus "$main" || fail "the main window did not take the keyboard back"
}

keys() { send_keys "$@"; }
# Keys come fast, as from a quick typist: a key that arrives between a paint
# and the work queued after it is what once stopped the page repainting.
text() { send_text "$1" 12; }

# The dialog has gone and the main window has the keyboard again.
dialog_gone() { ! xwininfo -id "$box" 2>/dev/null | grep -q IsViewable; }
# Xvfb runs no window manager to give the keyboard back to the window a
# dialog leaves, so the script does.
wait_closed() {
    wait_until "$e2e_patience" dialog_gone || fail "the \"$1\" dialog did not close"
    focus_main
}

# A first program saves an empty document through the Save dialog and quits;
# the window under test opens it, so that its every later save needs no
# dialog and the first sentence typed into it can be compared at once.
start_doc="$scratch/start.tvdc"
"$exe" >>"$log" 2>&1 &
app_pid=$!
wait_for_window "$log"
main="$window"
focus_main
# Save is offered only once there are changes; Save As (the mnemonic A of
# the File menu) always.
keys alt+f a
wait_for_dialog "Save File" "Save As on a new document"
text "$start_doc"
keys Return
doc="$start_doc"
wait_for_saved "$doc" "the empty document was not saved"
focus_main
keys ctrl+q
wait_for_exit || fail "the program did not quit on Ctrl+Q"
wait "$app_pid"

"$exe" "$start_doc" >>"$log" 2>&1 &
app_pid=$!
wait_for_window "$log"
main="$window"
main_pid="$app_pid"
wait_for_title "$(basename "$start_doc")"
focus_main

# Compares the first window's text area with that of a fresh window on the
# saved document, standing lower on the screen, until they agree or the
# patience runs out. Prints nothing on success, else what differs.
second_top=540
compare_pages() {
    python3 - "$1" "$2" "$3" "$4" "$5" "$6" <<'PY'
import subprocess, sys
shot, x, y1, y2, w, h = sys.argv[1], *map(int, sys.argv[2:])
W = 1280
raw = subprocess.run(["convert", shot, "-depth", "8", "rgb:-"], capture_output=True).stdout
def px(x0, y0):
    i = (y0 * W + x0) * 3
    return sum(raw[i:i + 3]) // 3
diff = set()
for dy in range(h):
    for dx in range(w):
        if abs(px(x + dx, y1 + dy) // 48 - px(x + dx, y2 + dy) // 48) > 0:
            diff.add((dx, dy))
# Groups the differing pixels; a group at most three pixels wide is a caret,
# which blinks in each window on its own and stands at different places.
seen, wide = set(), []
for p in diff:
    if p in seen:
        continue
    stack, group = [p], []
    seen.add(p)
    while stack:
        q = stack.pop()
        group.append(q)
        for d in ((1, 0), (-1, 0), (0, 1), (0, -1), (1, 1), (-1, -1), (1, -1), (-1, 1)):
            n = (q[0] + d[0], q[1] + d[1])
            if n in diff and n not in seen:
                seen.add(n)
                stack.append(n)
    xs = [q[0] for q in group]
    if max(xs) - min(xs) > 2:
        ys = [q[1] for q in group]
        wide.append((min(xs), min(ys), max(xs), max(ys)))
if wide:
    print("%d areas differ, first at %s" % (len(wide), sorted(wide, key=lambda r: (r[1], r[0]))[:3]))
PY
}

# Saves the document, opens it in a second program lower on the screen and
# waits until the first window's page shows what the fresh one paints.
check_page() {
    local step="$1" second X Y WIDTH HEIGHT SCREEN WINDOW end verdict
    keys ctrl+s
    wait_for_saved "$doc" "the document was not saved after $step"
    "$exe" "$doc" >>"$log" 2>&1 &
    first_pid="$main_pid"
    app_pid=$!
    wait_for_window "$log"
    second="$window"
    wait_for_title "$(basename "$doc")"
    eval "$(xdotool getwindowgeometry --shell "$main")"
    local mx="$X" my="$Y" mw="$WIDTH"
    # Straight below the first window, so that the pages' columns match.
    xdotool windowmove --sync "$second" "$mx" "$second_top" 2>/dev/null \
        || xdotool windowmove "$second" "$mx" "$second_top"
    eval "$(xdotool getwindowgeometry --shell "$second")"
    local sy="$Y"
    # The pages' text: below the menu and tool bars, above the second window
    # and above the bottom of the screen.
    local top=75 height=$((second_top - my - 80))
    [ "$height" -le $((1024 - second_top - top - 5)) ] || height=$((1024 - second_top - top - 5))
    end=$(($EPOCHSECONDS + 30))
    while true; do
        import -window root "$scratch/$step.png" || fail "screenshot failed"
        verdict="$(compare_pages "$scratch/$step.png" "$((mx + 4))" "$((my + top))" "$((sy + top))" \
            "$((mw - 30))" "$height")"
        [ -z "$verdict" ] && break
        [ "$EPOCHSECONDS" -ge "$end" ] && break
        nap 0.5
    done
    kill "$app_pid" 2>/dev/null
    wait "$app_pid" 2>/dev/null
    app_pid="$main_pid"
    first_pid=""
    window="$main"
    [ -z "$verdict" ] \
        || fail "after $step the page differs from a fresh paint: $verdict (screenshot $scratch/$step.png)"
    focus_main
}

# The first sentence, typed at once into the fresh window (then made a plain
# paragraph: Format > Paragraph is Ctrl+F3).
send_text "First sentence" 40
keys ctrl+F3
check_page first

# Save As under another name.
keys alt+f a
wait_for_dialog "Save File" "Save As"
text "$scratch/dialogs.tvdc"
keys Return
doc="$scratch/dialogs.tvdc"
wait_for_saved "$doc" "the document was not saved under its new name"
focus_main
keys End Return
text "After saving"
check_page save

# Each dialog: its title, the keys that close it, and how it is opened from
# the document (a command and its arguments); the text typed in a new
# paragraph after it names it.
run_dialog() {
    local name="$1" title="$2" close="$3"
    shift 3
    "$@"
    wait_for_dialog "$title" "$name"
    [ "$name" = link ] && { text "https://example.org/"; keys Tab; text "Example"; }
    # shellcheck disable=SC2086
    keys $close
    wait_closed "$title"
    if [ "$name" = link ]; then
        # Tab led from the address to the display text, which the link keeps.
        keys ctrl+s
        wait_for_saved "$doc" "the document was not saved after the link"
        python3 - "$doc" <<'PY' \
            || fail "the link lost its display text (Tab left the address for another field)"
import sys
data = open(sys.argv[1], 'rb').read()
sys.exit(0 if "Example".encode('utf-16-le') in data else 1)
PY
    fi
    keys End Return
    text "After $name"
    check_page "$name"
}

run_dialog link "Link Options" Return choose_menu Element Link
run_dialog matrix ".*" Escape keys ctrl+m
run_dialog page-setup ".*" Escape choose_menu File "Page Setup..."
run_dialog text-options ".*" Escape choose_menu Edit "Text Options..."
run_dialog about ".*" Return choose_menu Help "About Tarvolin..."

# Escape from a menu: the letters typed next reach the document.
keys End Return
keys alt+f Escape
text "Typed after Escape"
check_page escape
python3 - "$doc" <<'PY' || fail "the letters typed after Escape from a menu were lost"
import sys
data = open(sys.argv[1], 'rb').read()
sys.exit(0 if "Typed after Escape".encode('utf-16-le') in data else 1)
PY

cleanup
echo "dialogs: the page showed every typed character after each dialog"
exit 0
