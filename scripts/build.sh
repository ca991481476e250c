#!/usr/bin/env bash
# Configures and builds the project into build/ (or $TARVOLIN_BUILD_DIR) with
# ccache and every core. Extra arguments go to the build tool as targets.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${TARVOLIN_BUILD_DIR:-$root/build}"
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
# Paths relative to the checkout, so a fresh clone elsewhere reuses the cache.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}"
export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"
# The precompiled headers (CMakeLists.txt) are cached only with these.
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros}"
# A miss takes the headers from the compiler's own list of them (-MD), not
# from a second run of the preprocessor over every file of a batch.
export CCACHE_DEPEND="${CCACHE_DEPEND:-1}"
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-5G}"
# TARVOLIN_JOBS caps the parallel compilers, for a machine shared by several builds.
jobs="${TARVOLIN_JOBS:-$(nproc)}"

# TARVOLIN_CMAKE_ARGS adds cache settings (CI passes -DTARVOLIN_WERROR=ON);
# given, it is applied to an existing build folder too.
if [ ! -f "$build/build.ninja" ] || [ -n "${TARVOLIN_CMAKE_ARGS:-}" ]; then
  # shellcheck disable=SC2086
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo ${TARVOLIN_CMAKE_ARGS:-}
fi
if [ $# -gt 0 ]; then
  cmake --build "$build" -j "$jobs" --target "$@"
else
  cmake --build "$build" -j "$jobs"
fi
