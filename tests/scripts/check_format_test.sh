#!/usr/bin/env bash
# The form check (scripts/check-format.sh) on small trees made here: it names
# each C++ file clang-format would change and each line wider than 110
# columns (counted in characters) of a C++ or shell file, a script without a
# suffix known by its first line; it leaves the fuzz seeds and the test data
# alone; in a checkout it checks new files but not ignored ones; --fix
# rewrites what differs; a tree in form passes. Skipped (77) where
# clang-format 14 is not installed.
# Usage: check_format_test.sh <check-format.sh> <the project's .clang-format>
set -uo pipefail
check="$1"
style="$2"
command -v clang-format-14 >/dev/null || { echo "skipped: clang-format-14 is not installed"; exit 77; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAILED: $*"
    failures=$((failures + 1))
}

# A line of that many columns: a comment of the language, then the letter
# repeated (a multi-byte letter counts one column).
line() {
    local lead="$1" width="$2" letter="${3:-x}" text
    text="$lead"
    while [ ${#text} -lt "$width" ]; do text+="$letter"; done
    printf '%s\n' "$text"
}

# A tree with one file of each kind the check tells apart.
make_tree() {
    local tree="$1"
    mkdir -p "$tree/src" "$tree/scripts" "$tree/.ci" "$tree/fuzz/corpus/reader" "$tree/tests/data"
    cp "$style" "$tree/.clang-format"
    printf 'int answer()\n{\n    return 42;\n}\n' >"$tree/src/good.cpp"
    printf 'int  answer( ){return 42;}\n' >"$tree/src/bad.cpp"
    printf '#pragma once\n\n%s' "$(line '// ' 111)" >"$tree/src/wide_comment.h"
    printf '#pragma once\n\n' >"$tree/src/letters.h"
    line '// ' 110 é >>"$tree/src/letters.h"
    { echo '#!/usr/bin/env bash'; line '# ' 111; } >"$tree/scripts/wide.sh"
    { echo '#!/usr/bin/env bash'; line '# ' 110; } >"$tree/scripts/narrow.sh"
    { echo '#!/usr/bin/env bash'; line '# ' 112; } >"$tree/.ci/run"
    { echo '#!/usr/bin/env python3'; line '# ' 120; } >"$tree/scripts/tool"
    { echo '#!/bin/sh'; line '# ' 113; } >"$tree/fuzz/corpus/reader/script-like"
    line '// ' 114 >"$tree/tests/data/wide.h"
}

# Runs the check; sets `out` (what it named, sorted) and `rc`.
run() {
    local all
    all="$(bash "$check" "$@" 2>&1)"
    rc=$?
    out="$(printf '%s\n' "$all" | grep -E '^   (differs: |.*: [0-9]+ columns$)' | sort)"
}

expect() {
    local what="$1" want="$2" want_rc="$3"
    if [ "$out" != "$want" ] || [ "$rc" != "$want_rc" ]; then
        fail "$what: exit $rc (wanted $want_rc), named:"
        printf '%s\n' "$out" | sed 's/^/      /'
        echo "    wanted:"
        printf '%s\n' "$want" | sed 's/^/      /'
    fi
}

# Outside a checkout: every file below the folder.
tree="$work/plain"
make_tree "$tree"
run "$tree"
expect "a plain folder" "$(printf '%s\n' \
    '   .ci/run:2: 112 columns' \
    '   differs: src/bad.cpp' \
    '   scripts/wide.sh:2: 111 columns' \
    '   src/wide_comment.h:3: 111 columns' | sort)" 1

# --fix rewrites the file that differs; the wide lines stay.
bash "$check" --fix "$tree" >/dev/null 2>&1
run "$tree"
expect "after --fix" "$(printf '%s\n' \
    '   .ci/run:2: 112 columns' \
    '   scripts/wide.sh:2: 111 columns' \
    '   src/wide_comment.h:3: 111 columns' | sort)" 1

# In form.
rm "$tree/.ci/run" "$tree/scripts/wide.sh" "$tree/src/wide_comment.h"
run "$tree"
expect "a tree in form" "" 0

# In a checkout: a new file is checked, an ignored one is not.
if command -v git >/dev/null; then
    tree="$work/checkout"
    make_tree "$tree"
    printf 'ignored.cpp\n' >"$tree/.gitignore"
    printf 'int  ignored( ){return 0;}\n' >"$tree/src/ignored.cpp"
    git -C "$tree" init -q
    git -C "$tree" add src/good.cpp
    run "$tree"
    expect "a checkout" "$(printf '%s\n' \
        '   .ci/run:2: 112 columns' \
        '   differs: src/bad.cpp' \
        '   scripts/wide.sh:2: 111 columns' \
        '   src/wide_comment.h:3: 111 columns' | sort)" 1
fi

[ "$failures" -eq 0 ] && echo "all cases held"
[ "$failures" -eq 0 ]
