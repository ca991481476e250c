#!/usr/bin/env bash
# End-to-end Undo of a paste after a click and a change of kind, as a user
# found it crashing the editor: on a private Xvfb display, in a fresh window,
# Format > Paragraph, two paragraphs typed; the break between them copied with
# "Se" and pasted after "Th", which splits the first paragraph; a click on
# "Th", Format > List > Enumerated (then, in a second editor, Format > Source
# Code), and Ctrl+Z. The editor must still run, show two lines, and save both
# paragraphs' text as they were typed.
# Usage: bash undo_after_paste.sh <path-to-tarvolin> <scratch-dir>
set -uo pipefail
exe="$1"
scratch="$2/undo_after_paste"
rm -rf "$scratch"
mkdir -p "$scratch"
log="$scratch/undo_after_paste.log"

e2e_name=undo_after_paste
source "$(dirname "$0")/lib/x11.bash"
source "$(dirname "$0")/lib/page.bash"

require_tools Xvfb xdotool import convert python3
start_xvfb "$scratch/xvfb.log"
private_settings "$scratch/"
ui_probe "$scratch/probe.log"

# The lines of text on a screenshot's page: each band of ink's top and
# bottom row and its leftmost dark column, in the window's coordinates.
text_lines() { ink_bands "$1" 10 | cut -d' ' -f1-3; }
# The page shows the given number of lines; a loaded machine may paint late.
shows_lines() {
    import -window root "$2" || die "screenshot failed"
    mapfile -t lines < <(text_lines "$2")
    [ "${#lines[@]}" -eq "$1" ]
}
running() { kill -0 "$app_pid" 2>/dev/null; }

# One run of the filed steps with the kind chosen from the Format menu by
# the items given, saved to the file.
# Usage: undo_after <name> <file> <menu item>...
undo_after() {
    local name="$1" doc="$2" top bottom left
    shift 2
    start_editor
    choose_menu Format Paragraph
    text "The first paragraph"
    keys Return
    text "Second one."
    keys Up End shift+Right shift+Right shift+Right ctrl+c
    keys Home Right Right ctrl+v
    wait_until "$e2e_patience" shows_lines 3 "$scratch/$name-pasted.png" \
        || die "$name: after the paste the page shows ${#lines[@]} lines," \
            "not Th, See first paragraph and Second one."
    # A click a few pixels into "Th", halfway down its line.
    read -r top bottom left <<<"${lines[0]}"
    send_click $((left + 4)) $(((top + bottom) / 2))
    choose_menu Format "$@"
    keys ctrl+z
    running || die "$name: the editor ended on Ctrl+Z: $(tail -5 "$log")"
    wait_until "$e2e_patience" shows_lines 2 "$scratch/$name-undone.png" \
        || die "$name: after Ctrl+Z the page shows ${#lines[@]} lines, not the two typed"
    save_as_and_quit "$doc"
    runs="$(saved_runs "$doc")" || fail "$name: the saved document cannot be read"
    [ "$runs" = '["The first paragraph", "Second one."]' ] \
        || fail "$name: the saved document holds $runs, not both paragraphs as typed"
}

undo_after enumerated "$scratch/enumerated.tvdc" List Enumerated
undo_after code "$scratch/code.tvdc" "Source Code"

cleanup
echo "undo_after_paste: Ctrl+Z after a paste, a click and Enumerated or Source Code left both paragraphs;" \
    "screenshots in $scratch"
exit 0
