#!/usr/bin/env bash
# Installs what is missing, builds the editor and starts it: on the current X
# display, or on a private Xvfb display when there is none.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/scripts/deps.sh"
bash "$root/scripts/build.sh" tarvolin
build="${TARVOLIN_BUILD_DIR:-$root/build}"

if [ -z "${DISPLAY:-}" ]; then
  echo "No X display: starting the editor under Xvfb (display :77)."
  exec xvfb-run -n 77 -s "-screen 0 1400x1000x24" "$build/tarvolin" "$@"
fi
exec "$build/tarvolin" "$@"
