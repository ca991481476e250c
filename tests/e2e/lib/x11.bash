# Shared plumbing for the end-to-end scripts: a private Xvfb display, waiting
# for the editor's window and tearing both down again. Each script sets
# `e2e_name` (the prefix of its messages) and sources this file; the scripts
# then keep `app_pid` and `xvfb_pid` up to date so that `cleanup` can end them.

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

# Starts Xvfb on the first display number in [first, last] nobody uses (no
# lock file and no socket), waits for its socket and exports DISPLAY. Scripts
# that may run side by side search disjoint ranges.
# Usage: start_xvfb <first> <last> <log-file>
start_xvfb() {
    local n
    display=""
    for n in $(seq "$1" "$2"); do
        if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then display=":$n"; break; fi
    done
    [ -n "$display" ] || { echo "$e2e_name: no free X display" >&2; exit 1; }

    Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >"$3" 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 1 50); do
        [ -e "/tmp/.X11-unix/X${display#:}" ] && break
        sleep 0.1
    done
    export DISPLAY="$display"
}

# Settings and caches go to the scratch folder, not the user's; the argument is
# the path prefix of the three folders. The program talks to the X server.
private_settings() {
    export XDG_CONFIG_HOME="${1}config" XDG_CACHE_HOME="${1}cache" XDG_DATA_HOME="${1}data"
    export QT_QPA_PLATFORM=xcb
}

# Waits for the first visible window of `app_pid` and leaves it in `window`;
# fails when the program ends first or nothing shows within ten seconds.
# Usage: wait_for_window <program-log>
wait_for_window() {
    window=""
    for _ in $(seq 1 100); do
        window="$(xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | head -1)"
        [ -n "$window" ] && break
        kill -0 "$app_pid" 2>/dev/null || fail "the program ended before showing a window: $(cat "$1")"
        sleep 0.1
    done
    [ -n "$window" ] || fail "no window appeared"
}
