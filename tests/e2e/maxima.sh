#!/usr/bin/env bash
# End-to-end calculation with the real Maxima on a private Xvfb display: the
# engine is started from the Calculation menu, x^2-5x+6=0 is typed, selected
# and solved (Shift+Return takes the first rule offered, "Solve for x"); a
# sub-expression is simplified (Shift+Return) and another expanded through
# the context menu; in x+3=5 the 3, selected with the keyboard, is dragged
# across "=" with the mouse and the new equation moves it to the other side;
# x+1 is integrated and the integral shows it in parentheses; x=x+1 solved
# says "no solution"; the engine is stopped and Maxima must be gone; started
# again, Maxima is killed during a long factorisation and the editor must
# stay up and show the message. Last, with a rule file holding a line Maxima
# cannot read, the start fails with Maxima's whole syntax error, reason
# included. The saved file holds every result; screenshots of the drag and of
# the message are left in the scratch folder.
# Usage: bash maxima.sh <path-to-tarvolin> <scratch-dir>
set -uo pipefail
exe="$1"
scratch="$2/maxima"
rm -rf "$scratch"
mkdir -p "$scratch"
doc="$scratch/solved.tvdc"
shot="$scratch/maxima.png"
dragged="$scratch/dragged.png"
log="$scratch/maxima.log"

e2e_name=maxima
source "$(dirname "$0")/lib/x11.bash"

require_tools maxima Xvfb xdotool import convert python3 pgrep xclip
start_xvfb "$scratch/xvfb.log"
private_settings "$scratch/"
ui_probe "$scratch/probe.log"

keys() { send_keys "$@"; }
text() { send_text "$1"; }
# Selects the n characters before the cursor.
select_back() {
    local -a presses=()
    for _ in $(seq 1 "$1"); do presses+=(shift+Left); done
    send_keys "${presses[@]}"
}
focus() {
    xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
    wait_until "$e2e_patience" has_focus "$window" || fail "the window did not take the keyboard"
}
maxima_pid() { pgrep -P "$app_pid" | head -1; }
# The editor's child only keeps the processes Maxima runs in, below it.
# Their CPU time so far, in clock ticks.
maxima_ticks() {
    local p
    for p in $(below "$1"); do cat "/proc/$p/stat" 2>/dev/null; done \
        | awk '{ ticks += $14 + $15 } END { print ticks + 0 }'
}
# The processes below one, by the parents /proc names (the name in
# parentheses may hold spaces: the fields are counted from its end).
below() {
    for stat in /proc/[0-9]*/stat; do
        line="$(cat "$stat" 2>/dev/null)" || continue
        rest="${line##*) }"
        set -- $rest
        echo "${stat//[^0-9]/} $2"
    done | awk -v root="$1" '{ parent[$1] = $2 } END {
        found[root] = 1
        for (grew = 1; grew;) {
            grew = 0
            for (p in parent) if (!(p in found) && (parent[p] in found)) { found[p] = 1; grew = 1 }
        }
        for (p in found) if (p != root) print p }'
}
# The program a process runs, as its command line's first word names it.
program_of() { tr '\0' '\n' <"/proc/$1/cmdline" 2>/dev/null | head -1; }
# The process that runs Maxima's Lisp: below the editor's child, the one
# whose program is the Lisp image the maxima script runs, in a binary-<Lisp>
# folder of Maxima's.
maxima_program() {
    local p
    for p in $(below "$1"); do
        case "$(program_of "$p")" in */binary-*/*) echo "$p"; return ;; esac
    done
}
# The start of a process, which tells it from a later one of the same number.
started() {
    local line
    line="$(cat "/proc/$1/stat" 2>/dev/null)" || return 1
    set -- ${line##*) }
    echo "${20}"
}

# Calculation > Start Engine, then waits for Maxima to run and answer its
# start-up commands.
start_engine() {
    focus
    keys alt+c e
    wait_until "$e2e_patience" eval '[ -n "$(maxima_pid)" ]' \
        || fail "Start Engine started no Maxima: $(cat "$log")"
    wait_until "$e2e_patience" maxima_started || fail "Maxima did not answer its start-up commands"
}

# Waits until the saved file holds the text (spaces ignored), or fails. The
# answer may come late on a loaded machine: Ctrl+S saves it once it came.
expect_saved() {
    local end=$(($EPOCHSECONDS + e2e_patience))
    while true; do
        keys ctrl+s
        python3 - "$doc" "$1" <<'PY' && return 0
import sys
try:
    data = open(sys.argv[1], 'rb').read()
except OSError:
    sys.exit(1)
# Strings are UTF-16 at any byte offset: read both alignments.
text = ''.join(data[i:].decode('utf-16-le', errors='ignore') for i in (0, 1)).replace(' ', '')
sys.exit(0 if any(t in text for t in sys.argv[2].split('|')) else 1)
PY
        [ "$EPOCHSECONDS" -ge "$end" ] && break
        nap 0.5
    done
    import -window root "$scratch/failed.png" 2>/dev/null
    fail "the document does not hold $1"
}

"$exe" >>"$log" 2>&1 &
app_pid=$!
wait_for_window "$log"
start_engine

# Solve: the whole equation selected, the first rule is "Solve for x".
text 'x^2'
text '-5x+6=0'
select_back 10
keys shift+Return
# The first save names the file.
keys ctrl+s
wait_for_dialog "Save File" "Ctrl+S on a new document"
text "$doc"
keys Return
wait_until "$e2e_patience" test -s "$doc" || fail "the document was not saved"
focus
expect_saved 'x=3orx=2|x=2orx=3'

# Simplify a sub-expression (the first rule offered for it).
keys ctrl+End Return
text 'y=2a+3a'
select_back 5
keys shift+Return
expect_saved 'y=5a'

# Expand through the context menu.
keys ctrl+End Return
text 'z=3(a+b)'
select_back 6
choose_popup Menu Expand
expect_saved 'z=3b+3a|z=3a+3b'

# Drag a term across "=": the keyboard selects the 3 of x+3=5, the mouse
# takes it from the middle of the selection to the 5. The window's picture
# tells where: the selection is the dark box, the 5 the last ink on its
# rows.
keys ctrl+End Return
text 'x+3=5'
keys Left Left shift+Left
# A loaded machine may paint the selection late: read the picture until it
# shows one.
selection_points() {
    import -window "$window" "$scratch/selected.png" || fail "screenshot failed"
    convert "$scratch/selected.png" -colorspace gray -depth 8 pgm:- | python3 -c '
import sys
data = sys.stdin.buffer.read()
fields, at = [], 0
while len(fields) < 4:  # P5, width, height, maximum
    while data[at:at + 1].isspace():
        at += 1
    end = at
    while not data[end:end + 1].isspace():
        end += 1
    fields.append(data[at:end])
    at = end
at += 1
width, height = int(fields[1]), int(fields[2])
pixels = data[at:]
dark = lambda x, y: pixels[y * width + x] < 80
# The selection is a solid dark box with the selected glyph cut out in
# white: its side columns are dark over its whole height, taller than any
# stroke of a glyph. Such columns close together form the box.
columns = []
for x in range(width):
    run = best = None
    for y in range(height):
        if dark(x, y):
            run = (run[0], y) if run else (y, y)
            if not best or run[1] - run[0] > best[1] - best[0]:
                best = run
        else:
            run = None
    if best and best[1] - best[0] >= 35:
        columns.append((x, best[0], best[1]))
if not columns:
    sys.exit(1)
groups = [[columns[0]]]
for column in columns[1:]:
    if column[0] - groups[-1][-1][0] <= 20:
        groups[-1].append(column)
    else:
        groups.append([column])
box = max(groups, key=len)
left, right = box[0][0], box[-1][0]
top, bottom = min(c[1] for c in box), max(c[2] for c in box)
middle = (top + bottom) // 2
last = max(x for y in range(top, bottom + 1) for x in range(right, width - 20) if dark(x, y))
print((left + right) // 2, middle, last - 3)
'
}
points=""
end=$(($EPOCHSECONDS + e2e_patience))
until points="$(selection_points)"; do
    [ "$EPOCHSECONDS" -lt "$end" ] || fail "no selection to drag in the window"
    nap 0.5
done
read -r from_x from_y to_x <<<"$points"
xdotool mousemove --window "$window" "$from_x" "$from_y"
nap 0.3
xdotool mousedown 1
nap 0.3
for step in 1 2 3 4 5 6; do
    xdotool mousemove --window "$window" $((from_x + (to_x - from_x) * step / 6)) "$from_y"
    nap 0.1
done
nap 0.3
xdotool mouseup 1
expect_saved 'x=5-3|x=5−3'
import -window root "$dragged" 2>/dev/null

# Integrate on a sum: the integrand stands in parentheses, or dx would seem
# to belong to its last term. In the file the integral's first list opens
# with a parenthesis group that holds x + 1.
keys ctrl+End Return
text 'x+1'
select_back 3
choose_popup Menu Integrate
integrand_in_parentheses() {
    keys ctrl+s
    python3 - "$doc" <<'PY'
import sys
data = open(sys.argv[1], 'rb').read()
at = data.find(b'Inte')
group = data.find(b'ParG', at)
inside = data.find('x + 1'.encode('utf-16-le'), group)
sys.exit(0 if at >= 0 and 0 <= group - at <= 24 and 0 <= inside - group <= 40 else 1)
PY
}
wait_until "$e2e_patience" integrand_in_parentheses || {
    import -window root "$scratch/integral.png" 2>/dev/null
    fail "the integral of x+1 does not hold it in parentheses"
}

# An equation without solution says so in words.
keys ctrl+End Return
text 'x=x+1'
select_back 5
keys shift+Return
expect_saved 'nosolution'

# Stop: Maxima ends.
pid="$(maxima_pid)"
focus
keys alt+c s
wait_until "$e2e_patience" eval '! kill -0 "$pid" 2>/dev/null' || fail "Stop Engine left Maxima running"

# Killed during a long calculation: Maxima is killed once it works on the
# factorisation.
start_engine
pid="$(maxima_pid)"
[ -n "$pid" ] || fail "no Maxima to kill"
keys ctrl+End Return
text '2^301-1'
select_back 7
ticks="$(maxima_ticks "$pid")"
choose_popup Menu Factor
wait_until "$e2e_patience" eval '[ "$(maxima_ticks "$pid")" -ge $((ticks + 10)) ]' \
    || fail "Maxima did not start to factor"
program="$(maxima_program "$pid")"
[ -n "$program" ] || fail "no process below $pid runs Maxima's Lisp"
[ "$program" != "$pid" ] || fail "the editor's child $pid was taken for Maxima"
lisp="$(program_of "$program")"
since="$(started "$program")"
kill -9 "$program"
wait_for_box "Maxima" "the message after Maxima was killed"
# The very process named was the one killed, and nothing of the session is
# left once the editor tells of the loss.
[ "$(started "$program")" != "$since" ] || fail "the process $program ($lisp) still runs after it was killed"
wait_until "$e2e_patience" eval '[ -z "$(below "$pid")" ] && ! kill -0 "$pid" 2>/dev/null' \
    || fail "processes of the killed Maxima are left: $(below "$pid")"
import -window root "$shot" || fail "screenshot failed"
kill -0 "$app_pid" 2>/dev/null || fail "the editor ended with Maxima"
keys Return

# A rule file with a line Maxima cannot read: the start fails, and the
# message holds Maxima's reason and the line, not only "incorrect syntax:".
# The editor is started again with the rule file in its settings; the
# message's text is selected and copied from its box.
kill "$app_pid"
wait_until "$e2e_patience" eval '! kill -0 "$app_pid" 2>/dev/null' || fail "the editor did not end"
rules="$(dirname "$exe")/Calculation/maxima.kxs"
[ -f "$rules" ] || fail "no rule file beside the editor: $rules"
broken="$scratch/broken.kxs"
{ cat "$rules"; echo 'load("kx_broken(kx_a) := kx_a + * 2$")'; } >"$broken"
mkdir -p "$scratch/config/Quennel Software"
printf '[math]\nrulesPath=%s\nmaximaPath=%s\n' "$broken" "$(command -v maxima)" \
    >>"$scratch/config/Quennel Software/Tarvolin.conf"
"$exe" >>"$log" 2>&1 &
app_pid=$!
wait_for_window "$log"
focus
keys alt+c e
wait_for_box "Maxima" "the message of a rule file Maxima cannot read"
import -window root "$scratch/syntax.png" 2>/dev/null
expect_box_text "*incorrect syntax:*is not a prefix operator*" \
    "the syntax error must be whole in the message" 22
keys Return
cleanup
echo "maxima: solved, simplified, expanded, dragged a term across =, integrated a sum," \
    "no solution in words, stopped, survived a killed Maxima ($lisp), whole syntax error;" \
    "screenshots $dragged $shot"
exit 0
