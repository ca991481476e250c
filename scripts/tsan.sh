#!/usr/bin/env bash
# Builds the threaded tests (ctest label tsan) with clang under
# ThreadSanitizer in build-tsan/ (or $TARVOLIN_TSAN_DIR), only the libraries
# they link, and runs them; any race report fails the run. Prints the CPU
# time the step took. With TARVOLIN_BUILD_ONLY set it builds and stops.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${TARVOLIN_TSAN_DIR:-$root/build-tsan}"
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}"
export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"
# The precompiled headers (CMakeLists.txt) are cached only with these.
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros}"
# A miss takes the headers from the compiler's own list of them (-MD), not
# from a second run of the preprocessor over every file of a batch.
export CCACHE_DEPEND="${CCACHE_DEPEND:-1}"
jobs="${TARVOLIN_JOBS:-$(nproc)}"

TIMEFORMAT='ThreadSanitizer step: %R s wall, %U s user + %S s system CPU'
time {
  if [ ! -f "$build/build.ninja" ]; then
    # -O1 with line tables only, as the other instrumented folder: a race
    # report still names file and line, and the build costs far less.
    CC=clang-14 CXX=clang++-14 cmake -S "$root" -B "$build" -G Ninja \
      -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only -DNDEBUG" \
      -DTARVOLIN_TSAN=ON
  fi
  cmake --build "$build" -j "$jobs" --target tsan_tests
  [ -n "${TARVOLIN_BUILD_ONLY:-}" ] && exit 0
  # A race is a failure: the exit code of every test process with a report.
  QT_QPA_PLATFORM=offscreen TSAN_OPTIONS="halt_on_error=1 exitcode=66 second_deadlock_stack=1" \
    ctest --test-dir "$build" -L tsan -j "$jobs" --output-on-failure --timeout 600
}
