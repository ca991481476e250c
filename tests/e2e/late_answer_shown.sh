#!/usr/bin/env bash
# End-to-end: an answer that comes while a range is selected shows at once.
# 2^227-1 is factored by the real Maxima on a private Xvfb display, which
# takes it seconds; meanwhile everything is selected (Ctrl+A), so that nothing
# blinks and no key or click of the user's comes after the answer. Once the
# answer is in and the window has done all it set off, the screen must show
# it: the page differs from what it showed while Maxima worked, and it is
# what the window draws afresh (laid out at another magnification and back
# to its own, 125%).
# The saved file holds the factors. Screenshots of the three moments are left
# in the scratch folder.
# Usage: bash late_answer_shown.sh <path-to-tarvolin> <scratch-dir>
set -uo pipefail
exe="$1"
scratch="$2/late_answer_shown"
rm -rf "$scratch"
mkdir -p "$scratch"
log="$scratch/late_answer_shown.log"
doc="$scratch/shown.tvdc"

e2e_name=late_answer_shown
source "$(dirname "$0")/lib/x11.bash"
source "$(dirname "$0")/lib/page.bash"
source "$(dirname "$0")/lib/engine.bash"

if ! command -v maxima >/dev/null; then
    echo "late_answer_shown: skipped, maxima is not installed (scripts/deps.sh installs it)"
    exit 0
fi
require_tools Xvfb xdotool import convert compare python3 pgrep
start_xvfb "$scratch/xvfb.log"
private_settings "$scratch/"
ui_probe "$scratch/probe.log"

start_editor
start_engine
factor_held "$doc"
keys ctrl+a
import -window root "$scratch/working.png" || die "screenshot failed"
let_maxima_go

wait_for_calculation "$ended" "the factorisation of 2^227-1"
import -window root "$scratch/answered.png" || die "screenshot failed"
# What the window draws afresh: the page laid out and painted whole at
# another magnification and back again, the selection as it was.
choose_menu View '150%'
choose_menu View '125%'
import -window root "$scratch/fresh.png" || die "screenshot failed"
for shot in working answered fresh; do page_of "$scratch/$shot.png" "$scratch/$shot-page.png"; done
changed="$(pixels_differing "$scratch/working-page.png" "$scratch/answered-page.png")"
[ "$changed" -gt 0 ] 2>/dev/null \
    || die "the screen still shows \"Working...\" after the factors came (screenshots in $scratch)"
stale="$(pixels_differing "$scratch/answered-page.png" "$scratch/fresh-page.png")"
[ "$stale" = 0 ] \
    || die "$stale pixels of the page were stale after the factors came (screenshots in $scratch)"
saved_holds '26986333437777017' || die "the saved file lacks the factors of 2^227-1"

keys ctrl+q
wait_for_exit || die "the program did not quit on Ctrl+Q"
wait "$app_pid"
app_pid=""
cleanup
echo "late_answer_shown: the factors showed as they came, with everything selected; screenshots in $scratch"
exit 0
