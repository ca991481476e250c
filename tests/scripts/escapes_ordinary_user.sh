#!/usr/bin/env bash
# The confinement tests again as an ordinary user, when the suite runs as
# root: what the kernel lets a process do to another (its limits, priority,
# scheduling, signals, keys, IPC objects) depends on who asks, and root's
# answers alone would hide a way out that only an ordinary user's process
# has. The test programs run by hand from the build folder, which the user
# must be able to read. Skipped (77), with the reason, when not run as root
# (the suite itself then runs as an ordinary user) or when that user cannot
# reach the build; without setpriv it fails.
# Usage: escapes_ordinary_user.sh <tests_maxima executable> <suite> [<part> <parts>]
# (CMakeLists.txt lists the suites, one test entry each, or one for each
# part of a large one's tests; a test of a suite that starts a confined
# program and is not listed fails.)
set -uo pipefail

tests="$1"
suite="$2"
part="${3:-0}"
parts="${4:-1}"
# A user of no name: no files, no home, no processes of its own. Each run
# has one of its own, so that the runs side by side do not count against
# each other's limit on a user's processes: this run's number above the
# numbers the system gives out.
user=$((1000000 + $$))
if [ "$(id -u)" -ne 0 ]; then
    echo "skipped: the suite itself runs as an ordinary user"
    exit 77
fi
if ! command -v setpriv >/dev/null; then
    echo "FAILED: setpriv is not installed (package util-linux)"
    exit 1
fi
as_user() { setpriv --reuid="$user" --regid="$user" --clear-groups "$@"; }
if ! as_user test -x "$tests"; then
    echo "skipped: user $user cannot run $tests (a folder above it is closed to others)"
    exit 77
fi
home="$(mktemp -d)"
chown "$user:$user" "$home"
chmod 700 "$home"
# A control group (version 2) delegated to that user as systemd's user
# manager delegates one: the folder and the files that move processes into
# it are the user's, and the run starts in a leaf of its own inside it, so
# that the tests of a session's own group run as that user too. Where the
# system has no version 2 hierarchy the root may write, those tests say so
# and skip.
cgroups="$(awk '{ for (i = 1; i <= NF; i++) if ($i == "-") { if ($(i + 1) == "cgroup2") print $5; break } }' \
    /proc/self/mountinfo | head -n 1)"
own="$(sed -n 's/^0:://p' /proc/self/cgroup)"
[ "$own" = "/" ] && own=""
delegated=""
# The suites run side by side, each in a group of its own run (named
# without the slash of a suite of parameterised tests).
if [ -n "$cgroups" ] && [ -w "$cgroups$own/cgroup.procs" ] \
    && mkdir "$cgroups$own/tarvolin-tests-$$-${suite//\//-}-$part" 2>/dev/null; then
    delegated="$cgroups$own/tarvolin-tests-$$-${suite//\//-}-$part"
    mkdir "$delegated/run"
    for folder in "$delegated" "$delegated/run"; do
        chown "$user:$user" "$folder" "$folder/cgroup.procs" "$folder/cgroup.threads" \
            "$folder/cgroup.subtree_control"
    done
    echo $$ > "$delegated/run/cgroup.procs"
fi
cleanup() {
    rm -rf "$home"
    [ -n "$delegated" ] || return 0
    echo $$ > "$cgroups$own/cgroup.procs"
    # What a failed test left in a group of its own ends with the group.
    find "$delegated" -depth -mindepth 1 -type d | while read -r group; do
        [ -e "$group/cgroup.kill" ] && echo 1 > "$group/cgroup.kill"
        # Bounded only against a group that never empties.
        for _ in $(seq 1 600); do
            grep -q 'populated 0' "$group/cgroup.events" && break
            sleep 0.1
        done
        rmdir "$group"
    done
    rmdir "$delegated"
}
trap cleanup EXIT
# A folder of root's that the user may write in: the tests of what a sweep of
# the session folders keeps take it as another user's.
roots="$home/roots-folder"
mkdir "$roots"
chmod 777 "$roots"
# Only what a desktop session would hand the editor; nothing of root's.
as_user env -i PATH=/usr/bin:/bin HOME="$home" TMPDIR="$home" QT_QPA_PLATFORM=offscreen \
    TARVOLIN_TEST_ROOTS_FOLDER="$roots" TARVOLIN_TEST_CGROUP="$delegated" \
    GTEST_TOTAL_SHARDS="$parts" GTEST_SHARD_INDEX="$part" \
    "$tests" --gtest_filter="$suite.*" --gtest_brief=1
