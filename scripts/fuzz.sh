#!/usr/bin/env bash
# Builds the libFuzzer targets in the instrumented folder (see
# instrumented.bash) and runs each one briefly from its seed corpus; any crash
# or sanitizer report fails the run, and so does an input that runs past the
# hang bound, which is of the order of ctest's time-out: how long an input
# takes is not judged, since a busy machine may take many times as long as a
# free one. Whatever a run finds is written into the build folder, never into
# the checkout. With TARVOLIN_BUILD_ONLY set it builds and stops.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$root/scripts/instrumented.bash"
seconds="${TARVOLIN_FUZZ_SECONDS:-20}"
hang="${TARVOLIN_FUZZ_HANG_SECONDS:-600}"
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
# Each run starts from the committed seeds alone, so that its length does not
# grow with what earlier runs found: libFuzzer plays every seed before it
# fuzzes, whatever its time.
fuzz_one() {
    local name="$1" corpus artifacts seeds extra=()
    if [ "$name" = edit_sequences ]; then
        # The edit runs' seeds are the unit test's fixed runs of 300 steps
        # and the runs the fuzzer found faults with, which the tests and the
        # sanitizer step play whole: here only their first steps are played,
        # and runs as short drawn, since under AddressSanitizer each step,
        # whose document is saved, read anew and laid out whole, takes up to
        # a second. Nor is each input played a second time under the leak
        # checker, as libFuzzer does where its allocations and frees do not
        # balance (what Qt keeps for later): a leak still fails the run, at
        # its end.
        extra=(-max_len=128 -detect_leaks=0)
    fi
    corpus="$instrumented/corpus/$name"
    artifacts="$instrumented/fuzz-artifacts/$name"
    rm -rf "$corpus"
    mkdir -p "$corpus" "$artifacts"
    seeds="$root/fuzz/corpus/$name"
    [ -d "$seeds" ] && cp "$seeds"/* "$corpus"/ 2>/dev/null || true
    if QT_QPA_PLATFORM=offscreen "$instrumented/$name" "${extra[@]}" -max_total_time="$seconds" \
        -rss_limit_mb=4096 -timeout="$hang" -print_final_stats=1 -artifact_prefix="$artifacts/" "$corpus" \
        >"$instrumented/$name.log" 2>&1; then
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
