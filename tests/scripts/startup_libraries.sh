#!/usr/bin/env bash
# The editor's libraries as the system sees them. It names LAPACK, BLAS, Qt
# Network and Qt Print Support as its own dependencies (so packaging tools
# that read them from the program find them); it starts and paints its first
# window; and on a machine without LAPACK it does not start at all, with the
# system loader's message naming the library, instead of failing later with
# documents open. LAPACK is hidden from the loader by a loader audit module.
# Usage: startup_libraries.sh <editor executable> <loader audit module>
set -euo pipefail

editor="$1"
hide="$2"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/config"
failed=0
fail() {
    echo "FAIL: $*"
    failed=1
}

# Needed by the program itself (not only by another library), and found.
needed="$(objdump -p "$editor" | sed -n 's/^ *NEEDED *//p')"
resolved="$(ldd "$editor")"
for library in liblapack.so.3 libblas.so.3 libQt5Network.so.5 libQt5PrintSupport.so.5; do
    grep -qx "$library" <<<"$needed" || fail "the editor does not name $library among its dependencies"
    grep -q "^[[:space:]]*$library => /" <<<"$resolved" || fail "ldd does not list $library as found"
done
# Nothing of the editor opens a library by itself.
if nm -D --undefined-only "$editor" | grep -qw dlopen; then
    fail "the editor calls dlopen itself"
fi

run_editor() {
    env QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME="$scratch/config" TARVOLIN_QUIT_AFTER_FIRST_PAINT=1 \
        "$@" timeout 120 "$editor" >"$scratch/output" 2>&1
}

status=0
run_editor || status=$?
if [ "$status" -ne 0 ]; then
    fail "the editor did not start and quit after its first paint (status $status)"
    cat "$scratch/output"
fi

status=0
run_editor LD_AUDIT="$hide" TARVOLIN_HIDDEN_LIBRARY=liblapack.so.3 || status=$?
if [ "$status" -eq 0 ] || [ "$status" -eq 134 ] || [ "$status" -eq 124 ]; then
    fail "without LAPACK the editor ended with status $status; it should not start at all"
    cat "$scratch/output"
elif ! grep -q "error while loading shared libraries: liblapack.so.3" "$scratch/output"; then
    fail "without LAPACK the loader's message does not name it:"
    cat "$scratch/output"
fi

if [ "$failed" -eq 0 ]; then
    echo "PASS: the editor names and finds its libraries, starts, and without LAPACK does not start"
fi
exit "$failed"
