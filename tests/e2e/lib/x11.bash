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

# Starts Xvfb on a display number it picks itself (-displayfd: the server
# takes the first free number and writes it once it accepts clients), so runs
# side by side never race for the same number, and exports DISPLAY.
# Usage: start_xvfb <log-file>
start_xvfb() {
    local number_file="$1.display"
    rm -f "$number_file"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$number_file" >"$1" 2>&1 &
    xvfb_pid=$!
    display=""
    for _ in $(seq 1 100); do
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
