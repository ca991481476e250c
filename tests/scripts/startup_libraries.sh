#!/usr/bin/env bash
# Starts the editor as a user would, up to its first painted window, and fails
# when a library that the first window never needs was loaded by then: each
# one loaded is paid for at every start. The loader itself reports what it
# opens (LD_DEBUG=files), so a library loaded through another one counts too.
# Usage: startup_libraries.sh <editor executable>
set -euo pipefail

# The libraries the first window must not load, by the start of their names.
not_at_startup=(
    libQt5Network.so
    liblapack.so
    libblas.so
    libQt5PrintSupport.so
)

editor="$1"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/config"

status=0
env QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME="$scratch/config" TARVOLIN_QUIT_AFTER_FIRST_PAINT=1 \
    LD_DEBUG=files LD_DEBUG_OUTPUT="$scratch/loader" timeout 120 "$editor" >"$scratch/output" 2>&1 || status=$?
if [ "$status" -ne 0 ]; then
    echo "FAIL: the editor did not start and quit after its first paint (status $status)"
    cat "$scratch/output"
    exit 1
fi
# The loader writes one report per process it ran in.
shopt -s nullglob
logs=("$scratch"/loader.*)
if [ "${#logs[@]}" -eq 0 ] || ! grep -q 'calling init:' "${logs[@]}"; then
    echo "FAIL: the loader reported no library loaded (LD_DEBUG=files)"
    exit 1
fi

failed=0
for library in "${not_at_startup[@]}"; do
    if grep -q "file=[^ ]*${library}" "${logs[@]}"; then
        echo "FAIL: $library is loaded before the first window is painted:"
        grep -h "file=[^ ]*${library}" "${logs[@]}" | head -3
        failed=1
    fi
done
if [ "$failed" -eq 0 ]; then
    echo "PASS: none of ${not_at_startup[*]} is loaded at start-up"
fi
exit "$failed"
