#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: the unit
# tests, the end-to-end tests under Xvfb, the threaded tests once more under
# ThreadSanitizer in a build of their own, and each fuzz target briefly.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/scripts/deps.sh"
# No file may include a header of a higher layer; cheap, so it runs before the build.
python3 "$root/scripts/check-layers.py"
bash "$root/scripts/build.sh"
build="${TARVOLIN_BUILD_DIR:-$root/build}"

export QT_QPA_PLATFORM=offscreen
status=0
ctest --test-dir "$build" -j "$(nproc)" --output-on-failure --timeout 600 || status=1

bash "$root/scripts/tsan.sh" || status=1
bash "$root/scripts/fuzz.sh" || status=1
exit $status
