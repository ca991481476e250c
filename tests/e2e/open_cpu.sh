#!/usr/bin/env bash
# Opening a long document in the real window, on a private Xvfb display, with
# the figures of the long open side by side:
# - the editor's CPU milliseconds from its start until it is idle with the
#   whole document read and laid out, less what starting with no document
#   costs, beside the same document read and laid out in one call by the
#   document tool on the same display (the one-call layout);
# - the first page: from the start until the page shows text, beside the
#   same for a document of 2,000 paragraphs;
# - the longest stretch in which the editor's GUI thread did not come back
#   to wait in its event loop (traced from the system call it waits in), so
#   the longest a key or a click could have waited;
# - Return pressed as soon as the document's name shows, while the rest is
#   read: the time until the title shows the modified mark.
# CPU comes from /proc/<pid>/stat (user + system time, in clock ticks).
# Like typing_cpu.sh it is a report: the figures depend on the machine and
# its load, so none fails it; only a program that does not start or open
# does. For figures to compare, give a number of rounds; the side-by-side
# line gives each figure's median. The test suite runs one round of 20,000
# paragraphs; the goals are stated for 200,000.
# Usage: bash open_cpu.sh <path-to-tarvolin> <scratch-dir> [paragraphs [rounds]]
set -uo pipefail
exe="$1"
scratch="$2/open_cpu"
paragraphs="${3:-20000}"
rounds="${4:-1}"
rm -rf "$scratch"
mkdir -p "$scratch"
log="$scratch/open_cpu.log"

e2e_name=open_cpu
source "$(dirname "$0")/lib/x11.bash"

require_tools Xvfb xdotool import convert python3 getconf strace
maker="$(dirname "$exe")/make_typing_documents"
[ -x "$maker" ] || fail "$maker is missing (it is built with the editor)"
for n in "$paragraphs" 2000; do
    QT_QPA_PLATFORM=offscreen "$maker" "$scratch" "$n" >>"$log" 2>&1 \
        || fail "the documents were not written: $(cat "$log")"
done
long="$scratch/text-$paragraphs.tvdc"
short="$scratch/text-2000.tvdc"

start_xvfb "$scratch/xvfb.log"
private_settings "$scratch/"
source "$(dirname "$0")/lib/cpu.bash"

ms_of_ticks() { awk -v t="$1" -v hz="$ticks_per_second" 'BEGIN { printf "%.0f", t * 1000 / hz }'; }
now_ms() { date +%s%3N; }

launch() {
    started_ms="$(now_ms)"
    "$exe" "$@" >>"$log" 2>&1 &
    app_pid=$!
    wait_for_window "$log"
}

finish() {
    kill "$app_pid" 2>/dev/null
    wait "$app_pid" 2>/dev/null
    app_pid=""
}

# The page shows text: dark pixels below the bars of the window.
page_shown() {
    import -window root "$scratch/page.png" 2>/dev/null || return 1
    awk -v i="$(page_ink "$scratch/page.png")" 'BEGIN { exit !(i > 0.005) }'
}

# Milliseconds from the start until the first page shows, for the document.
first_page_ms() {
    launch "$1"
    wait_until "$e2e_patience" page_shown || fail "no page of $(basename "$1") was shown"
    echo $(($(now_ms) - started_ms)) >"$scratch/first_page"
    finish
    cat "$scratch/first_page"
}

# What starting the editor with no document costs, in milliseconds of CPU.
start_ms() {
    launch
    wait_idle 300
    ms_of_ticks "$(cpu_ticks)"
    finish
}

# The whole open: CPU milliseconds from the start until idle.
whole_open_ms() {
    launch "$long"
    wait_for_title "$(basename "$long")"
    wait_idle 300
    ms_of_ticks "$(cpu_ticks)"
    finish
}

# The longest stretch between two waits of the GUI thread (the thread whose
# id is the process's) in its event loop, from the moment the window shows
# until the editor is idle, and the longest once it first waited (the open
# of the first part and the first page are before that), for the document.
# Traced apart from the CPU figure, which the tracing would raise.
longest_stretch_ms() {
    started_ms="$(now_ms)"
    "$exe" "$1" >>"$log" 2>&1 &
    app_pid=$!
    strace -p "$app_pid" -e trace=poll,ppoll -ttt -T -o "$scratch/waits" 2>/dev/null &
    local tracer=$!
    wait_for_window "$log"
    wait_for_title "$(basename "$1")"
    wait_idle 300
    kill "$tracer" 2>/dev/null
    wait "$tracer" 2>/dev/null
    finish
    python3 - "$scratch/waits" <<'PY'
import re, sys
# The connection to the display is polled by the GUI thread too, when it
# writes to it or waits for a reply (Qt reads its events in a thread of its
# own): such a poll is work, not a wait in the event loop. It is the one
# polled for writing.
lines = open(sys.argv[1]).read().splitlines()
display = set(re.findall(r'poll\(\[\{fd=(\d+), events=POLLIN\|POLLOUT', '\n'.join(lines)))
# From the first poll of the display (the window is being shown; the file is
# opened from an event after that): the whole stretch, and the longest once
# the event loop first waited (the rest being read).
whole = 0.0
after_first_wait = None
last_end = None
for line in lines:
    m = re.match(r'(\d+\.\d+) \w*poll\(\[(.*?)\], \d+, .*<(\d+\.\d+)>\s*$', line)
    if not m:
        continue
    start, spent = float(m.group(1)), float(m.group(3))
    if set(re.findall(r'fd=(\d+)', m.group(2))) & display:
        if last_end is None:
            last_end = start + spent
        continue
    if last_end is not None:
        whole = max(whole, start - last_end)
        if after_first_wait is not None:
            after_first_wait = max(after_first_wait, start - last_end)
    if after_first_wait is None:
        after_first_wait = 0.0
    last_end = start + spent
print('%.0f %.0f' % (whole * 1000, (after_first_wait or 0.0) * 1000))
PY
}

# Return pressed as soon as the title names the document: milliseconds until
# the title carries the modified mark.
return_ms() {
    launch "$long"
    xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
    wait_for_title "$(basename "$long")"
    local pressed end
    pressed="$(now_ms)"
    end=$((pressed + e2e_patience * 1000))
    xdotool key Return
    # Asked as often as xdotool answers (a few milliseconds), not at the
    # fifth of a second of wait_until.
    until case "$(xdotool getwindowname "$window" 2>/dev/null)" in *"*") true ;; *) false ;; esac; do
        [ "$(now_ms)" -lt "$end" ] || fail "Return during the read changed nothing"
    done
    echo $(($(now_ms) - pressed))
    # Ended without the question about the new paragraph: nothing is kept.
    finish
}

one_call="$("$maker" --lay-out "$long" 2>>"$log")" || fail "the one-call layout failed: $(tail -3 "$log")"
echo "open_cpu: $one_call"
one_call_ms="$(echo "$one_call" | sed -n 's/.*laid out in one call in \([0-9]*\) ms.*/\1/p')"

median() {
    printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 }
        END { printf "%.0f", NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2fx", a / b; else print "n/a" }'; }
opens=() firsts=() shorts=() longests=() reads=() shortlongests=() returns=()
round_format='open_cpu: round %d: %s paragraphs: whole open %s ms CPU (start alone %s ms)'
round_format+=' | first page %s ms (2,000 paragraphs: %s ms)'
round_format+=' | longest stretch %s ms (%s ms once the event loop first waited; 2,000 paragraphs: %s ms)'
round_format+=' | Return during the read %s ms\n'
for round in $(seq 1 "$rounds"); do
    start_cost="$(start_ms)"
    open_less_start=$(($(whole_open_ms) - start_cost))
    read -r longest_ms read_ms <<<"$(longest_stretch_ms "$long")"
    read -r short_longest_ms _ <<<"$(longest_stretch_ms "$short")"
    first="$(first_page_ms "$long")"
    first_short="$(first_page_ms "$short")"
    ret="$(return_ms)"
    printf "$round_format" "$round" "$paragraphs" "$open_less_start" "$start_cost" "$first" "$first_short" \
        "$longest_ms" "$read_ms" "$short_longest_ms" "$ret"
    opens+=("$open_less_start") firsts+=("$first") shorts+=("$first_short") longests+=("$longest_ms") \
        reads+=("$read_ms") shortlongests+=("$short_longest_ms") returns+=("$ret")
done
o="$(median "${opens[@]}")"
f="$(median "${firsts[@]}")"
s="$(median "${shorts[@]}")"
side_format='open_cpu: side by side, medians over %d rounds, %s paragraphs:'
side_format+=' whole open %s ms CPU beside the one-call layout %s ms (%s; goal 1.5x)'
side_format+=' | first page %s ms beside %s ms for 2,000 paragraphs (%s)'
side_format+=' | longest stretch %s ms (%s ms once the event loop first waited;'
side_format+=' 2,000 paragraphs: %s ms; goal 250 ms)'
side_format+=' | Return during the read %s ms (about 100 ms)\n'
printf "$side_format" \
    "$rounds" "$paragraphs" "$o" "$one_call_ms" "$(ratio "$o" "$one_call_ms")" \
    "$f" "$s" "$(ratio "$f" "$s")" \
    "$(median "${longests[@]}")" "$(median "${reads[@]}")" "$(median "${shortlongests[@]}")" \
    "$(median "${returns[@]}")"
cleanup
exit 0
