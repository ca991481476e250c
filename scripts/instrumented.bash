# Shared by the sanitizer step and the fuzz runs: one build folder, compiled
# with clang, whose core carries the fuzzer's coverage hooks and AddressSanitizer,
# LeakSanitizer and UndefinedBehaviorSanitizer. The unit tests and the fuzz
# targets link the same instrumented core, so CI compiles it once for both.
# Source it after setting `root`; it sets `instrumented` to the folder.

instrumented="${TARVOLIN_FUZZ_DIR:-$root/build-fuzz}"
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

# Every sanitizer report ends the process with an error (the code is also
# built with -fno-sanitize-recover=all). The leaks Qt and fontconfig keep for
# the life of the process are listed in the suppressions.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:halt_on_error=1:detect_stack_use_after_return=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$root/fuzz/lsan.supp:print_suppressions=0}"

# Instrumented frames are several times larger: room for the main thread's
# stack where a recursion runs on it (the math and line parsers run on a stack
# of their own, where their depth limits decide in any build).
ulimit -s 65536 2>/dev/null || true

configure_instrumented() {
    if [ ! -f "$instrumented/build.ninja" ]; then
        # -O1 with line tables only: the instrumented core compiles in far
        # less time than at -O2 -g, and reports still name file and line.
        # The test programs' own files too: instrumented and unoptimised,
        # the edit runs' oracles and the export and view tests ran three
        # times as long as the little their -O1 compile costs.
        CC=clang-14 CXX=clang++-14 cmake -S "$root" -B "$instrumented" -G Ninja \
            -DCMAKE_BUILD_TYPE=RelWithDebInfo \
            -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only -DNDEBUG" \
            -DTARVOLIN_UNOPTIMIZED_TESTS=OFF -DTARVOLIN_FUZZ=ON -DTARVOLIN_BENCH=OFF
    fi
}

# Builds the given targets in the instrumented folder; TARVOLIN_JOBS caps the
# parallel compilers, as for the other builds.
build_instrumented() {
    configure_instrumented
    cmake --build "$instrumented" -j "${TARVOLIN_JOBS:-$(nproc)}" --target "$@"
}
