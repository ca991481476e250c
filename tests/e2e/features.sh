#!/usr/bin/env bash
# End-to-end links: on a private Xvfb display, opens a document holding a web
# link and clicks its blue text; a recording xdg-open first on PATH must
# receive the https address unchanged. Then a document holding a file link:
# the click must raise the confirmation that names the file, and nothing may
# be opened before the user agrees. Last, a document with a recording
# section: its palette follows the caret in and out of the section.
# Usage: bash features.sh <path-to-tarvolin> <scratch-dir>
set -uo pipefail
exe="$1"
scratch="$2/features"
rm -rf "$scratch"
mkdir -p "$scratch/bin"
log="$scratch/features.log"
opened="$scratch/opened.txt"
data="$(cd "$(dirname "$0")/../data" && pwd)"

e2e_name=features
source "$(dirname "$0")/lib/x11.bash"

require_tools Xvfb xdotool import convert python3
start_xvfb "$scratch/xvfb.log"
private_settings "$scratch/"
# The probe tells what playback shows (see lib/x11.bash).
ui_probe "$scratch/probe.log"

# The shim that stands in for the desktop's opener: it only records.
cat >"$scratch/bin/xdg-open" <<SH
#!/bin/sh
printf '%s\n' "\$*" >>"$opened"
SH
chmod +x "$scratch/bin/xdg-open"
export PATH="$scratch/bin:$PATH"

start() {
    "$exe" "$1" >>"$log" 2>&1 &
    app_pid=$!
    wait_for_window "$log"
    wait_for_title "$(basename "$1")"
    xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
    wait_until "$e2e_patience" has_focus "$window" || fail "the window did not take the keyboard"
}

stop() {
    kill "$app_pid" 2>/dev/null
    wait "$app_pid" 2>/dev/null
    app_pid=""
}

# Prints the middle of the blue (link) pixels of a screenshot, or nothing.
link_point() {
    import -window root "$scratch/$1.png" || fail "screenshot failed"
    python3 - "$scratch/$1.png" <<'PY'
import subprocess, sys
w, h = 1280, 1024
raw = subprocess.run(["convert", sys.argv[1], "-depth", "8", "rgb:-"], capture_output=True).stdout
xs, ys = [], []
for y in range(0, h):
    row = raw[y * w * 3:(y + 1) * w * 3]
    for x in range(0, w):
        r, g, b = row[3 * x], row[3 * x + 1], row[3 * x + 2]
        if b > 180 and r < 80 and g < 80:
            xs.append(x); ys.append(y)
if xs:
    print(sorted(xs)[len(xs) // 2], sorted(ys)[len(ys) // 2])
PY
}

# Clicks the link once the page shows it (a loaded machine may paint late).
click_link() {
    local point="" end=$(($EPOCHSECONDS + e2e_patience))
    while [ -z "$point" ] && [ "$EPOCHSECONDS" -lt "$end" ]; do
        point="$(link_point "$1")"
        [ -n "$point" ] || nap 0.5
    done
    [ -n "$point" ] || fail "no link drawn on the page ($1)"
    # shellcheck disable=SC2086
    xdotool mousemove $point click 1
}

# A web link: opened at once, https kept.
cp "$data/features_link.tvdc" "$scratch/web.tvdc"
start "$scratch/web.tvdc"
click_link web
wait_until "$e2e_patience" grep -qx "https://example.org/" "$opened" 2>/dev/null \
    || fail "the web link did not reach the opener: $(cat "$opened" 2>/dev/null)"
stop

# A file link of the same length as the web target, so the stored lengths
# hold: the click asks first, showing the file.
target="$(mktemp /tmp/XXXXXXXXXXX.txt)"
python3 - "$data/features_link.tvdc" "$scratch/file.tvdc" "$target" <<'PY'
import sys
data = open(sys.argv[1], "rb").read()
web = "https://example.org/".encode("utf-16-le")
new = sys.argv[3].encode("utf-16-le")
assert len(new) == len(web)
at = data.index(web)
data = data[:at] + new + b"\x01" + data[at + len(web) + 1:]
open(sys.argv[2], "wb").write(data)
PY
: >"$opened"
start "$scratch/file.tvdc"
click_link file
box=""
for _ in $(seq 1 $((e2e_patience * 5))); do
    box="$(xdotool search --onlyvisible --name "Open Link" 2>/dev/null | head -1)"
    [ -n "$box" ] && break
    nap 0.2
done
import -window root "$scratch/confirmation.png"
rm -f "$target"
[ -n "$box" ] || fail "no confirmation appeared for the file link"
[ -s "$opened" ] && fail "the file was opened before the user agreed"
stop

# A recording section: the palette shows once a click puts the caret in the
# section's text and hides again when a click puts it outside.
start "$data/features_recording.tvdc"
palette_shown() { xdotool search --onlyvisible --name "Recording Controls" 2>/dev/null | head -1; }
palette_hidden() { [ -z "$(palette_shown)" ]; }
palette_showing() { [ -n "$(palette_shown)" ]; }
palette_hidden || fail "the recording palette shows before the caret is in a section"
# The section's top edge is the first long horizontal line on the page.
section_point() {
    import -window root "$scratch/recording-before.png" || fail "screenshot failed"
    python3 - "$scratch/recording-before.png" <<'PY'
import subprocess, sys
w, h = 1280, 1024
raw = subprocess.run(["convert", sys.argv[1], "-depth", "8", "rgb:-"], capture_output=True).stdout
for y in range(100, h):
    row = raw[y * w * 3:(y + 1) * w * 3]
    dark = [x for x in range(w) if max(row[3 * x:3 * x + 3]) < 200 and min(row[3 * x:3 * x + 3]) > 0]
    if len(dark) > 400:
        print((dark[0] + dark[-1]) // 2, y + 25, dark[0] + 20, y - 20)
        break
PY
}
point=""
for _ in $(seq 1 $((e2e_patience * 2))); do
    point="$(section_point)"
    [ -n "$point" ] && break
    nap 0.5
done
[ -n "$point" ] || fail "no recording section drawn on the page"
read -r in_x in_y out_x out_y <<<"$point"
xdotool mousemove "$in_x" "$in_y" click 1
wait_until "$e2e_patience" palette_showing
import -window root "$scratch/recording.png"
palette_showing || fail "the recording palette did not show in the section"

# Play (the fifth of the six buttons) shows the first step in place of the
# text, with its moved part inverted; Escape brings the text back.
dark_in_section() {
    import -window root "$scratch/$1.png" || fail "screenshot failed"
    python3 - "$scratch/$1.png" "$in_y" <<'PY'
import subprocess, sys
w, h = 1280, 1024
raw = subprocess.run(["convert", sys.argv[1], "-depth", "8", "rgb:-"], capture_output=True).stdout
top = int(sys.argv[2]) - 25
count = 0
for y in range(top + 2, min(h, top + 200)):
    row = raw[y * w * 3:(y + 1) * w * 3]
    count += sum(1 for x in range(220, 1000) if max(row[3 * x:3 * x + 3]) < 60)
print(count)
PY
}
# The probe says when playback shows its first picture and when it is over;
# the page is then read once it shows that. The caret blinks inside the
# section, so the text's ink is known up to the caret's few pixels.
playback_shown() { probe_since | grep -aq "^playback	$1"; }
caret_ink=50
text_ink="$(dark_in_section recording-text)"
probe_mark="$(probe_line_count)"
eval "$(xdotool getwindowgeometry --shell "$(palette_shown)")"
xdotool mousemove $((X + WIDTH * 9 / 12)) $((Y + HEIGHT - 27)) click 1
wait_until "$e2e_patience" playback_shown "picture	1	1" \
    || fail "Play did not start on the first step's picture"
play_ink=0
play_painted() {
    play_ink="$(dark_in_section recording-play)"
    [ "$play_ink" -gt $((text_ink + 2 * caret_ink)) ]
}
wait_until "$e2e_patience" play_painted \
    || fail "Play did not show the first step ($text_ink -> $play_ink dark pixels)"
xdotool key --window "$window" Escape
wait_until "$e2e_patience" playback_shown "over" || fail "Escape did not end playback"
stopped_ink=0
text_painted() {
    stopped_ink="$(dark_in_section recording-stopped)"
    [ "$stopped_ink" -ge $((text_ink - caret_ink)) ] && [ "$stopped_ink" -le $((text_ink + caret_ink)) ]
}
wait_until "$e2e_patience" text_painted \
    || fail "Escape did not bring the section's text back ($text_ink -> $stopped_ink dark pixels)"
xdotool mousemove "$out_x" "$out_y" click 1
wait_until "$e2e_patience" palette_hidden \
    || fail "the recording palette stayed after the caret left the section"
stop
cleanup
echo "features: web link opened through the shim; file link asked first; recording palette followed the caret"
exit 0
