#!/usr/bin/env bash
# The form check (scripts/check-format.sh) on small trees made here: it names
# each C++ file clang-format would change and each line wider than 110
# columns (counted in characters) of a C++ or shell file, a script without a
# suffix known by its first line; it leaves the fuzz seeds and the test data
# alone; in a checkout it checks new files but not ignored ones; --fix
# rewrites what differs; a tree in form passes. A formatter that cannot look
# (a key of a later clang-format in .clang-format, a crash, a failure without
# a word) or says anything but a complaint about form fails the check, which
# shows what it said. Without clang-format 14 it fails, as the check would.
# Usage: check_format_test.sh <check-format.sh> <the project's .clang-format>
set -uo pipefail
check="$1"
style="$2"
command -v clang-format-14 >/dev/null || {
    echo "FAILED: clang-format-14 is not installed (package clang-format-14, which scripts/deps.sh installs)"
    exit 1
}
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

# Runs the check; sets `all` (what it said), `out` (what it named, sorted)
# and `rc`.
run() {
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

# The check fails, shows what the formatter said, and calls nothing in form.
expect_shown() {
    local what="$1" shown="$2"
    if [ "$rc" = 0 ] || ! grep -qF -- "$shown" <<<"$all" || grep -q 'all in form' <<<"$all"; then
        fail "$what: exit $rc, wanted a failure that shows \"$shown\"; it said:"
        printf '%s\n' "$all" | sed 's/^/      /'
    fi
}

# A tree whose one C++ file differs, and whose other files are in form.
make_small_tree() {
    mkdir -p "$1/src"
    cp "$style" "$1/.clang-format"
    printf 'int answer()\n{\n    return 42;\n}\n' >"$1/src/good.cpp"
    printf 'int  answer( ){return 42;}\n' >"$1/src/bad.cpp"
}

# A key clang-format 14 does not know (one of a later version, as a newer
# clang-format adds it): it then reads no style and checks no file.
tree="$work/later-key"
make_small_tree "$tree"
printf 'InsertNewlineAtEOF: true\n' >>"$tree/.clang-format"
run "$tree"
expect_shown "a key of a later clang-format" "unknown key 'InsertNewlineAtEOF'"

# Stand-ins for the formatter, first on PATH, on a tree in form: each fails
# to look in its own way, and the check shows it.
stand_ins="$work/stand-ins"
mkdir -p "$stand_ins"
stand_in() {
    local what="$1" shown="$2" body="$3" tree="$work/stand-in"
    printf '#!/bin/sh\n%s\n' "$body" >"$stand_ins/clang-format-14"
    chmod +x "$stand_ins/clang-format-14"
    rm -rf "$tree"
    make_small_tree "$tree"
    rm "$tree/src/bad.cpp"
    all="$(PATH="$stand_ins:$PATH" env -u TARVOLIN_CLANG_FORMAT bash "$check" "$tree" 2>&1)"
    rc=$?
    expect_shown "$what" "$shown"
}
stand_in "a formatter killed by SIGSEGV" "killed by signal 11" 'kill -SEGV $$'
stand_in "a formatter that fails without a word" "exit status 2" 'exit 2'
stand_in "a formatter that warns and exits 0" "warning: the style could not be read" \
    'echo "warning: the style could not be read" >&2'
# shellcheck disable=SC2016 # the stand-in expands them
stand_in "a formatter that complains of form, then of something else" "Error reading the style" \
    'for file; do :; done
printf "%s:1:1: error: code should be clang-formatted [-Wclang-format-violations]\nx\n^\n" "$file" >&2
echo "Error reading the style" >&2
exit 1'

[ "$failures" -eq 0 ] && echo "all cases held"
[ "$failures" -eq 0 ]
