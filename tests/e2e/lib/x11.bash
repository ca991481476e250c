# Shared plumbing for the end-to-end scripts: a private Xvfb display, waiting
# for the editor's window and tearing both down again. Each script sets
# `e2e_name` (the prefix of its messages) and sources this file; the scripts
# then keep `app_pid` and `xvfb_pid` up to date so that `cleanup` can end them.
#
# The scripts run on loaded machines with few cores, where a start, a dialog
# or a repaint can take many seconds. They wait for what they can observe (a
# window, a title, a file, pixels on the screen) with bounds of tens of
# seconds, never for a fixed time alone.

# The bound, in seconds, of every wait for something the editor shows or
# writes. A passing run waits only as long as the editor needs.
e2e_patience="${TARVOLIN_E2E_PATIENCE:-60}"

# A pause that starts no process, where sleep would: a read with a time-out
# from a pipe that nothing writes to. On a loaded machine every process the
# waits start costs (a wait polls several times a second), so the clock is
# read from the shell too (EPOCHSECONDS).
exec {e2e_nap_fd}<> <(:)
nap() { read -r -t "$1" -u "$e2e_nap_fd" _ || true; }

# The system's Python where there is one: the scripts need only its standard
# library, and a version manager's stand-in first on the PATH starts a dozen
# processes for each call.
e2e_python=python3
[ -x /usr/bin/python3 ] && e2e_python=/usr/bin/python3
python3() { "$e2e_python" "$@"; }

# Runs the command every fifth of a second until it succeeds; returns 1 when
# it has not succeeded within the given number of seconds.
# Usage: wait_until <seconds> <command> [arguments...]
wait_until() {
    local seconds="$1" end
    shift
    end=$(($EPOCHSECONDS + seconds))
    while true; do
        "$@" && return 0
        [ "$EPOCHSECONDS" -ge "$end" ] && return 1
        nap 0.2
    done
}

cleanup() {
    [ -n "${app_pid:-}" ] && kill "$app_pid" 2>/dev/null
    [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null
}
# Fails the script with the message and, where the display runs, a
# screenshot of the whole screen as it was, kept in the scratch folder and
# named in the message: what a wait did not see is often plain on it.
fail() {
    local screen="${scratch:-.}/failed.png" shown=""
    if [ -n "${display:-}" ] && kill -0 "${xvfb_pid:-}" 2>/dev/null \
        && timeout "$e2e_patience" import -window root "$screen" 2>/dev/null; then
        shown=" (the screen: $screen)"
    fi
    echo "$e2e_name: $*$shown" >&2
    cleanup
    exit 1
}

# Stops at once when a program the test drives is not installed.
require_tools() {
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null || {
            echo "$e2e_name: $tool is missing (scripts/deps.sh installs it)" >&2
            exit 1
        }
    done
}

# Starts Xvfb on a display number it picks itself (-displayfd: the server
# takes the first free number and writes it once it accepts clients), so runs
# side by side never race for the same number, and exports DISPLAY.
# -noreset: by default the server resets when its last client leaves, as
# when a script ends the editor to start it again; an editor connecting
# during that reset, which takes long on a loaded machine, may be refused
# ("could not connect to display").
# -r: the server repeats no key. xdotool holds a key from its press to its
# release, and a loaded machine may not run it for a second in between: the
# server would repeat the key meanwhile, a letter of a file name typed into
# the Save dialog as many (whose folder then does not exist), or the "a" of
# Control+A, which xdotool lets go after the Control, typed over what
# Control+A selected. The editor would take other keys than the script sent.
# Usage: start_xvfb <log-file>
start_xvfb() {
    local number_file="$1.display"
    require_tools python3
    rm -f "$number_file"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset -r 3>"$number_file" >"$1" 2>&1 &
    xvfb_pid=$!
    display=""
    for _ in $(seq 1 300); do
        # The number is complete once its line ends.
        if [ "$(tail -c 1 "$number_file" 2>/dev/null | od -An -c | tr -d ' ')" = '\n' ]; then
            display=":$(head -1 "$number_file")"
            break
        fi
        kill -0 "$xvfb_pid" 2>/dev/null || { echo "$e2e_name: Xvfb did not start: $(cat "$1")" >&2; exit 1; }
        nap 0.1
    done
    [ -n "$display" ] || fail "Xvfb chose no display"
    export DISPLAY="$display"
    keys_repeat_not || fail "the display repeats a key held down"
}

# The display repeats no key held down, as the server says through the core
# protocol's keyboard control (libX11, which xdotool links, through ctypes).
keys_repeat_not() {
    python3 - <<'PY'
import ctypes
import sys


class KeyboardState(ctypes.Structure):
    _fields_ = [("key_click_percent", ctypes.c_int), ("bell_percent", ctypes.c_int),
                ("bell_pitch", ctypes.c_uint), ("bell_duration", ctypes.c_uint),
                ("led_mask", ctypes.c_ulong), ("global_auto_repeat", ctypes.c_int),
                ("auto_repeats", ctypes.c_char * 32)]


x11 = ctypes.CDLL("libX11.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XGetKeyboardControl.argtypes = [ctypes.c_void_p, ctypes.POINTER(KeyboardState)]
x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
display = x11.XOpenDisplay(None)
if not display:
    sys.exit("the display cannot be opened")
state = KeyboardState()
x11.XGetKeyboardControl(display, ctypes.byref(state))
x11.XCloseDisplay(display)
sys.exit(0 if state.global_auto_repeat == 0 else 1)
PY
}

# The build folder the editor under test was built in (each script's first
# argument is the editor), whose tests' cache holds the Maxima packages the
# build compiled.
e2e_build="$(cd "$(dirname "$1")" && pwd)"

# Settings, the home folder and data go to the scratch folder, not the
# user's; the argument is the path prefix of those folders. The cache is the
# build folder's tests' cache. The program talks to the X server.
private_settings() {
    mkdir -p "${1}home"
    export HOME="${1}home" XDG_CONFIG_HOME="${1}config" XDG_CACHE_HOME="$e2e_build/test-cache" \
        XDG_DATA_HOME="${1}data"
    export QT_QPA_PLATFORM=xcb
}

# Waits for the first visible top-level window of `app_pid` and leaves it in
# `window`; fails when the program ends first or nothing shows within the
# patience. Only top-level windows: the main window's menu bar, tool bar and
# page are native windows inside it, and xdotool, which checks the windows
# one after the other, can find one of them visible while the main window
# was not yet when it was checked.
# Usage: wait_for_window <program-log>
wait_for_window() {
    local end=$(($EPOCHSECONDS + e2e_patience))
    window=""
    while true; do
        window="$(xdotool search --maxdepth 1 --onlyvisible --pid "$app_pid" 2>/dev/null | head -1)"
        [ -n "$window" ] && break
        kill -0 "$app_pid" 2>/dev/null || fail "the program ended before showing a window: $(cat "$1")"
        [ "$EPOCHSECONDS" -ge "$end" ] && break
        nap 0.1
    done
    [ -n "$window" ] || fail "no window appeared"
}

# Waits for a visible window of `app_pid` whose whole title matches the
# pattern, other than the main window, and leaves it in `box`; fails naming
# what was expected. (xdotool matches any one of its conditions unless told
# --all: without it every window of the program would do.)
# Usage: wait_for_box <title-pattern> <what-the-box-is-for>
wait_for_box() {
    local end=$(($EPOCHSECONDS + e2e_patience))
    box=""
    while true; do
        box="$(xdotool search --all --onlyvisible --pid "$app_pid" --name "^$1\$" 2>/dev/null \
            | grep -vx "$window" | head -1)"
        [ -n "$box" ] && break
        [ "$EPOCHSECONDS" -ge "$end" ] && break
        nap 0.1
    done
    [ -n "$box" ] || fail "no \"$1\" window appeared ($2)"
}

# The keyboard focus is on the window.
has_focus() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; }

# The text of the message box `box`, as a user copies it: its text is
# selectable, so a click on it, Ctrl+A and Ctrl+C put it on the clipboard.
# Waits until the text matches the pattern and leaves it in `shown`; fails
# naming what was expected. Uses the script's own `keys`.
# Usage: expect_box_text <pattern> <what> [height-of-the-text-in-the-box]
expect_box_text() {
    local end=$(($EPOCHSECONDS + e2e_patience)) X Y WIDTH HEIGHT SCREEN WINDOW
    xdotool windowfocus "$box" 2>/dev/null
    wait_until "$e2e_patience" has_focus "$box" || fail "the box did not take the keyboard ($2)"
    shown=""
    until [[ "$shown" == $1 ]]; do
        [ "$EPOCHSECONDS" -lt "$end" ] || fail "$2: the box says '$shown'"
        eval "$(xdotool getwindowgeometry --shell "$box")"
        xdotool mousemove --window "$box" $((WIDTH / 2)) "${3:-30}" click 1
        nap 0.3
        keys ctrl+a ctrl+c
        shown="$(timeout 5 xclip -o -selection clipboard 2>/dev/null)"
    done
}

# Waits until a window other than the main one whose whole title matches the
# pattern (an extended regular expression) has the keyboard focus, and leaves
# it in `box`: a dialog takes the keys only then, and keys pressed before
# would reach the window it blocks. The tool windows titled like a message
# box never take the focus, so they are not mistaken for it.
# Usage: wait_for_dialog <title-pattern> <what-the-dialog-is-for>
wait_for_dialog() {
    local end=$(($EPOCHSECONDS + e2e_patience)) focused
    box=""
    while true; do
        focused="$(xdotool getwindowfocus 2>/dev/null)"
        if [ -n "$focused" ] && [ "$focused" != "$window" ] \
            && [[ "$(xdotool getwindowname "$focused" 2>/dev/null)" =~ ^($1)$ ]]; then
            box="$focused"
            return 0
        fi
        [ "$EPOCHSECONDS" -ge "$end" ] && break
        nap 0.1
    done
    fail "no \"$1\" window took the keyboard ($2)"
}

# Waits until the main window's title holds the text: a document named on the
# command line opens once the event loop runs, after the window shows.
# Usage: wait_for_title <text>
wait_for_title() {
    local end=$(($EPOCHSECONDS + e2e_patience)) title=""
    while true; do
        title="$(xdotool getwindowname "$window" 2>/dev/null)"
        case "$title" in *"$1"*) return 0 ;; esac
        kill -0 "$app_pid" 2>/dev/null || fail "the program ended before opening $1"
        [ "$EPOCHSECONDS" -ge "$end" ] && break
        nap 0.1
    done
    fail "the window's title does not name $1: '$title'"
}

# Waits until the document is saved as the file: the file is not empty and
# the window's title names it without the mark of unsaved changes.
# Usage: wait_for_saved <file> <failure-message>
wait_for_saved() {
    local name end=$(($EPOCHSECONDS + e2e_patience)) title=""
    name="$(basename "$1")"
    while true; do
        title="$(xdotool getwindowname "$window" 2>/dev/null)"
        if [ -s "$1" ]; then
            case "$title" in *"$name*"*) ;; *"$name"*) return 0 ;; esac
        fi
        [ "$EPOCHSECONDS" -ge "$end" ] && break
        nap 0.1
    done
    fail "$2 (title '$title'; windows shown: $(shown_windows))"
}

# The titles of the program's windows on the screen, quoted, for a failure
# to say what was open.
shown_windows() {
    local shown
    for shown in $(xdotool search --all --onlyvisible --pid "$app_pid" --name . 2>/dev/null); do
        printf "'%s' " "$(xdotool getwindowname "$shown" 2>/dev/null)"
    done
}

# Prints the share of dark pixels in the main window's document area of a
# screenshot of the whole screen: below the menu and tool bars, above the
# status bar. The screen around the window is black and would count.
# Usage: page_ink <screenshot>
page_ink() {
    local X Y WIDTH HEIGHT SCREEN WINDOW
    eval "$(xdotool getwindowgeometry --shell "$window")"
    convert "$1" -crop "$((WIDTH - 20))x$((HEIGHT - 110))+$X+$((Y + 70))" +repage \
        -colorspace gray -threshold 40% -negate -format '%[fx:mean]' info:
}

# Maxima has answered its start-up commands: the start-up notice, made
# before Maxima is started, is gone (hidden and deleted), not just hidden
# from view, so a notice not yet shown is not taken for one gone again.
maxima_started() {
    ! xdotool search --all --pid "$app_pid" --name '^Engine Startup$' >/dev/null 2>&1
}

# Waits until the program has ended (after Ctrl+Q, say); returns 1 when it
# still runs after the patience.
wait_for_exit() {
    wait_until "$e2e_patience" eval '! kill -0 "$app_pid" 2>/dev/null'
}

# --- Choosing menu items by name; waiting until input is handled --------------
# With TARVOLIN_UI_PROBE naming a file, the editor writes to it the items of
# each menu it shows ("menu", the title, then the items; a disabled one starts
# with ~), the item that becomes active ("active", title, item), the menus
# that close ("closed", title), a line for each key press and mouse button
# press and release it took ("key", "press", "release", with a count of that
# run), and "idle" once it waits for input again after them, its repaints and
# the rest of what they set off done. Fields are separated by tabs; editors
# started one after the other add to the same file. A script turns the probe
# on with `ui_probe <file>` before it starts the editor; then:
#   send_keys <key>...           presses the keys (xdotool names) and waits
#                                until the editor has taken and handled them
#   send_text <text> [<delay>]   types the text, the same way
#   send_click <x> <y>           clicks in the main window (`window`), the
#                                same way; send_press and send_release are
#                                the two halves of a drag
#   choose_menu <menu> <item> [<sub-item>...]
#                                opens the menu bar's menu of that title and
#                                chooses the item (through its submenus), with
#                                the keys a user presses: Alt+F, Right along
#                                the bar, Down to the item, Right into a
#                                submenu, Return
#   choose_popup <keys> <item> [<sub-item>...]
#                                the same for the menu the keys open (the
#                                context menu: Menu)
# Titles and items are the texts shown, without mnemonic marks.

ui_probe() {
    probe_file="$1"
    : >"$probe_file"
    export TARVOLIN_UI_PROBE="$probe_file"
}

# The number of inputs of a kind (key, press, release) the editors started
# since ui_probe have taken.
inputs_taken() { grep -ac "^$1	" "$probe_file" 2>/dev/null || true; }
keys_taken() { inputs_taken key; }

# The editor has taken at least `taken` inputs of the kind and handled all the
# input it took: the last input line is idle. One process reads both, as the
# waits below poll it several times a second.
# Usage: inputs_handled <kind> <taken>
inputs_handled() {
    local state
    state="$(awk -F '\t' -v kind="$1" '$1 == kind { ++n }
        $1 == "key" || $1 == "press" || $1 == "release" || $1 == "idle" { last = $1 }
        END { print n + 0, last }' "$probe_file" 2>/dev/null)"
    [ -n "$state" ] && [ "${state%% *}" -ge "$2" ] && [ "${state#* }" = idle ]
}

# Waits until the editor has taken the given number of inputs of the kind
# more than `before`, and handled them.
# Usage: wait_for_input <kind> <before> <count> <what>
wait_for_input() {
    local kind="$1" before="$2" count="$3" what="$4" taken
    wait_until "$e2e_patience" inputs_handled "$kind" $((before + count)) && return 0
    taken=$(($(inputs_taken "$kind") - before))
    [ "$taken" -ge "$count" ] || fail "the editor did not take $what (took $taken of $count)"
    fail "the editor did not finish with $what"
}

send_keys() {
    local before
    before="$(keys_taken)"
    xdotool key --delay 40 "$@"
    wait_for_input key "$before" $# "the keys $*"
}

send_text() {
    local before
    before="$(keys_taken)"
    xdotool type --delay "${2:-30}" -- "$1"
    wait_for_input key "$before" "${#1}" "the keys of '$1'"
}

send_click() {
    local before
    before="$(inputs_taken release)"
    xdotool mousemove --window "$window" "$1" "$2" click 1
    wait_for_input release "$before" 1 "the click at $1,$2"
}

send_press() {
    local before
    before="$(inputs_taken press)"
    xdotool mousemove --window "$window" "$1" "$2" mousedown 1
    wait_for_input press "$before" 1 "the press at $1,$2"
}

# The release where the pointer is.
send_release() {
    local before
    before="$(inputs_taken release)"
    xdotool mouseup 1
    wait_for_input release "$before" 1 "the release of the mouse button"
}

# The lines of the probe after line `probe_mark`.
probe_since() { tail -n +"$((probe_mark + 1))" "$probe_file" 2>/dev/null; }
probe_line_count() { wc -l <"$probe_file" 2>/dev/null || echo 0; }

# The last menu shown since the mark, as its line; empty when none.
last_menu() { probe_since | grep -a '^menu	' | tail -1; }
# The item last made active since the mark.
last_active() { probe_since | grep -a '^active	' | tail -1 | cut -f3-; }

# Waits for a menu shown after the mark and leaves its line in `menu_line`
# and its title in `menu_title`.
wait_for_menu() {
    wait_until "$e2e_patience" eval '[ -n "$(last_menu)" ]' || fail "no menu opened ($1)"
    menu_line="$(last_menu)"
    menu_title="$(cut -f2 <<<"$menu_line")"
}

# With a menu open (its line in `menu_line`), moves to the item with Down and
# chooses it: Return for the last of the names, Right into the submenu of any
# other. A name is a shell pattern ("Redo*" for an item whose text changes).
pick_items() {
    local item entry found count tries
    local -a entries
    while [ $# -gt 0 ]; do
        item="$1"
        shift
        IFS=$'\t' read -r -a entries <<<"$menu_line"
        entries=("${entries[@]:2}")
        found=""
        for entry in "${entries[@]}"; do
            # shellcheck disable=SC2053
            [[ "$entry" == $item ]] && found="$entry"
            # shellcheck disable=SC2053
            [[ "$entry" == "~"$item ]] && fail "\"$item\" is disabled in the menu \"$menu_title\""
            [ -n "$found" ] && break
        done
        [ -n "$found" ] \
            || fail "the menu \"$menu_title\" has no item \"$item\": $(IFS='|'; echo "${entries[*]}")"
        count="${#entries[@]}"
        tries=0
        # The mark moves to the menu's own line: what was active before it
        # opened does not count.
        probe_mark=$(($(grep -anF -- "$menu_line" "$probe_file" | tail -1 | cut -d: -f1) - 1))
        # send_keys returns once the editor has handled the key: the item
        # it made active is written by then.
        while [ "$(last_active)" != "$found" ]; do
            tries=$((tries + 1))
            [ "$tries" -le $((count + 1)) ] \
                || fail "Down never reached \"$found\" in the menu \"$menu_title\""
            send_keys Down
        done
        if [ $# -gt 0 ]; then
            probe_mark="$(probe_line_count)"
            send_keys Right
            wait_for_menu "the submenu \"$found\""
            [ "$menu_title" = "$found" ] || fail "Right on \"$found\" opened \"$menu_title\""
        else
            send_keys Return
        fi
    done
}

choose_menu() {
    local wanted="$1" moves=0
    shift
    probe_mark="$(probe_line_count)"
    send_keys alt+f
    wait_for_menu "Alt+F"
    # Right moves along the bar, or first into a submenu that stands first
    # in a menu; each opens another menu.
    while [ "$menu_title" != "$wanted" ]; do
        moves=$((moves + 1))
        [ "$moves" -le 30 ] || fail "the menu bar has no menu \"$wanted\""
        probe_mark="$(probe_line_count)"
        send_keys Right
        wait_for_menu "Right along the menu bar"
    done
    pick_items "$@"
}

choose_popup() {
    local opening="$1"
    shift
    probe_mark="$(probe_line_count)"
    # shellcheck disable=SC2086
    send_keys $opening
    wait_for_menu "$opening"
    pick_items "$@"
}

# Waits until the dialog left in `box` (by wait_for_dialog) is no longer on
# the screen: keys sent to the window it blocked before then are lost.
# Usage: wait_for_dialog_closed <what-the-dialog-was-for>
wait_for_dialog_closed() {
    wait_until "$e2e_patience" eval '! xwininfo -id "$box" 2>/dev/null | grep -q IsViewable' \
        || fail "the dialog stayed open ($1)"
}
