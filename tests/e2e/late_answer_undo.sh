#!/usr/bin/env bash
# End-to-end: the steps taken while a calculation's answer comes late are
# undone and redone around it. 2^109-1 is factored by the real Maxima;
# while Maxima works a paragraph follows the placeholder's (Return), which
# is selected and wrapped in an integral (Ctrl+I) with 2 typed beside it.
# Once the factors are in, everything is deleted; Ctrl+Z brings the factors
# back, Ctrl+Z to the start takes the calculation out, Edit > Redo redoes
# every step and Ctrl+Z undoes them again. The editor must still run and
# save the number typed and, after the Undo of the deletion, the factors
# (lib/late.bash).
# Usage: bash late_answer_undo.sh <path-to-tarvolin> <scratch-dir>
set -uo pipefail
exe="$1"
scratch="$2/late_answer_undo"
e2e_name=late_answer_undo
doc="$scratch/factored.tvdc"
source "$(dirname "$0")/lib/late.bash"

factor_held "$doc" "$number"
# While Maxima works: a paragraph after the placeholder's, the placeholder
# selected and wrapped in an integral, 2 typed in its integrand after it.
keys Return Up End shift+Left ctrl+i
text '2'
saved_holds '!' "$factor" || die "the factors came before the steps taken while Maxima worked"
running || die "the editor ended while Maxima worked: $(tail -5 "$log")"
let_maxima_go
# The factors arrive in the placeholder's place, in the integral.
wait_for_calculation "$ended" "the factorisation of $number"
saved_holds "$factor" || die "the factors of $number are not where the placeholder stood"
# Everything selected and deleted.
focus
keys ctrl+a BackSpace
saved_holds '!' "$factor" || die "Select All and Backspace left the factors"
undo_until 4 "$factor" || die "Ctrl+Z did not bring the deleted factors back: $(tail -5 "$log")"
running || die "the editor ended on Ctrl+Z: $(tail -5 "$log")"
# Every step undone: the calculation's paragraph goes, the number stays.
for _ in $(seq 1 12); do keys ctrl+z; done
running || die "the editor ended on Ctrl+Z: $(tail -5 "$log")"
saved_holds '!' "$factor" || die "undoing every step left the factors"
saved_holds '109' || die "undoing every step took the number typed out"
# Every step redone from the Edit menu, then undone again: the first Ctrl+Z
# takes back the deletion Redo made again, pasting what it cut.
redo_all 40
focus
redone_without_factors=yes
saved_holds '!' "$factor" || redone_without_factors=no
keys ctrl+z
running || die "the editor ended on Ctrl+Z after Redo: $(tail -5 "$log")"
[ "$redone_without_factors" = yes ] || die "redoing every step left the factors, which the last step deleted"
undo_until 4 "$factor" || die "Ctrl+Z after Redo did not bring the deleted factors back: $(tail -5 "$log")"
for _ in $(seq 1 "$redone"); do keys ctrl+z; done
running || die "the editor ended on Ctrl+Z after Redo: $(tail -5 "$log")"
saved_holds '109' || die "undoing every step after Redo took the number typed out"

quit_editor
echo "late_answer_undo: the factors came after their placeholder was wrapped, and every step undid and" \
    "redid around them; screenshots in $scratch"
exit 0
