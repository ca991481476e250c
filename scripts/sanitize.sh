#!/usr/bin/env bash
# Builds the unit tests with clang in the instrumented folder (see
# instrumented.bash) and runs them under AddressSanitizer, LeakSanitizer and
# UndefinedBehaviorSanitizer; any report fails the run. The end-to-end tests
# are not part of it: the instrumented folder has no editor executable.
# With TARVOLIN_BUILD_ONLY set it builds and stops.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$root/scripts/instrumented.bash"
shopt -s nullglob

tests=()
for dir in "$root"/tests/*/; do
    name="$(basename "$dir")"
    case "$name" in support | data | e2e | fake-kernel | editor-stand-in) continue ;; esac
    sources=("$dir"*.cpp "$dir"*/*.cpp)
    [ ${#sources[@]} -gt 0 ] && tests+=("tests_$name")
done
# The tests' own compiled Maxima packages, in this folder's tests' cache:
# copied, with their times, from the main build folder where that has them
# (the build checks them and compiles what is missing).
packages=test-cache/tarvolin/maxima-packages
main="${TARVOLIN_BUILD_DIR:-$root/build}"
if [ -f "$main/$packages/prepared" ] && [ ! -f "$instrumented/$packages/prepared" ]; then
    rm -rf "${instrumented:?}/$packages"
    mkdir -p "$(dirname "$instrumented/$packages")"
    cp -a "$main/$packages" "$instrumented/$packages"
fi
build_instrumented "${tests[@]}" maxima_test_packages
[ -n "${TARVOLIN_BUILD_ONLY:-}" ] && exit 0
export QT_QPA_PLATFORM=offscreen
# Twice as many test programs as cores at a time: the shards of the Maxima
# tests, the longest by far, mostly wait on Maxima, and on two cores they
# would otherwise hardly run side by side.
ctest --test-dir "$instrumented" -j "$((2 * $(nproc)))" --output-on-failure --timeout 900 "$@"
