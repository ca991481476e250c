#!/usr/bin/env bash
# Builds the libFuzzer targets in the instrumented folder (see
# instrumented.bash) and runs each one briefly from its seed corpus; any crash
# or sanitizer report fails the run. Whatever a run finds is written into the
# build folder, never into the checkout. With TARVOLIN_BUILD_ONLY set it
# builds and stops.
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
[ -n "${TARVOLIN_BUILD_ONLY:-}" ] && exit 0

# Runs one target for its time and writes its verdict to $instrumented/$name.result.
fuzz_one() {
    local name="$1" corpus artifacts seeds extra=()
    # The edit runs' seeds are the unit test's fixed runs of 300 steps, which
    # the sanitizer step plays whole; a few seconds of fuzzing start from
    # their first steps and draw runs as short.
    [ "$name" = edit_sequences ] && extra=(-max_len=512)
    corpus="$instrumented/corpus/$name"
    artifacts="$instrumented/fuzz-artifacts/$name"
    mkdir -p "$corpus" "$artifacts"
    seeds="$root/fuzz/corpus/$name"
    [ -d "$seeds" ] && cp -n "$seeds"/* "$corpus"/ 2>/dev/null || true
    if QT_QPA_PLATFORM=offscreen "$instrumented/$name" "${extra[@]}" -max_total_time="$seconds" -rss_limit_mb=4096 \
        -timeout=10 -print_final_stats=1 -artifact_prefix="$artifacts/" "$corpus" >"$instrumented/$name.log" 2>&1; then
        echo "$name: no crash; $(grep -E '^#[0-9]+.*(DONE|INITED)' "$instrumented/$name.log" | tail -1)" \
            >"$instrumented/$name.result"
    else
        { echo "$name: FAILED (artifacts in $artifacts)"; tail -40 "$instrumented/$name.log"; } \
            >"$instrumented/$name.result"
        return 1
    fi
}

# The targets are independent single processes: as many run at once as there
# are cores, and the verdicts are printed in order once all have ended.
jobs="${TARVOLIN_JOBS:-$(nproc)}"
echo "== fuzzing ${#targets[@]} targets for ${seconds}s each, $jobs at a time"
status=0
running=0
for name in "${targets[@]}"; do
    rm -f "$instrumented/$name.result"
    fuzz_one "$name" &
    running=$((running + 1))
    if [ "$running" -ge "$jobs" ]; then
        wait -n || status=1
        running=$((running - 1))
    fi
done
while [ "$running" -gt 0 ]; do
    wait -n || status=1
    running=$((running - 1))
done
for name in "${targets[@]}"; do
    if [ -f "$instrumented/$name.result" ]; then
        cat "$instrumented/$name.result"
    else
        echo "$name: FAILED (no verdict; see $instrumented/$name.log)"
        status=1
    fi
done
exit $status
