#!/usr/bin/env bash
# The whole round trip over Maxima's own test files (Debian packages
# maxima-test and maxima-share): captures every answer over the editor's
# session in a few parallel parts, then reads, writes back and compares each.
# Usage: bash tools/maxima_roundtrip.sh <build-folder> [work-folder] [parts]
# (MAXIMA_ROOT names another folder holding tests/ and share/.)
# Prints the counts by cause; the exit status is that of the check (1 when
# fewer than 99% come back as the same mathematics).
set -euo pipefail
build="${1:?build folder}"
work="${2:-$(mktemp -d)}"
parts="${3:-4}"
tool="$build/maxima_roundtrip"
mkdir -p "$work"

# Debian's layout: /usr/share/maxima/<version>/{tests,share}.
root="${MAXIMA_ROOT:-$(ls -d /usr/share/maxima/*/ | sort -V | tail -n 1)}"
root="${root%/}"
find "$root/tests" "$root/share" -name 'rtest*.mac' | sort > "$work/files.lst"
echo "$(wc -l < "$work/files.lst") test files under $root" >&2

pids=()
for ((p = 0; p < parts; p++)); do
  awk -v p="$p" -v n="$parts" '(NR - 1) % n == p' "$work/files.lst" > "$work/files.$p"
  # shellcheck disable=SC2046
  "$tool" capture "$work/answers.$p" $(cat "$work/files.$p") 2> "$work/capture.$p.log" &
  pids+=("$!")
done
for pid in "${pids[@]}"; do wait "$pid"; done
cat "$work"/answers.* > "$work/answers.txt"
echo "$(wc -l < "$work/answers.txt") answers captured in $work" >&2
status=0
"$tool" check "$work/answers.txt" --least 99 --show failures > "$work/check.txt" || status=$?
tail -n 6 "$work/check.txt"
exit "$status"
