# CPU figures of the editor under test, for the scripts that report costs.
# Needs app_pid (the editor's process) and log (its output) set by the caller.

ticks_per_second="$(getconf CLK_TCK)"

# User plus system time of the editor so far, in clock ticks. The command name
# in the second field may hold spaces, so the fields are counted after it.
cpu_ticks() {
    local stat
    stat="$(cat "/proc/$app_pid/stat" 2>/dev/null)" || fail "the program ended: $(tail -5 "$log")"
    echo "${stat##*) }" | awk '{ print $12 + $13 }'
}

# Waits until the editor has been idle (at most one tick in half a second),
# so that loading, layout and repaints of the last step are not counted with
# the next; gives up quietly after the given seconds (default 30).
wait_idle() {
    local before after
    before="$(cpu_ticks)"
    for _ in $(seq 1 $((2 * ${1:-30}))); do
        nap 0.5
        after="$(cpu_ticks)"
        [ $((after - before)) -le 1 ] && return 0
        before="$after"
    done
}
