#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every check, one step
# after the other; a failing step fails the run but the later steps still run.
# Each step reports its wall-clock and CPU time, to keep CI within its budget.
#   deps        the Debian packages (scripts/deps.sh)
#   layers      no file includes a header of a higher layer, and every C++ and
#               shell file is in the project's form (cheap, so first)
#   build       the editor, tests and benchmarks with the default compiler
#   tests       the unit tests and the end-to-end tests under Xvfb
#   tsan        the threaded tests under ThreadSanitizer, in a build of their own
#   sanitizers  the unit tests under ASan, LSan and UBSan (scripts/sanitize.sh)
#   fuzz        each fuzz target briefly, sharing the sanitizer build (scripts/fuzz.sh)
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${TARVOLIN_BUILD_DIR:-$root/build}"
export QT_QPA_PLATFORM=offscreen

step_deps() { bash "$root/scripts/deps.sh"; }
# Both checks run, so that one run names every fault of either.
step_layers() {
    local rc=0
    python3 "$root/scripts/check-layers.py" || rc=1
    bash "$root/scripts/check-format.sh" || rc=1
    return $rc
}
# CI keeps the core free of warnings: any warning fails the build here. On
# CI (CI=true) the debug information is line tables and function names only
# (-g1): the same code and warnings, reports still name file and line, and
# the optimised code costs about a third less than with full -g (CMakeLists.txt).
step_build() {
    local args="${TARVOLIN_CMAKE_ARGS:-} -DTARVOLIN_WERROR=ON"
    if [ "${CI:-}" = true ]; then
        args="$args -DTARVOLIN_LINE_TABLES=ON"
    fi
    TARVOLIN_CMAKE_ARGS="$args" bash "$root/scripts/build.sh"
}
# Twice as many tests as cores at a time: most of them mostly wait (on
# Maxima, the window, pdflatex, the browser), and every test passes beside as
# many others (the project's rule for its tests).
step_tests() { ctest --test-dir "$build" -j "$((2 * $(nproc)))" --output-on-failure --timeout 600; }
step_tsan() { await_prebuild tsan && bash "$root/scripts/tsan.sh"; }
step_sanitizers() { await_prebuild sanitizers && bash "$root/scripts/sanitize.sh"; }
step_fuzz() { await_prebuild fuzz && bash "$root/scripts/fuzz.sh"; }

# The tests step keeps the cores busy less than half of its time: it mostly
# waits on Maxima, pdflatex, the browser and the window. So the later steps'
# builds start beside it, one after the other at the lowest priority, and each
# of those steps first waits for its own build. Each build's output is shown
# in its step; a failed build fails its step there.
prebuild_dir="$(mktemp -d)"
prebuild_started=""
start_prebuild() {
    prebuild_started=yes
    (
        for name in tsan sanitizers fuzz; do
            case "$name" in
                tsan) script=tsan.sh ;;
                sanitizers) script=sanitize.sh ;;
                fuzz) script=fuzz.sh ;;
            esac
            TARVOLIN_BUILD_ONLY=1 nice -n 19 bash "$root/scripts/$script" >"$prebuild_dir/$name.log" 2>&1
            echo $? >"$prebuild_dir/$name.rc"
        done
    ) &
}
# Waits for the background build of a step and shows its output; fails when
# that build failed.
await_prebuild() {
    [ -n "$prebuild_started" ] || return 0
    while [ ! -f "$prebuild_dir/$1.rc" ]; do sleep 2; done
    echo "---- built beside the earlier steps:"
    tail -5 "$prebuild_dir/$1.log"
    if [ "$(cat "$prebuild_dir/$1.rc")" != 0 ]; then
        cat "$prebuild_dir/$1.log"
        return 1
    fi
}

status=0
failed=()
times_file="$(mktemp)"
trap 'rm -rf "$times_file" "$prebuild_dir"' EXIT
# Sets `cpu` to the CPU seconds (user + system) used so far by the finished
# child processes. `times` must run in this shell, not in a subshell, which
# would count only its own children.
children_cpu() {
    times >"$times_file"
    cpu=$(tail -1 "$times_file" | awk '{
        total = 0
        for (i = 1; i <= 2; ++i) { split($i, p, "m"); sub("s", "", p[2]); total += p[1] * 60 + p[2] }
        print total }')
}

# Runs one step and prints its times.
run_step() {
    local name="$1" start rc before
    echo "==== step $name"
    start=$(date +%s)
    children_cpu
    before=$cpu
    "step_$name"
    rc=$?
    children_cpu
    echo "==== step $name: $([ $rc -eq 0 ] && echo passed || echo FAILED)" \
        "in $(($(date +%s) - start))s wall," \
        "$(awk -v a="$cpu" -v b="$before" 'BEGIN { printf "%.1f", a - b }')s CPU"
    if [ $rc -ne 0 ]; then
        status=1
        failed+=("$name")
    fi
}

run_start=$(date +%s)
run_step deps
if [ "$status" -ne 0 ]; then
    echo "missing packages; nothing else can run"
    exit 1
fi
run_step layers
run_step build
# Tests need what the build step made; the other steps build their own.
if [[ " ${failed[*]} " == *" build "* ]]; then
    echo "the build failed: no tests"
else
    start_prebuild
    run_step tests
fi
run_step tsan
run_step sanitizers
run_step fuzz
wait
children_cpu
echo "==== all steps: $(($(date +%s) - run_start))s wall, ${cpu}s CPU"
# Last, so that the end of the log says why: each failed test step's failed
# tests, and the lines of theirs that give the reason.
for name in "${failed[@]}"; do
    case "$name" in
        tests) folder="$build" ;;
        tsan) folder="${TARVOLIN_TSAN_DIR:-$root/build-tsan}" ;;
        sanitizers) folder="${TARVOLIN_FUZZ_DIR:-$root/build-fuzz}" ;;
        *) continue ;;
    esac
    echo "---- why the step $name failed:"
    python3 "$root/scripts/failure-summary.py" "$folder" 25
done
[ "$status" -eq 0 ] || echo "failed steps: ${failed[*]}"
exit $status
