#!/usr/bin/env bash
# Checks the form of the sources: every C++ file as clang-format 14 (the
# version CI installs) writes it under the project's .clang-format, and no
# line of a C++ or shell file wider than 110 columns (clang-format leaves
# comments, string literals and its "off" regions as they are, and shell
# scripts have no formatter). Lists what differs, with the command that
# mends the C++ files, and fails when anything does. The sources are the
# checkout's files (tracked and new, not ignored ones), or every file below
# the folder given where it is not a checkout; the fuzz seeds and the test
# data are data, whatever they look like.
# Usage: bash scripts/check-format.sh [--fix] [folder]
#   --fix  rewrites the C++ files that differ in place (the wide lines stay
#          for a person to break)
set -euo pipefail
fix=""
if [ "${1:-}" = --fix ]; then
    fix=yes
    shift
fi
root="$(cd "${1:-$(dirname "${BASH_SOURCE[0]}")/..}" && pwd -P)"
formatter="${TARVOLIN_CLANG_FORMAT:-clang-format-14}"
columns=110
cd "$root"

if ! command -v "$formatter" >/dev/null; then
    echo "$formatter is not installed (scripts/deps.sh installs it): the form of the C++ files is not checked"
    exit 1
fi

# Every file of the sources, NUL-separated, as paths relative to the root.
sources() {
    if git rev-parse --is-inside-work-tree >/dev/null 2>&1 \
        && [ "$(git rev-parse --show-toplevel)" = "$root" ]; then
        # Deleted but not yet committed files are listed and gone.
        git ls-files -z --cached --others --exclude-standard | while IFS= read -r -d '' file; do
            [ -f "$file" ] && printf '%s\0' "$file"
        done
    else
        find . -path ./.git -prune -o -name 'build*' -prune -o -type f -printf '%P\0'
    fi
}

cpp=()
shell=()
while IFS= read -r -d '' file; do
    case "$file" in
    fuzz/corpus/* | tests/data/*) continue ;;
    *.cpp | *.h | *.hpp | *.cc) cpp+=("$file") ;;
    *.sh | *.bash) shell+=("$file") ;;
    esac
    # A script without a suffix (.ci/run) is known by its first line.
    case "${file##*/}" in
    *.*) ;;
    *) head -n 1 "$file" 2>/dev/null | grep -qE '^#!.*[/ ](ba)?sh( |$)' && shell+=("$file") ;;
    esac
done < <(sources)

status=0
jobs="$(nproc)"

# Each batch of files writes what clang-format said, and how it ended, to
# files of its own: the batches' output through one pipe would come
# interleaved. Only a batch that ended cleanly, or with complaints about form
# and nothing else, was looked at: a formatter that cannot look (a style key
# it does not know, a crash) says so in some other way, and fails the check.
echo "== ${#cpp[@]} C++ files against .clang-format ($formatter)"
differing=()
if [ ${#cpp[@]} -gt 0 ]; then
    batches="$(mktemp -d)"
    trap 'rm -rf "$batches"' EXIT
    # shellcheck disable=SC2016 # the batch's own shell expands them
    if ! printf '%s\0' "${cpp[@]}" | xargs -0 -P "$jobs" -n 40 sh -c '
        out="$(mktemp -p "$1")" || exit 1
        shift
        "$0" --style=file --dry-run --Werror --ferror-limit=1 "$@" >"$out" 2>&1
        echo "$? $#" >"$out.status"' "$formatter" "$batches"; then
        status=1
        echo "   a batch of files could not be handed to $formatter"
    fi
    if ! python3 - "$batches" "$formatter" "${#cpp[@]}" <<'PY'; then
import glob, os, re, signal, sys
batches, formatter, count = sys.argv[1], sys.argv[2], int(sys.argv[3])
complaint = re.compile(r"^(.*):[0-9]+:[0-9]+: error: code should be clang-formatted")
caret = re.compile(r"^[ \t]*\^[~ \t]*$")
differing = set()
failed = False
looked = 0
for ending in sorted(glob.glob(os.path.join(batches, "*.status"))):
    code, files = (int(word) for word in open(ending).read().split())
    with open(ending[: -len(".status")], "rb") as said:
        lines = said.read().decode("utf-8", "replace").splitlines()
    # A complaint comes with the line it points into and a caret below that.
    names, other, i = [], [], 0
    while i < len(lines):
        found = complaint.match(lines[i])
        if found and i + 2 < len(lines) and caret.match(lines[i + 2]):
            names.append(found.group(1))
            i += 3
        else:
            other.append(lines[i])
            i += 1
    if (code == 0 and not lines) or (code == 1 and names and not other):
        looked += files
        differing.update(names)
        continue
    failed = True
    if code > 128:
        try:
            how = "killed by signal %d (%s)" % (code - 128, signal.Signals(code - 128).name)
        except ValueError:
            how = "killed by signal %d" % (code - 128)
    else:
        how = "exit status %d" % code
    print("   %s did not check a batch of %d files: %s; it said:" % (formatter, files, how))
    for line in (other or ["(nothing)"])[:20]:
        print("      " + line)
    if len(other) > 20:
        print("      ... (%d lines more)" % (len(other) - 20))
if not failed and looked != count:
    failed = True
    print("   %s checked %d of the %d files" % (formatter, looked, count))
with open(os.path.join(batches, "differing"), "w") as out:
    out.writelines(name + "\n" for name in sorted(differing))
sys.exit(1 if failed else 0)
PY
        status=1
    fi
    mapfile -t differing <"$batches/differing"
fi
if [ ${#differing[@]} -gt 0 ]; then
    status=1
    printf '   differs: %s\n' "${differing[@]}"
    if [ -n "$fix" ]; then
        if printf '%s\0' "${differing[@]}" | xargs -0 -P "$jobs" -n 40 "$formatter" --style=file -i; then
            echo "   rewritten in place"
        else
            echo "   $formatter failed to rewrite them"
        fi
    else
        echo "   mend: bash scripts/check-format.sh --fix (runs $formatter -i on the files above)"
    fi
fi

# Columns are characters, not bytes (a comment may hold a non-ASCII letter),
# with a tab reaching the next multiple of eight as clang-format counts it.
echo "== ${#cpp[@]} C++ and ${#shell[@]} shell files: lines of at most $columns columns"
if ! printf '%s\0' "${cpp[@]}" "${shell[@]}" | python3 -c '
import sys
limit = int(sys.argv[1])
wide = 0
for name in sys.stdin.buffer.read().split(b"\0"):
    if not name:
        continue
    with open(name, "rb") as f:
        for number, line in enumerate(f, 1):
            width = len(line.rstrip(b"\r\n").decode("utf-8", "replace").expandtabs(8))
            if width > limit:
                wide += 1
                print("   %s:%d: %d columns" % (name.decode(), number, width))
sys.exit(1 if wide else 0)
' "$columns"; then
    status=1
fi
[ "$status" -eq 0 ] && echo "   all in form"
exit $status
