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

# Runs the command every fifth of a second until it succeeds; returns 1 when
# it has not succeeded within the given number of seconds.
# Usage: wait_until <seconds> <command> [arguments...]
wait_until() {
    local seconds="$1" end
    shift
    end=$(($(date +%s) + seconds))
    while true; do
        "$@" && return 0
        [ "$(date +%s)" -ge "$end" ] && return 1
        sleep 0.2
    done
}

cleanup() {
    [ -n "${app_pid:-}" ] && kill "$app_pid" 2>/dev/null
    [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null
}
fail() { echo "$e2e_name: $*" >&2; cleanup; exit 1; }

# Stops at once when a program the test drives is not installed.
require_tools() {
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null || { echo "$e2e_name: $tool is missing (scripts/deps.sh installs it)" >&2; exit 1; }
    done
}

# Starts Xvfb on a display number it picks itself (-displayfd: the server
# takes the first free number and writes it once it accepts clients), so runs
# side by side never race for the same number, and exports DISPLAY.
# -noreset: by default the server resets when its last client leaves, as
# when a script ends the editor to start it again; an editor connecting
# during that reset, which takes long on a loaded machine, may be refused
# ("could not connect to display").
# Usage: start_xvfb <log-file>
start_xvfb() {
    local number_file="$1.display"
    rm -f "$number_file"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$number_file" >"$1" 2>&1 &
    xvfb_pid=$!
    display=""
    for _ in $(seq 1 300); do
        # The number is complete once its line ends.
        if [ "$(tail -c 1 "$number_file" 2>/dev/null | od -An -c | tr -d ' ')" = '\n' ]; then
            display=":$(head -1 "$number_file")"
            break
        fi
        kill -0 "$xvfb_pid" 2>/dev/null || { echo "$e2e_name: Xvfb did not start: $(cat "$1")" >&2; exit 1; }
        sleep 0.1
    done
    [ -n "$display" ] || fail "Xvfb chose no display"
    export DISPLAY="$display"
}

# Settings and caches go to the scratch folder, not the user's; the argument is
# the path prefix of the three folders. The program talks to the X server.
private_settings() {
    export XDG_CONFIG_HOME="${1}config" XDG_CACHE_HOME="${1}cache" XDG_DATA_HOME="${1}data"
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
    local end=$(($(date +%s) + e2e_patience))
    window=""
    while true; do
        window="$(xdotool search --maxdepth 1 --onlyvisible --pid "$app_pid" 2>/dev/null | head -1)"
        [ -n "$window" ] && break
        kill -0 "$app_pid" 2>/dev/null || fail "the program ended before showing a window: $(cat "$1")"
        [ "$(date +%s)" -ge "$end" ] && break
        sleep 0.1
    done
    [ -n "$window" ] || fail "no window appeared"
}

# Waits for a visible window of `app_pid` whose whole title matches the
# pattern, other than the main window, and leaves it in `box`; fails naming
# what was expected. (xdotool matches any one of its conditions unless told
# --all: without it every window of the program would do.)
# Usage: wait_for_box <title-pattern> <what-the-box-is-for>
wait_for_box() {
    local end=$(($(date +%s) + e2e_patience))
    box=""
    while true; do
        box="$(xdotool search --all --onlyvisible --pid "$app_pid" --name "^$1\$" 2>/dev/null | grep -vx "$window" | head -1)"
        [ -n "$box" ] && break
        [ "$(date +%s)" -ge "$end" ] && break
        sleep 0.1
    done
    [ -n "$box" ] || { import -window root "${scratch:-.}/no-box.png" 2>/dev/null; fail "no \"$1\" window appeared ($2)"; }
}

# The keyboard focus is on the window.
has_focus() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; }

# Waits until a window other than the main one whose whole title matches the
# pattern (an extended regular expression) has the keyboard focus, and leaves
# it in `box`: a dialog takes the keys only then, and keys pressed before
# would reach the window it blocks. The tool windows titled like a message
# box never take the focus, so they are not mistaken for it.
# Usage: wait_for_dialog <title-pattern> <what-the-dialog-is-for>
wait_for_dialog() {
    local end=$(($(date +%s) + e2e_patience)) focused
    box=""
    while true; do
        focused="$(xdotool getwindowfocus 2>/dev/null)"
        if [ -n "$focused" ] && [ "$focused" != "$window" ] \
            && [[ "$(xdotool getwindowname "$focused" 2>/dev/null)" =~ ^($1)$ ]]; then
            box="$focused"
            return 0
        fi
        [ "$(date +%s)" -ge "$end" ] && break
        sleep 0.1
    done
    import -window root "${scratch:-.}/no-dialog.png" 2>/dev/null
    fail "no \"$1\" window took the keyboard ($2)"
}

# Waits until the main window's title holds the text: a document named on the
# command line opens once the event loop runs, after the window shows.
# Usage: wait_for_title <text>
wait_for_title() {
    local end=$(($(date +%s) + e2e_patience)) title=""
    while true; do
        title="$(xdotool getwindowname "$window" 2>/dev/null)"
        case "$title" in *"$1"*) return 0 ;; esac
        kill -0 "$app_pid" 2>/dev/null || fail "the program ended before opening $1"
        [ "$(date +%s)" -ge "$end" ] && break
        sleep 0.1
    done
    fail "the window's title does not name $1: '$title'"
}

# Waits until the document is saved as the file: the file is not empty and
# the window's title names it without the mark of unsaved changes.
# Usage: wait_for_saved <file> <failure-message>
wait_for_saved() {
    local name end=$(($(date +%s) + e2e_patience)) title=""
    name="$(basename "$1")"
    while true; do
        title="$(xdotool getwindowname "$window" 2>/dev/null)"
        if [ -s "$1" ]; then
            case "$title" in *"$name*"*) ;; *"$name"*) return 0 ;; esac
        fi
        [ "$(date +%s)" -ge "$end" ] && break
        sleep 0.1
    done
    fail "$2 (title '$title')"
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
