#!/usr/bin/env bash
# Finds every pair of files of one library or test program whose file-local
# helpers share a name, which a unity build (CMakeLists.txt, TARVOLIN_UNITY)
# cannot compile in one batch. The build's batches of eight meet only the
# clashes of their neighbours, and a file added elsewhere moves the batch
# boundaries; here every file of a target meets every other, in one batch
# per target checked without code generation (a few minutes of processor
# time). Each file that does not compile beside the others is named: it
# belongs in TARVOLIN_UNITY_ALONE, or its helper wants a name of its own.
# Uses build-unity-check/ (or $TARVOLIN_UNITY_CHECK_DIR).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${TARVOLIN_UNITY_CHECK_DIR:-$root/build-unity-check}"
jobs="${TARVOLIN_JOBS:-$(nproc)}"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVOLIN_UNITY=ON \
    -DTARVOLIN_UNITY_BATCH=100000 -DTARVOLIN_UNITY_LIBRARY_BATCH=100000 -DTARVOLIN_WERROR=ON >/dev/null
# The icon table is generated data: an empty stand-in, so that nothing of
# the editor is built for it.
mkdir -p "$build/generated"
[ -f "$build/generated/IconPixels.cpp" ] || : >"$build/generated/IconPixels.cpp"
# The files Qt's meta-object compiler writes, which some sources include,
# run as the build runs it but without the libraries its targets wait for.
for info in "$build"/CMakeFiles/*_autogen.dir/AutogenInfo.json; do
    cmake -E cmake_autogen "$info" RelWithDebInfo >/dev/null
done

logs="$build/unity-check"
rm -rf "$logs"
mkdir -p "$logs"
# One command per batch: its compile command, checking only.
python3 - "$build/compile_commands.json" "$logs" >"$logs/commands" <<'EOF'
import json, shlex, sys
for entry in json.load(open(sys.argv[1])):
    source = entry["file"]
    if "/Unity/" not in source:
        continue
    words, kept, skip = shlex.split(entry["command"]), [], False
    for word in words:
        if skip:
            skip = False
        elif word in ("-o", "-MF", "-MT"):
            skip = True
        elif word != "-MD" and not word.endswith("ccache"):
            kept.append(word)
    target = source.split("/CMakeFiles/")[1].split("/")[0]
    log = "%s/%s-%s.log" % (sys.argv[2], target, source.rsplit("/", 1)[1])
    print("cd %s && %s -fsyntax-only >%s 2>&1" % (shlex.quote(entry["directory"]),
                                                  " ".join(map(shlex.quote, kept)), shlex.quote(log)))
EOF
xargs -P "$jobs" -I{} sh -c '{}' <"$logs/commands" || true
clashing="$(grep -hoE "^$root/[^:]*:[0-9]+:([0-9]+:)? (fatal )?error" "$logs"/*.log | cut -d: -f1 \
    | sed "s|^$root/||" | sort -u || true)"
if [ -n "$clashing" ] || grep -q 'error' "$logs"/*.log; then
    echo "These files do not compile in one batch with the other files of their target:"
    echo "${clashing:-  (none of the project's own: see the compiler's words)}" | sed 's/^/  /'
    echo "(the compiler's words are in $logs)"
    exit 1
fi
echo "every file of each target compiles in one batch with the others"
