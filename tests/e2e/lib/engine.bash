# The real Maxima behind the window, for the end-to-end scripts around
# calculations whose outcome comes late: its processes, holding it stopped
# while the user works, the saved document's content, Edit > Redo, and the
# probe's word that a calculation's outcome has reached the document.
# Sourced after x11.bash and page.bash, with the probe on and `doc` naming
# the document the window saves.

# The editor's child, below which Maxima runs.
maxima_pid() { pgrep -P "$app_pid" | head -1; }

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

# The process that runs Maxima's Lisp: the one below the editor's child whose
# program is the Lisp image in a binary-<Lisp> folder of Maxima's.
maxima_program() {
    local p
    for p in $(below "$1"); do
        case "$(tr '\0' '\n' <"/proc/$p/cmdline" 2>/dev/null | head -1)" in
        */binary-*/*) echo "$p"; return ;;
        esac
    done
}

# Calculation > Start Engine, then waits for Maxima to run and answer its
# start-up commands.
start_engine() {
    focus
    keys alt+c e
    wait_until "$e2e_patience" eval '[ -n "$(maxima_pid)" ]' \
        || die "Start Engine started no Maxima: $(cat "$log")"
    wait_until "$e2e_patience" maxima_started || die "Maxima did not answer its start-up commands"
}

# Maxima's Lisp is held while the user works, so that the outcome comes
# after every step however slowly the machine runs them. It is held before
# the request is made: the request waits unread in its connection, as it
# would behind a long calculation, so that no answer can come before the
# user's steps however quickly Maxima works it out. A stop signal would not
# hold it: the editor holds Maxima between requests and lets it go as it
# writes one. So it is held in a trace stop (lib/hold.py), which no signal
# but a kill undoes. The process is found first (a walk of /proc
# takes seconds on a loaded machine) and kept in `held` to let go again.
# Usage: find_maxima; hold_maxima; <the request>; <the user's steps>; let_maxima_go
find_maxima() {
    held="$(maxima_program "$(maxima_pid)")"
    [ -n "$held" ] || die "no process below the editor runs Maxima's Lisp"
}
hold_maxima() {
    local said
    coproc holder { exec "$e2e_python" "$(dirname "${BASH_SOURCE[0]}")/hold.py" "$held" 2>&1; }
    read -r -t "$e2e_patience" said <&"${holder[0]}"
    [ "$said" = held ] || die "Maxima's Lisp ($held) was not held: $said"
}
let_maxima_go() {
    echo go >&"${holder[1]}"
    wait "$holder_PID"
}

# Types the expression into the document (2^109-1, say), saves it as the
# file given, selects what was typed (one Shift+Left a key) and has Maxima
# factor it, held stopped: the user's steps come while the calculation
# waits. Sets `ended` to the outcomes seen before the request.
# Usage: factor_held <file> <expression>; <the user's steps>; let_maxima_go
factor_held() {
    local presses=()
    text "$2"
    # The first save names the file.
    keys ctrl+s
    wait_for_dialog "Save File" "Ctrl+S on a new document"
    text "$1"
    keys Return
    wait_for_saved "$1" "the document was not saved"
    focus
    for _ in $(seq 1 "${#2}"); do presses+=(shift+Left); done
    keys "${presses[@]}"
    ended="$(calculations_ended)"
    find_maxima
    hold_maxima
    choose_popup Menu Factor
    [ "$(calculations_ended)" = "$ended" ] || die "the factors of $2 came while Maxima was held"
}

# The saved document holds the text (UTF-16 at either alignment, spaces
# ignored); with "Calc", a calculation's placeholder, which is stored as its
# tag alone.
holds() {
    python3 - "$doc" "$1" <<'PY'
import sys
try:
    data = open(sys.argv[1], 'rb').read()
except OSError:
    sys.exit(1)
if sys.argv[2] == 'Calc':
    sys.exit(0 if b'Calc' in data else 1)
text = ''.join(data[i:].decode('utf-16-le', errors='ignore') for i in (0, 1)).replace(' ', '')
sys.exit(0 if sys.argv[2] in text else 1)
PY
}
# Ctrl+S, then whether the file written holds the text (or, with !, not).
saved_holds() {
    keys ctrl+s
    wait_for_saved "$doc" "Ctrl+S did not save the document"
    if [ "$1" = '!' ]; then ! holds "$2"; else holds "$1"; fi
}

# Edit > Redo when the menu offers it; 1, the menu closed, when it does not.
redo_offered() {
    local moves=0
    probe_mark="$(probe_line_count)"
    send_keys alt+f
    wait_for_menu "Alt+F"
    while [ "$menu_title" != Edit ]; do
        moves=$((moves + 1))
        [ "$moves" -le 30 ] || fail "the menu bar has no menu \"Edit\""
        probe_mark="$(probe_line_count)"
        send_keys Right
        wait_for_menu "Right along the menu bar"
    done
    case "$menu_line" in
    *$'\t'Redo*) pick_items 'Redo*' ;;
    *) send_keys Escape Escape; return 1 ;;
    esac
}

# The calculations whose outcome (an answer, a failure, a cancellation) has
# reached the document since the probe began.
calculations_ended() { grep -ac '^calculation	' "$probe_file" 2>/dev/null || true; }

# Waits until more calculations than the given count have ended and the
# editor has done all that set off, its repaints among it: the last line of
# the probe is idle again.
# Usage: wait_for_calculation <count-before> <what>
wait_for_calculation() {
    local before="$1"
    wait_until 600 eval '[ "$(calculations_ended)" -gt "$before" ]' || die "$2 never ended"
    wait_until "$e2e_patience" eval \
        '[ "$(grep -aE "^(key|press|release|calculation|idle)" "$probe_file" | tail -1)" = idle ]' \
        || die "the editor did not finish with the end of $2"
}

# The main window's page area of a screenshot, as a picture of its own.
# Usage: page_of <screenshot> <picture>
page_of() {
    local X Y WIDTH HEIGHT SCREEN WINDOW
    eval "$(xdotool getwindowgeometry --shell "$window")"
    convert "$1" -crop "$((WIDTH - 20))x$((HEIGHT - 110))+$X+$((Y + 70))" +repage "$2"
}

# The number of pixels that differ between two pictures of the same size.
pixels_differing() { compare -metric AE "$1" "$2" null: 2>&1 | cut -d' ' -f1; }
