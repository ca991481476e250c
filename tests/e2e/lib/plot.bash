# What the plot scripts share: telling the pictures a plot shows apart on a
# screenshot, and waiting until the wanted one is on the screen. Sourced after
# x11.bash, with `scratch` and `e2e_patience` set.

# Counts the pixels of the screenshot below the tool bar that belong to each
# kind of picture the plot can show, and the size of the area they cover:
#   curve  - gnuplot's blue line as Maxima draws it (red equals green, blue far above)
#   sample - the purple of the sample picture a new plot shows
#   kernel - the one colour of the fake kernel's picture (230, 20, 140)
# Prints "curve N W H sample N kernel N W H".
pixels() {
    python3 - "$1" <<'PY'
import subprocess, sys
w, h = 1280, 1024
raw = subprocess.run(["convert", sys.argv[1], "-depth", "8", "rgb:-"], capture_output=True).stdout
kinds = {"curve": [], "sample": [], "kernel": []}
for y in range(100, h - 60):
    row = raw[y * w * 3:(y + 1) * w * 3]
    for x in range(w):
        r, g, b = row[3 * x], row[3 * x + 1], row[3 * x + 2]
        if abs(r - g) < 12 and b > 200 and b - r > 60:
            kinds["curve"].append((x, y))
        elif r > 120 and g < 40 and b > 180:
            kinds["sample"].append((x, y))
        elif abs(r - 230) < 8 and g < 40 and abs(b - 140) < 8:
            kinds["kernel"].append((x, y))
def area(points):
    if not points:
        return "0 0 0"
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    return f"{len(points)} {max(xs) - min(xs) + 1} {max(ys) - min(ys) + 1}"
print("curve", area(kinds["curve"]), "sample", len(kinds["sample"]), "kernel", area(kinds["kernel"]))
PY
}

# Takes a screenshot and tells whether the plot area shows the wanted
# picture; the condition is a python expression over curve, curve_w,
# curve_h, sample, kernel, kernel_w, kernel_h. Leaves the counts in `counts`.
# Usage: picture_holds <screenshot-path> <condition>
picture_holds() {
    import -window root "$1" || fail "screenshot failed"
    counts="$(pixels "$1")"
    python3 - "$counts" "$2" <<'PY'
import sys
f = sys.argv[1].split()
curve, curve_w, curve_h, sample = int(f[1]), int(f[2]), int(f[3]), int(f[5])
kernel, kernel_w, kernel_h = int(f[7]), int(f[8]), int(f[9])
sys.exit(0 if eval(sys.argv[2]) else 1)
PY
}

# Polls screenshots until the plot area shows the wanted picture (the
# condition as for picture_holds).
# Usage: wait_for_picture <screenshot-name> <condition> <failure-message>
wait_for_picture() {
    local shot="$scratch/$1.png" end=$(($(date +%s) + 2 * e2e_patience))
    while true; do
        picture_holds "$shot" "$2" && return 0
        [ "$(date +%s)" -ge "$end" ] && break
        sleep 0.5
    done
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
