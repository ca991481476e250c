#!/usr/bin/env bash
# Typing cost in the real window: on a private Xvfb display, types 300
# characters with real key presses at the end of an empty document, of 2,000
# paragraphs of text, of 2,000 paragraphs with an equation in every fifth (the
# caret in text, equations on screen) and of the same with the caret in an
# equation, and prints the editor's CPU milliseconds per key (user + system
# time from /proc/<pid>/stat), beside what the idle window costs over the same
# span; at the end the three documents' figures side by side, each beside the
# text document's.
# One run's figures vary by a third or more from run to run on a shared
# machine: for figures to compare, give a number of rounds (5, say); the
# documents are typed into in turn, round after round, and the side-by-side
# line gives each document's median. The test suite runs one round.
# It is a report: the figures depend on the machine and its load, so no figure
# fails it; only a program that does not start, type or save does.
# Usage: bash typing_cpu.sh <path-to-tarvolin> <scratch-dir> [paragraphs [rounds]]
set -uo pipefail
exe="$1"
scratch="$2/typing_cpu"
paragraphs="${3:-2000}"
rounds="${4:-1}"
rm -rf "$scratch"
mkdir -p "$scratch"
log="$scratch/typing_cpu.log"
keys_typed=300

e2e_name=typing_cpu
source "$(dirname "$0")/lib/x11.bash"

require_tools Xvfb xdotool python3 getconf
maker="$(dirname "$exe")/make_typing_documents"
[ -x "$maker" ] || fail "$maker is missing (it is built with the editor)"
# Each round types into fresh documents: the last one saved what it typed.
make_documents() {
    QT_QPA_PLATFORM=offscreen "$maker" "$scratch" "$paragraphs" >>"$log" 2>&1 \
        || fail "the documents were not written: $(cat "$log")"
}
make_documents

start_xvfb "$scratch/xvfb.log"
private_settings "$scratch/"

# Lowercase letters and spaces only: no key here is an editor command.
sample="$(python3 -c "
words = 'the quick brown fox jumps over a lazy dog while typing goes on '
print((words * 10)[:$keys_typed])")"

source "$(dirname "$0")/lib/cpu.bash"

ms_per_key() {
    awk -v t="$1" -v hz="$ticks_per_second" -v n="$keys_typed" 'BEGIN { printf "%.2f", t * 1000 / hz / n }'
}

# Usage: measure <label> [document [typed-text-at-end]]; the figure per key
# is left in $last_ms.
last_ms=""
measure() {
    local label="$1" doc="${2:-}" check_text="${3:-yes}"
    "$exe" ${doc:+"$doc"} >>"$log" 2>&1 &
    app_pid=$!
    wait_for_window "$log"
    [ -z "$doc" ] || wait_for_title "$(basename "$doc")"
    xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
    wait_idle
    if [ -n "$doc" ]; then
        # Select All, then Right: the caret goes to the end of the last paragraph.
        xdotool key ctrl+a Right
        wait_idle
    fi
    local t0 t1 idle0 idle1 start end
    t0="$(cpu_ticks)"
    start="$(date +%s.%N)"
    xdotool type --delay 20 "$sample"
    wait_idle
    t1="$(cpu_ticks)"
    end="$(date +%s.%N)"
    # The idle window over as long a span, for comparison (caret blinking).
    idle0="$(cpu_ticks)"
    sleep "$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.2f", b - a }')"
    idle1="$(cpu_ticks)"
    last_ms="$(ms_per_key $((t1 - t0)))"
    printf 'typing_cpu: %-36s %6s ms per key (idle over the same span: %s ms per key), %d keys,' \
        "$label" "$last_ms" "$(ms_per_key $((idle1 - idle0)))" "$keys_typed"
    printf ' %s ticks/s\n' "$ticks_per_second"
    if [ -n "$doc" ]; then
        # Saved in place, the file must end with the typed text: the keys
        # reached the window and went to the end of the document.
        local stamp
        stamp="$(stat -c %Y.%s "$doc")"
        xdotool key ctrl+s
        # The file is being written once it changed: read it until it is
        # whole, within the patience.
        typed_at_end() {
            [ "$(stat -c %Y.%s "$doc")" != "$stamp" ] || return 1
            python3 - "$doc" "$sample" <<'PY'
import sys
data = open(sys.argv[1], 'rb').read()
typed = data.find(sys.argv[2].strip().encode('utf-16-le'))
last = data.rfind('Paragraph '.encode('utf-16-le'))
sys.exit(0 if typed > last >= 0 else 1)
PY
        }
        # Letters typed into an equation are stored as mathematics, not as the
        # text run looked for: there the file must only have been written.
        saved() { [ "$(stat -c %Y.%s "$doc")" != "$stamp" ]; }
        if [ "$check_text" = yes ]; then
            wait_until "$e2e_patience" typed_at_end \
                || fail "$label: the typed text is not at the end of the saved document"
        else
            wait_until "$e2e_patience" saved || fail "$label: the document was not saved"
        fi
    fi
    # The empty window holds unsaved typing and would ask; nothing is kept.
    kill "$app_pid" 2>/dev/null
    wait "$app_pid" 2>/dev/null
    app_pid=""
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2fx", a / b; else print "n/a" }'; }
median() {
    printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 }
        END { printf "%.2f", NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
text_all=() math_all=() equation_all=()
for round in $(seq 1 "$rounds"); do
    echo "typing_cpu: round $round of $rounds"
    [ "$round" -eq 1 ] || make_documents
    measure "empty document"
    measure "$paragraphs paragraphs of text" "$scratch/text-$paragraphs.tvdc"
    text_all+=("$last_ms")
    measure "$paragraphs paragraphs, equations on screen" "$scratch/math-$paragraphs.tvdc"
    math_all+=("$last_ms")
    measure "$paragraphs paragraphs, caret in an equation" "$scratch/equation-$paragraphs.tvdc" no
    equation_all+=("$last_ms")
done
text_ms="$(median "${text_all[@]}")"
math_ms="$(median "${math_all[@]}")"
equation_ms="$(median "${equation_all[@]}")"
side_format='typing_cpu: side by side, median ms per key over %d rounds: text %s'
side_format+=' | caret in text, equations on screen %s (%s of text; goal 1.15x)'
side_format+=' | caret in an equation %s (%s of text; goal 1.3x)\n'
printf "$side_format" \
    "$rounds" "$text_ms" "$math_ms" "$(ratio "$math_ms" "$text_ms")" \
    "$equation_ms" "$(ratio "$equation_ms" "$text_ms")"
cleanup
exit 0
