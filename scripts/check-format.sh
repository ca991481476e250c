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

# Each batch of files writes the names clang-format complains of to a file
# of its own: the batches' output through one pipe would come interleaved.
differing=()
if [ ${#cpp[@]} -gt 0 ]; then
    names="$(mktemp -d)"
    trap 'rm -rf "$names"' EXIT
    printf '%s\0' "${cpp[@]}" | xargs -0 -P "$jobs" -n 40 sh -c '
        "$0" --style=file --dry-run --Werror --ferror-limit=1 "$@" 2>&1 >/dev/null \
            | sed -n "s/^\(.*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p" \
            >"$(mktemp -p "'"$names"'")"' "$formatter" || true
    mapfile -t differing < <(cat "$names"/* | sort -u)
fi
echo "== ${#cpp[@]} C++ files against .clang-format ($formatter)"
if [ ${#differing[@]} -gt 0 ]; then
    status=1
    printf '   differs: %s\n' "${differing[@]}"
    if [ -n "$fix" ]; then
        printf '%s\0' "${differing[@]}" | xargs -0 -P "$jobs" -n 40 "$formatter" --style=file -i
        echo "   rewritten in place"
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
