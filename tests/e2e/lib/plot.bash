# What the plot scripts share: telling the pictures a plot shows apart on a
# screenshot, and waiting until the wanted one is on the screen. Sourced after
# x11.bash, with `scratch` and `e2e_patience` set.

# Counts the pixels of a screen's raw RGB dump (1280x1024, 8 bits a channel)
# below the tool bar that belong to each kind of picture the plot can show,
# and the size of the area they cover, and judges the condition (a python
# expression over curve, curve_w, curve_h, sample, kernel, kernel_w,
# kernel_h):
#   curve  - gnuplot's blue line as Maxima draws it (red equals green, blue far above)
#   sample - the purple of the sample picture a new plot shows
#   kernel - the one colour of the fake kernel's picture (230, 20, 140)
# Prints "curve N W H sample N kernel N W H"; fails when the condition does
# not hold.
# Usage: pixels <raw-dump> <condition>
pixels() {
    python3 - "$1" "$2" <<'PY'
import sys
w, h = 1280, 1024
raw = open(sys.argv[1], 'rb').read()
kinds = {"curve": [], "sample": [], "kernel": []}
for y in range(100, h - 60):
    row = raw[y * w * 3:(y + 1) * w * 3]
    for x, (r, g, b) in enumerate(zip(row[0::3], row[1::3], row[2::3])):
        if abs(r - g) < 12 and b > 200 and b - r > 60:
            kinds["curve"].append((x, y))
        elif r > 120 and g < 40 and b > 180:
            kinds["sample"].append((x, y))
        elif abs(r - 230) < 8 and g < 40 and abs(b - 140) < 8:
            kinds["kernel"].append((x, y))
def area(points):
    if not points:
        return 0, 0, 0
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    return len(points), max(xs) - min(xs) + 1, max(ys) - min(ys) + 1
curve, curve_w, curve_h = area(kinds["curve"])
sample = len(kinds["sample"])
kernel, kernel_w, kernel_h = area(kinds["kernel"])
print("curve", curve, curve_w, curve_h, "sample", sample, "kernel", kernel, kernel_w, kernel_h)
sys.exit(0 if eval(sys.argv[2]) else 1)
PY
}

# Takes a screenshot and tells whether the plot area shows the wanted
# picture (the condition as for pixels); leaves the counts in `counts` and
# the screenshot at the path given.
# Usage: picture_holds <screenshot-path> <condition>
picture_holds() {
    local raw="${1%.png}.rgb" held=0
    import -window root -depth 8 "rgb:$raw" || fail "screenshot failed"
    counts="$(pixels "$raw" "$2")" || held=1
    convert -size 1280x1024 -depth 8 "rgb:$raw" "$1" && rm -f "$raw"
    return $held
}

# Waits until the plot area shows the wanted picture (the condition as for
# pixels) and leaves the screenshot it was seen on. The screen is dumped raw
# every half second, which costs little; its pixels are counted only when it
# differs from the last one counted, so that a wait while the engine draws
# counts each picture shown once.
# Usage: wait_for_picture <screenshot-name> <condition> <failure-message>
wait_for_picture() {
    local shot="$scratch/$1.png" raw="$scratch/$1.rgb" counts="" sum last="" end
    end=$(($EPOCHSECONDS + 2 * e2e_patience))
    while true; do
        import -window root -depth 8 "rgb:$raw" || fail "screenshot failed"
        sum="$(md5sum <"$raw")"
        if [ "$sum" != "$last" ]; then
            last="$sum"
            if counts="$(pixels "$raw" "$2")"; then
                convert -size 1280x1024 -depth 8 "rgb:$raw" "$shot" && rm -f "$raw"
                return 0
            fi
        fi
        [ "$EPOCHSECONDS" -ge "$end" ] && break
        nap 0.5
    done
    convert -size 1280x1024 -depth 8 "rgb:$raw" "$shot" && rm -f "$raw"
    fail "$3 (pixels: $counts; screenshot $shot)"
}

# The screen shows the wanted picture now: for a picture the editor has
# finished showing (after send_keys, or wait_for_plot_answer), one look.
# Usage: expect_picture <screenshot-name> <condition> <failure-message>
expect_picture() {
    picture_holds "$scratch/$1.png" "$2" || fail "$3 (pixels: $counts; screenshot $scratch/$1.png)"
}

# With the editor's probe on (ui_probe): the number of engine answers to
# plots (picture, failure or refused range) the editors have taken in.
plots_answered() { grep -ac "^plot	" "$probe_file" 2>/dev/null || true; }

# The editor has shown everything an answer or an input set off: the last
# of those lines is idle.
plot_answer_handled() {
    [ "$(grep -aE '^(key|press|release|calculation|plot|idle)' "$probe_file" | tail -1)" = idle ]
}

# Waits until the editor has taken one more answer to a plot than `before`
# and shown what it set off (a new picture, a message, a dialog); the bound
# is twice the patience, as Maxima and gnuplot draw.
# Usage: wait_for_plot_answer <before> <what>
wait_for_plot_answer() {
    local before="$1"
    wait_until $((2 * e2e_patience)) eval '[ "$(plots_answered)" -gt "$before" ]' \
        || fail "no answer to the plot came ($2)"
    wait_until "$e2e_patience" plot_answer_handled || fail "the editor did not finish with the answer ($2)"
}
