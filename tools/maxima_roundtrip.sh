#!/usr/bin/env bash
# The whole round trip over Maxima's own test files (Debian packages
# maxima-test and maxima-share): captures every answer over the editor's
# session in a few parallel parts, then reads, writes back, sends and compares
# each, again in parallel parts.
# Usage: bash tools/maxima_roundtrip.sh <build-folder> [work-folder] [parts]
# (MAXIMA_ROOT names another folder holding tests/ and share/.)
# Prints the counts by cause; the exit status is 1 when fewer than 99% come
# back as the same mathematics (a refused answer is not the same) or when any
# answer's value changed.
set -euo pipefail
build="${1:?build folder}"
work="${2:-$(mktemp -d)}"
parts="${3:-4}"
mkdir -p "$work"
tool="$(cd "$build" && pwd)/maxima_roundtrip"
work="$(cd "$work" && pwd)"
# Maxima's test files write files of their own into the working folder.
cd "$work"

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
cat "$work"/answers.[0-9]* > "$work/answers.txt"
echo "$(wc -l < "$work/answers.txt") answers captured in $work" >&2

pids=()
for ((p = 0; p < parts; p++)); do
  awk -v p="$p" -v n="$parts" '(NR - 1) % n == p' "$work/answers.txt" > "$work/check-answers.$p"
  "$tool" check "$work/check-answers.$p" --show failures > "$work/check.$p.txt" 2> "$work/check.$p.log" &
  pids+=("$!")
done
for pid in "${pids[@]}"; do wait "$pid" || true; done
# The counts of the parts, summed by cause: each part ends with one line per
# cause and two summary lines.
tail -q -n 10 "$work"/check.[0-9]*.txt | awk '
  /^same mathematics|^refused by the check/ { next }
  {
    count = $NF; $NF = ""; sub(/ +$/, ""); sums[$0] += count
    if (!($0 in order)) { order[$0] = ++n; names[n] = $0 }
  }
  END {
    for (i = 1; i <= n; ++i) printf "%-32s %6d\n", names[i], sums[names[i]]
    judged = 0
    for (i = 1; i <= n; ++i) if (names[i] != "original not readable by Maxima") judged += sums[names[i]]
    percent = judged ? 100 * sums["same"] / judged : 100
    printf "same mathematics: %d of %d answers Maxima can read again (%.2f%%)\n",
      sums["same"], judged, percent
    printf "refused by the check of what may reach Maxima: %d; value changed: %d\n",
      sums["refused"], sums["value differs"]
    exit (percent + 1e-9 >= 99 && sums["value differs"] == 0) ? 0 : 1
  }' | tee "$work/check.txt"
exit "${PIPESTATUS[1]}"
