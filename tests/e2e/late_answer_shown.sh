#!/usr/bin/env bash
# End-to-end: a calculation's answer that comes late shows as it comes. The
# factors of 2^109-1 come from the real Maxima while everything is selected
# (Ctrl+A), so that nothing blinks and no key or click comes after the
# answer; once the window has done all it set off, the page differs from
# what it showed while Maxima worked, and is what the window draws afresh
# (laid out at 150% and back at its own 125%); the saved file holds the
# factors (lib/late.bash).
# Usage: bash late_answer_shown.sh <path-to-tarvolin> <scratch-dir>
set -uo pipefail
exe="$1"
scratch="$2/late_answer_shown"
e2e_name=late_answer_shown
doc="$scratch/shown.tvdc"
source "$(dirname "$0")/lib/late.bash"

factor_held "$doc" "$number"
keys ctrl+a
shot working
let_maxima_go
wait_for_calculation "$ended" "the factorisation of $number"
shot answered
# What the window draws afresh: the page laid out and painted whole at
# another magnification and back again, the selection as it was.
choose_menu View '150%'
choose_menu View '125%'
shot fresh
changed="$(page_change working answered)"
[ "$changed" -gt 0 ] 2>/dev/null \
    || die "the screen still shows \"Working...\" after the factors came (screenshots in $scratch)"
stale="$(page_change answered fresh)"
[ "$stale" = 0 ] \
    || die "$stale pixels of the page were stale after the factors came (screenshots in $scratch)"
saved_holds "$factor" || die "the saved file lacks the factors of $number"

quit_editor
echo "late_answer_shown: the factors showed as they came with everything selected; screenshots in $scratch"
exit 0
