#!/usr/bin/env bash
# Builds the libFuzzer targets in the instrumented folder (see
# instrumented.bash) and runs each one briefly from its seed corpus; any crash
# or sanitizer report fails the run. Whatever a run finds is written into the
# build folder, never into the checkout.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$root/scripts/instrumented.bash"
seconds="${TARVOLIN_FUZZ_SECONDS:-20}"
shopt -s nullglob
targets=()
for src in "$root"/fuzz/*.cpp; do
    targets+=("$(basename "$src" .cpp)")
done
if [ ${#targets[@]} -eq 0 ]; then
    echo "no fuzz targets"
    exit 0
fi
build_instrumented "${targets[@]}"

status=0
for name in "${targets[@]}"; do
    corpus="$instrumented/corpus/$name"
    artifacts="$instrumented/fuzz-artifacts/$name"
    mkdir -p "$corpus" "$artifacts"
    seeds="$root/fuzz/corpus/$name"
    [ -d "$seeds" ] && cp -n "$seeds"/* "$corpus"/ 2>/dev/null || true
    echo "== fuzzing $name for ${seconds}s"
    if QT_QPA_PLATFORM=offscreen "$instrumented/$name" -max_total_time="$seconds" -rss_limit_mb=4096 \
        -timeout=10 -print_final_stats=1 -artifact_prefix="$artifacts/" "$corpus" >"$instrumented/$name.log" 2>&1; then
        echo "$name: no crash; $(grep -E '^#[0-9]+.*(DONE|INITED)' "$instrumented/$name.log" | tail -1)"
    else
        echo "$name: FAILED (artifacts in $artifacts)"
        tail -40 "$instrumented/$name.log"
        status=1
    fi
done
exit $status
