#!/usr/bin/env bash
# The confinement tests again as an ordinary user, when the suite runs as
# root: what the kernel lets a process do to another (its limits, priority,
# scheduling, signals, keys, IPC objects) depends on who asks, and root's
# answers alone would hide a way out that only an ordinary user's process
# has. The test programs run by hand from the build folder, which the user
# must be able to read. Skipped (77), with the reason, when not run as root
# or when that user cannot reach the build.
# Usage: escapes_ordinary_user.sh <tests_maxima executable>
set -uo pipefail

tests="$1"
# The overflow user: no files, no home, no processes of its own.
user=65534
if [ "$(id -u)" -ne 0 ]; then
    echo "skipped: the suite itself runs as an ordinary user"
    exit 77
fi
if ! command -v setpriv >/dev/null; then
    echo "skipped: setpriv (util-linux) is not installed"
    exit 77
fi
as_user() { setpriv --reuid="$user" --regid="$user" --clear-groups "$@"; }
if ! as_user test -x "$tests"; then
    echo "skipped: user $user cannot run $tests (a folder above it is closed to others)"
    exit 77
fi
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
chown "$user:$user" "$home"
chmod 700 "$home"
# A folder of root's that the user may write in: the tests of what a sweep of
# the session folders keeps take it as another user's.
roots="$home/roots-folder"
mkdir "$roots"
chmod 777 "$roots"
# Only what a desktop session would hand the editor; nothing of root's.
as_user env -i PATH=/usr/bin:/bin HOME="$home" TMPDIR="$home" QT_QPA_PLATFORM=offscreen \
    TARVOLIN_TEST_ROOTS_FOLDER="$roots" \
    "$tests" --gtest_filter='MaximaEscapes.*:MaximaScopeEscapes.*:MaximaOutsideEscapes.*:MaximaConfinementSteps.*:MaximaEditorEnd.*:MaximaRequestEnd.*:MaximaEditorsChildren.*:MaximaFolders.*:MaximaKeeperReach.*:MaximaKeeperEnd.*:MaximaKeeperMemory.*:MaximaKeeperProgram.*' --gtest_brief=1
