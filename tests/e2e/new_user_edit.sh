#!/usr/bin/env bash
# End-to-end editing as a new user meets it, in the real window on a private
# Xvfb display with the real Maxima: Shift+Tab inside a fraction steps back to
# the numerator and the keys typed next land there; a request Maxima must not
# get (load[x], a call of one of its own commands by name) is refused with a
# message that names it, and leaves nothing in the document; a 3-d plot asked
# for while the caret is in a 2-d plot's expression goes after that plot, and
# Undo takes it away again; Play on the recording palette shows every step of
# a three-step recording by itself. Each outcome is read from the saved
# document or the screen; screenshots are left in the scratch folder.
# Usage: bash new_user_edit.sh <path-to-tarvolin> <scratch-dir>
set -uo pipefail
exe="$1"
scratch="$2/new_user_edit"
rm -rf "$scratch"
mkdir -p "$scratch"
doc="$scratch/edited.tvdc"
log="$scratch/new_user_edit.log"

e2e_name=new_user_edit
source "$(dirname "$0")/lib/x11.bash"

require_tools maxima Xvfb xdotool import convert python3 pgrep xclip
start_xvfb "$scratch/xvfb.log"
private_settings "$scratch/"
# With the editor's menu probe (where the shared library has it) the menus
# are read and their items chosen by name.
if declare -F ui_probe >/dev/null; then
    ui_probe "$scratch/probe.log"
fi

# With the probe, keys and text return once the editor has handled them.
probing() { declare -F send_keys >/dev/null && [ -n "${TARVOLIN_UI_PROBE:-}" ]; }
keys() { if probing; then send_keys "$@"; else xdotool key --delay 40 "$@"; nap 0.3; fi; }
text() { if probing; then send_text "$1"; else xdotool type --delay 40 -- "$1"; nap 0.3; fi; }
# Selects the n characters before the cursor.
select_back() {
    if probing; then
        # shellcheck disable=SC2046
        send_keys $(for _ in $(seq 1 "$1"); do echo shift+Left; done)
    else
        for _ in $(seq 1 "$1"); do xdotool key shift+Left; nap 0.04; done
        nap 0.5
    fi
}
focus() { xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus "$window"; nap 0.3; }
maxima_pid() { pgrep -P "$app_pid" | head -1; }

# Chooses the item of the menu bar's menu by their names through the probe;
# without it, the keys given make the same choice.
# Usage: menu <menu> <item> <keys>...
menu() {
    local title="$1" item="$2"
    shift 2
    focus
    if probing && declare -F choose_menu >/dev/null; then
        choose_menu "$title" "$item"
    else
        keys "$@"
    fi
}

# Saves the document (the first time under $doc) and succeeds when the
# Python condition holds for its bytes, `data`, the texts of its character
# runs in order, `runs`, and those joined, `text`. Until it holds or the
# patience runs out, saves again: an answer of the engine may come late.
# Usage: saved_holds <python-condition> <what>
saved_holds() {
    local end=$(($EPOCHSECONDS + e2e_patience))
    while true; do
        focus
        keys ctrl+s
        if [ ! -s "$doc" ] && [ -z "${saved_once:-}" ]; then
            wait_for_dialog "Save File" "Ctrl+S on a new document"
            text "$doc"
            keys Return
            wait_until "$e2e_patience" test -s "$doc" || fail "the document was not saved"
            saved_once=1
        fi
        python3 - "$doc" "$1" <<'PY' && return 0
import sys
try:
    data = open(sys.argv[1], 'rb').read()
except OSError:
    sys.exit(1)
def element_at(at):
    """The end of the stored element whose tag starts at the offset."""
    return at + 4 + int.from_bytes(data[at + 4:at + 8], 'little')
# A character run: its tag, length, style (2 bytes), count (4) and UTF-16 units.
runs, at = [], data.find(b'CBlk')
while at >= 0:
    n = int.from_bytes(data[at + 10:at + 14], 'little')
    runs.append(data[at + 14:at + 14 + 2 * n].decode('utf-16-le', errors='replace'))
    at = data.find(b'CBlk', at + 4)
text = ''.join(c for c in ''.join(runs) if not c.isspace())
def element(tag):
    """The start and end of the first stored element of the tag, or None."""
    at = data.find(tag.encode())
    if at < 0:
        return None
    return at, element_at(at)
sys.exit(0 if eval(sys.argv[2]) else 1)
PY
        [ "$EPOCHSECONDS" -ge "$end" ] && break
        nap 0.5
    done
    import -window root "$scratch/failed.png" 2>/dev/null
    fail "$2"
}

"$exe" >>"$log" 2>&1 &
app_pid=$!
wait_for_window "$log"

# Calculation > Start Engine; Maxima runs and answers its start-up commands.
menu Calculation "Start Engine" alt+c e
wait_until "$e2e_patience" eval '[ -n "$(maxima_pid)" ]' \
    || fail "Start Engine started no Maxima: $(cat "$log")"
wait_until "$e2e_patience" maxima_started || fail "Maxima did not answer its start-up commands"

# --- Shift+Tab in a fraction ------------------------------------------------
# Ctrl+F, 1, Tab, 2, Shift+Tab, zq: zq replaces the numerator, the
# denominator keeps 2, and the keys after zq still reach the page.
focus
keys ctrl+f
text 1
keys Tab
text 2
keys shift+Tab
text zq
keys Right Right Right
text w
import -window root "$scratch/shift-tab.png"
saved_holds "element('Frac') is not None and runs == ['zq', '2', 'w']" \
    "Shift+Tab did not step back to the numerator, or the keys after it were lost"

# --- A refused request ------------------------------------------------------
# load[x] calls Maxima's own load, which is never sent: Simplify (the first
# rule, Shift+Return) says so in a message that names it, and no placeholder
# is left in the document.
focus
keys End Return
text 'load[x]'
select_back 7
keys shift+Return
wait_for_box "Calculation" "a refused request must say so"
import -window root "$scratch/refused.png"
expect_box_text "*load*" "the message must name load" 20
keys Return
focus
saved_holds "b'Calc' not in data and 'load' in text" "a placeholder was left in the document"

# --- A plot asked for inside a plot -----------------------------------------
# Element > 2d Plot puts the caret in the plot's expression; after x there,
# Element > 3d Plot goes after the 2-d plot, not into its expression. Undo
# takes the 3-d plot away and leaves the 2-d plot with its x.
focus
keys End Return
menu Element "2d Plot" alt+c Left Left 2
text x
menu Element "3d Plot" alt+c Left Left 3
import -window root "$scratch/plot-after-plot.png"
saved_holds "element('EP2d') and element('EP3d') and element('EP3d')[0] >= element('EP2d')[1]" \
    "the 3-d plot went into the 2-d plot's expression"
focus
keys ctrl+z
import -window root "$scratch/plot-undone.png"
saved_holds "element('EP2d') is not None and element('EP3d') is None" "Undo did not take the 3-d plot away"

# --- Play of a three-step recording -----------------------------------------
# Format > Insert Recording, the record button, three Simplify steps in the
# section; then Play, and nothing else: the page must go through the steps'
# pictures by itself (three for each step: input, action, outcome) and hold
# the last one.
focus
keys ctrl+End Return
menu Format "Insert Recording" alt+c Left Up Up Return
palette() { xdotool search --onlyvisible --name "Recording Controls" 2>/dev/null | head -1; }
wait_until "$e2e_patience" eval '[ -n "$(palette)" ]' \
    || fail "the recording palette did not show in the new section"
# The palette's six buttons side by side: record is the first, play the fifth.
# Returns once the editor has taken and handled the click.
palette_button() {
    local X Y WIDTH HEIGHT SCREEN WINDOW before
    eval "$(xdotool getwindowgeometry --shell "$(palette)")"
    before="$(inputs_taken release)"
    xdotool mousemove $((X + WIDTH * (2 * $1 - 1) / 12)) $((Y + HEIGHT - 27)) click 1
    wait_for_input release "$before" 1 "the click on the palette's button $1"
}
palette_button 1
focus
for step in '2a+3a=5a' '4b+5b=9b' '6c+7c=13c'; do
    text "${step%=*}"
    select_back 5
    keys shift+Return
    saved_holds "'${step#*=}' in text" "Simplify of ${step%=*} gave no ${step#*=}"
    focus
    keys End Return
done
import -window root "$scratch/recorded.png"

# Playback is followed through the probe, which writes each picture the
# section shows and when stepping by itself ends at the last one: a screen
# sampled on a clock misses pictures on a busy machine, where a screenshot
# takes longer than a picture shows.
probe_mark="$(probe_line_count)"
palette_button 5
playback_lines() { probe_since | grep -a '^playback	'; }
wait_until $((3 * e2e_patience / 2)) eval 'playback_lines | grep -aq "^playback	held"' \
    || fail "Play did not step through to its last picture by itself:" \
        "$(playback_lines | cut -f2- | tr '\t\n' ' ,')"
pictures="$(playback_lines | grep -a '^playback	picture' | cut -f3,4 | tr '\t\n' '.,')"
[ "$pictures" = "1.1,1.2,1.3,2.1,2.2,2.3,3.1,3.2,3.3," ] \
    || fail "Play showed the pictures $pictures (entry.stage), not the recording's nine in order"
held="$(playback_lines | grep -a '^playback	held' | cut -f3,4 | tr '\t' '.')"
[ "$held" = "3.3" ] || fail "Play held the picture $held, not the last one (3.3)"
import -window root "$scratch/playing-held.png"
! playback_lines | grep -aq '^playback	over' \
    || fail "Play did not hold the last picture: playback ended by itself"

echo "new_user_edit: Shift+Tab stepped back; load[x] was refused with a message;" \
    "a plot went after the plot and Undo took it away;" \
    "Play showed the nine pictures of a three-step recording and held the last"
cleanup
