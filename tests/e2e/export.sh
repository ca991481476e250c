#!/usr/bin/env bash
# End-to-end import and export: on a private Xvfb display the editor opens a
# document of the older ".qnl" format (links, a picture, 2-d and 3-d plots)
# named on the command line, shows it under its converted ".tvdc" name,
# exports it through File > Export as LaTeX and as HTML, and saves it in the
# current format under that name. The LaTeX must compile with pdflatex and show
# the document's words; the HTML must parse strictly and every image it
# shows must be a PNG beside it that decodes and is not blank.
# Usage: bash export.sh <path-to-tarvolin> <scratch-dir>
set -uo pipefail
exe="$1"
scratch="$2/export"
here="$(cd "$(dirname "$0")" && pwd)"
rm -rf "$scratch"
mkdir -p "$scratch"
log="$scratch/export.log"
doc="$scratch/features.qnl"

e2e_name=export
source "$here/lib/x11.bash"

require_tools Xvfb xdotool import convert pdflatex pdftotext
cp "$here/../data/legacy/features.qnl" "$doc" || fail "the legacy fixture is missing"
before="$(md5sum < "$doc")"
start_xvfb "$scratch/xvfb.log"
private_settings "$scratch/"
ui_probe "$scratch/probe.log"

keys() { send_keys "$@"; }
focus() {
    xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
    wait_until "$e2e_patience" has_focus "$window" || fail "the window did not take the keyboard"
}
# Waits until the file exists and is not empty.
wait_for_file() {
    wait_until "$e2e_patience" test -s "$1" || fail "$2"
}
# File > Export, then the entry, through the save dialog.
export_as() {
    focus
    choose_menu File Export "$1"
    wait_for_dialog "Export to (LaTeX|HTML)" "File > Export"
    send_text "$2" 20
    keys Return
    wait_for_file "$2" "File > Export did not write $2"
    # The empty picture of the fixture cannot be saved: the export reports
    # it in a message box at the end.
    wait_for_dialog "Tarvolin" "the report of the picture that could not be saved"
    keys Return
    focus
}

"$exe" "$doc" >"$log" 2>&1 &
app_pid=$!
wait_for_window "$log"
wait_for_title "features.tvdc"
title="$(xdotool getwindowname "$window" 2>/dev/null)"
import -window root "$scratch/opened.png" || fail "screenshot failed"

export_as LaTeX... "$scratch/out.tex"
export_as HTML... "$scratch/page.html"

# Save As proposes nothing here: the converted name is typed. (Save itself
# waits for a change, as for any document just opened.)
focus
keys alt+f a
wait_for_dialog "Save File" "File > Save As"
send_text "$scratch/features.tvdc" 20
keys Return
wait_for_saved "$scratch/features.tvdc" "Save As did not write features.tvdc"
focus
xdotool key ctrl+q
wait_for_exit || fail "the program did not quit on Ctrl+Q"
wait "$app_pid"
app_pid=""
[ "$(md5sum < "$doc")" = "$before" ] || fail "the legacy file was changed"

# The LaTeX compiles and its words are in the PDF.
(cd "$scratch" && pdflatex -interaction=nonstopmode -halt-on-error out.tex >pdflatex.log 2>&1) \
    || fail "the exported LaTeX does not compile: $(tail -20 "$scratch/pdflatex.log")"
words="$(pdftotext "$scratch/out.pdf" -)"
for word in See Home notes; do
    case "$words" in *"$word"*) ;; *) fail "the PDF lacks '$word': $words" ;; esac
done
ls "$scratch"/out-tex-1.png >/dev/null 2>&1 || fail "the LaTeX export saved no picture"
ls "$scratch"/page-html-1.png >/dev/null 2>&1 || fail "the HTML export saved no picture of its own"

# The HTML parses strictly; each image is a PNG beside the page that
# decodes and is not one colour.
images="$(/usr/bin/python3 - "$scratch/page.html" <<'PY'
import sys, html5lib
tree = html5lib.HTMLParser(strict=True, namespaceHTMLElements=False).parse(open(sys.argv[1], 'rb').read())
for img in tree.iter('img'):
    print(img.get('src'))
PY
)" || fail "the exported HTML does not parse strictly"
[ -n "$images" ] || fail "the exported HTML shows no image"
for src in $images; do
    [ "$(head -c 8 "$scratch/$src" | od -An -tx1 | tr -d ' \n')" = "89504e470d0a1a0a" ] \
        || fail "$src is not a PNG"
    spread="$(convert "$scratch/$src" -format '%[fx:standard_deviation]' info:)" \
        || fail "$src does not decode"
    awk -v s="$spread" 'BEGIN { exit !(s > 0) }' || fail "$src is blank"
done
cleanup
echo "export: opened as '$title', LaTeX compiled, HTML parsed, saved features.tvdc"
exit 0
