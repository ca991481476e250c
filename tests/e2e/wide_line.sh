#!/usr/bin/env bash
# End-to-end: lines wider than the page, in the real window on a private Xvfb
# display, with the real Maxima. A number of 200 digits, pasted into a new
# document and made mathematics (Ctrl+A, Ctrl+F8), is far wider than the
# page: with the caret at its start (Home) its first digit is on screen, and
# with the caret at its end (End) its last one, each told by the page
# differing from the page of a number with another digit there. A fraction
# typed with 120 digits over 3 is seen whole, its numerator from its start to
# its end. Then 2^500, evaluated with Shift+Return, is answered with 151
# digits: the view stays at the page's left margin as the answer lands, and
# the digits are all seen, at the answer's start, at its end and, scrolled
# between, in the part both show. 2^500 again, its placeholder wrapped in a
# fraction (Shift+Left, Ctrl+F) while Maxima is held, gets its answer in the
# numerator, seen whole too. The printed PDF holds the digits of both
# answers; the HTML export's picture of the fraction is as wide as its
# digits, with ink at both ends. Screenshots, the PDF and the export stay in
# the scratch folder.
# Usage: bash wide_line.sh <path-to-tarvolin> <scratch-dir>
set -uo pipefail
exe="$1"
scratch="$2/wide_line"
rm -rf "$scratch"
mkdir -p "$scratch"
log="$scratch/wide_line.log"

e2e_name=wide_line
source "$(dirname "$0")/lib/x11.bash"
source "$(dirname "$0")/lib/page.bash"
source "$(dirname "$0")/lib/engine.bash"

require_tools Xvfb xdotool xclip import convert compare python3 pgrep maxima pdfinfo pdftotext
start_xvfb "$scratch/xvfb.log"
private_settings "$scratch/"
ui_probe "$scratch/probe.log"

# The page of a screenshot taken now, as the picture named: below the menu
# and tool bars, above the horizontal scroll bar, to the window's right edge
# (past the end of a line the view shows only the page's narrow margin).
shot() {
    local X Y WIDTH HEIGHT SCREEN WINDOW
    import -window root "$scratch/$1-screen.png" || die "screenshot $1 failed"
    eval "$(xdotool getwindowgeometry --shell "$window")"
    convert "$scratch/$1-screen.png" -crop "$((WIDTH - 2))x$((HEIGHT - 130))+$X+$((Y + 70))" +repage \
        "$scratch/$1.png" || die "the page of screenshot $1 could not be cut out"
}

# Judges two pictures of the page (from shot), by the check named; fails,
# saying why, when they do not pass it.
#   differ: they differ in more than a caret. Of the columns where they
#     differ, in runs of neighbouring columns, a run at most three columns
#     wide is a caret, which blinks on its own.
#   seen-whole: the first with the caret at the start of a line wider than
#     the view, the second at its end; the line is the lowest band of ink
#     rows in the second at least five rows high (a line of characters, not
#     a fraction's bar) whose ink spans half the view. The first shows the
#     page's white before the line's first
#     character and the second the white after its last; the line runs on
#     past the view's other edge in each, and the two show a stretch of it
#     alike, scrolled by as many columns: between them, every character of
#     the line has been on screen.
# Usage: judge <check> <picture> <picture>
judge() {
    python3 - "$@" <<'PY'
import subprocess, sys
def grey(path):
    size = subprocess.run(["identify", "-format", "%w %h", path], capture_output=True, check=True).stdout
    w, h = (int(v) for v in size.split())
    out = subprocess.run(["convert", path, "-colorspace", "gray", "-depth", "8", "gray:-"],
                         capture_output=True, check=True).stdout
    return w, [out[y * w:(y + 1) * w] for y in range(h)]
check, (w, a), (_, b) = sys.argv[1], grey(sys.argv[2]), grey(sys.argv[3])
if check == "differ":
    columns = sorted({x for ra, rb in zip(a, b) for x in range(w) if abs(ra[x] - rb[x]) > 64})
    runs = []
    for x in columns:
        if runs and x == runs[-1][1] + 1:
            runs[-1][1] = x
        else:
            runs.append([x, x])
    sys.exit(0 if any(last - first >= 3 for first, last in runs) else "they differ in a caret at most")
inked = [y for y, row in enumerate(b) if any(v < 128 for v in row)]
if not inked:
    sys.exit("no ink with the caret at the line's end")
bands = []
for y in inked:
    if bands and y == bands[-1][1] + 1:
        bands[-1][1] = y
    else:
        bands.append([y, y])
def spans(top, bottom):
    ink = [x for y in range(top, bottom + 1) for x in range(w) if b[y][x] < 128]
    return max(ink) - min(ink)
lines = [band for band in bands if band[1] - band[0] >= 4 and spans(*band) >= w // 2]
if not lines:
    sys.exit("no line of ink spans half the view with the caret at the line's end")
top, bottom = lines[-1]
def columns(rows):
    return [tuple(rows[y][x] < 128 for y in range(top, bottom + 1)) for x in range(w)]
start, end = columns(a), columns(b)
first = min(x for x in range(w) if any(start[x]))
last = max(x for x in range(w) if any(end[x]))
if first < 4:
    sys.exit("with the caret at the line's start its ink begins at the view's left edge, column %d" % first)
if last > w - 5:
    sys.exit("with the caret at the line's end its ink ends at the view's right edge, column %d" % last)
if not any(any(c) for c in start[-8:]) or not any(any(c) for c in end[:8]):
    sys.exit("the line is no wider than the view")
# The caret blinks on its own in each: a few columns may differ.
for shift in range(1, w):
    overlap = range(0, w - shift)
    if sum(any(end[x]) for x in overlap) < 100:
        break
    if sum(end[x] != start[x + shift] for x in overlap) <= 6:
        print("the views at the line's start and end overlap by %d columns" % (w - shift))
        sys.exit(0)
sys.exit("the views at the line's start and end show no stretch of it alike:"
         " what lies between them was never seen")
PY
}

clipboard_holds() { [ "$(xclip -o -selection clipboard 2>/dev/null)" = "$1" ]; }

# Replaces the document's text by the number through the clipboard, makes it
# mathematics and puts the caret at the end the key names.
# Usage: show_number <digits> <Home|End>
show_number() {
    printf %s "$1" | xclip -selection clipboard || die "the clipboard took no number"
    # xclip takes the clipboard in a process of its own after it returns.
    wait_until "$e2e_patience" clipboard_holds "$1" || die "the clipboard does not hold the number"
    keys ctrl+a ctrl+v ctrl+a ctrl+F8 "$2"
}

start_editor

# 200 digits; each of the others differs from it in one digit, at one end.
middle="$(python3 -c 'print("".join(str(i * 7 % 10) for i in range(198)))')"
number="1${middle}2"
show_number "$number" Home
shot number-home
keys End
shot number-end
show_number "8${middle}2" Home
shot first-digit-home
judge differ "$scratch/number-home.png" "$scratch/first-digit-home.png" >/dev/null \
    || die "with the caret at the start of 200 digits their first digit is not on screen" \
        "(screenshots number-home, first-digit-home in $scratch)"
show_number "1${middle}8" End
shot last-digit-end
judge differ "$scratch/number-end.png" "$scratch/last-digit-end.png" >/dev/null \
    || die "with the caret at the end of 200 digits their last digit is not on screen" \
        "(screenshots number-end, last-digit-end in $scratch)"

# A fraction in place of the number: k=, Ctrl+F, 120 digits pasted into the
# numerator, Tab, 3. Up takes the caret to the numerator's end, Home to its
# start.
# Digits of a power of 3, in no period: a stretch of them shows in one
# place only, as the judge of a line seen whole needs.
fraction="$(python3 -c 'print(str(3 ** 260)[:120])')"
printf %s "$fraction" | xclip -selection clipboard || die "the clipboard took no number"
wait_until "$e2e_patience" clipboard_holds "$fraction" || die "the clipboard does not hold the number"
keys ctrl+a
text 'k='
keys ctrl+f ctrl+v Tab
text '3'
keys Up
shot fraction-end
keys Home
shot fraction-home
verdict="$(judge seen-whole "$scratch/fraction-home.png" "$scratch/fraction-end.png" 2>&1)" \
    || die "the 120 digits of a fraction's numerator cannot all be seen: $verdict" \
        "(screenshots fraction-home, fraction-end in $scratch)"
echo "wide_line: the fraction's numerator: $verdict"

# Maxima: 2^500 in place of the fraction, evaluated with Shift+Return; the
# answer comes in a paragraph of its own, the caret at its end, and the view
# stays at the page's left margin: the page then differs from the page with
# the caret at the answer's start in a caret at most.
start_engine
keys ctrl+a
text '2^500'
keys shift+Left shift+Left shift+Left shift+Left shift+Left
ended="$(calculations_ended)"
keys shift+Return
wait_for_calculation "$ended" "the evaluation of 2^500"
shot answer-landed
keys ctrl+End Home
shot answer-home
judge differ "$scratch/answer-landed.png" "$scratch/answer-home.png" >/dev/null \
    && die "as 2^500's answer landed the view left the page's left margin" \
        "(screenshots answer-landed, answer-home in $scratch)"
keys End
shot answer-end
verdict="$(judge seen-whole "$scratch/answer-home.png" "$scratch/answer-end.png" 2>&1)" \
    || die "the 151 digits of 2^500 cannot all be seen: $verdict" \
        "(screenshots answer-home, answer-end in $scratch)"
echo "wide_line: $verdict"

# 2^500 again, below, with Maxima held while its placeholder is wrapped in a
# fraction over 3: the answer lands in the numerator. Up takes the caret
# from the denominator to the numerator's end, Home to its start.
keys Return
text '2^500'
keys shift+Left shift+Left shift+Left shift+Left shift+Left
ended="$(calculations_ended)"
find_maxima
hold_maxima
keys shift+Return shift+Left ctrl+f Tab
text '3'
[ "$(calculations_ended)" = "$ended" ] || die "2^500 was answered while Maxima was held"
let_maxima_go
wait_for_calculation "$ended" "the evaluation of 2^500 wrapped in a fraction"
keys Up
shot late-end
keys Home
shot late-home
verdict="$(judge seen-whole "$scratch/late-home.png" "$scratch/late-end.png" 2>&1)" \
    || die "the 151 digits of 2^500 answered in a fraction's numerator cannot all be seen: $verdict" \
        "(screenshots late-home, late-end in $scratch)"
echo "wide_line: the answer in the numerator: $verdict"

# Printing: the dialog's printer is a PDF file, in the (private) home folder.
keys ctrl+p
wait_for_dialog "Print" "Ctrl+P"
keys Return
pdf_written() {
    pdf="$(find "$scratch" -maxdepth 2 -name '*.pdf' -size +0 | head -1)"
    [ -n "$pdf" ] && pdfinfo "$pdf" >/dev/null 2>&1
}
wait_until "$e2e_patience" pdf_written || die "printing wrote no PDF file"
answer="$(python3 -c 'print(2 ** 500)')"
[ "$(pdftotext "$pdf" - | tr -d ' \n\f' | grep -o "$answer" | wc -l)" -ge 2 ] \
    || die "the printed PDF lacks digits of 2^500's two answers: $(pdftotext "$pdf" - | tr -d '\n')"

# The HTML export: the fraction is a picture of its own, as wide as 151
# digits of at least four pixels, with ink near both its ends.
focus
choose_menu File Export HTML...
wait_for_dialog "Export to HTML" "File > Export"
send_text "$scratch/page.html" 20
keys Return
wait_until "$e2e_patience" test -s "$scratch/page.html" || die "File > Export did not write page.html"
wait_until "$e2e_patience" eval 'ls "$scratch"/page-html-*.png >/dev/null 2>&1' \
    || die "the HTML export saved no picture of the fraction"
verdict="$(python3 - "$scratch"/page-html-*.png <<'PY' 2>&1
import subprocess, sys
for path in sys.argv[1:]:
    size = subprocess.run(["identify", "-format", "%w %h", path], capture_output=True, check=True).stdout
    w, h = (int(v) for v in size.split())
    out = subprocess.run(["convert", path, "-colorspace", "gray", "-depth", "8", "gray:-"],
                         capture_output=True, check=True).stdout
    ink = [x for y in range(h) for x in range(w) if out[y * w + x] < 128]
    if w > 4 * 151 and ink and min(ink) < w // 20 and max(ink) > w - w // 20:
        print("%s: %d pixels wide, ink from column %d to %d" % (path, w, min(ink), max(ink)))
        sys.exit(0)
sys.exit("no picture is as wide as 151 digits with ink at both ends: "
         + ", ".join(subprocess.run(["identify", "-format", "%w", p], capture_output=True).stdout.decode()
                     for p in sys.argv[1:]))
PY
)" || die "the HTML export's picture of the fraction: $verdict"
echo "wide_line: the HTML picture: $verdict"

# The document is not kept: the editor ends with the display.
cleanup
echo "wide_line: the first and last of 200 digits show at Home and End; a fraction's 120 digits and" \
    "2^500's answers, on a line and in a fraction's numerator, are seen whole on screen and printed whole," \
    "the fraction's HTML picture holds them; screenshots, the PDF and the export in $scratch"
exit 0
