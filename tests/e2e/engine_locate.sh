#!/usr/bin/env bash
# Start Engine where Maxima is not on PATH, in the real window on a private
# Xvfb display. Calculation > Start Engine (chosen by its menu letters) says
# that Maxima was not found and how to install it before any file chooser;
# Cancel leaves the engine stopped. Started again, "Locate Maxima..." offers
# the chooser, where a program that is not Maxima is picked: it is refused
# within seconds, the message names it, and it is not stored as Maxima's
# location (the editor started anew asks again). Screenshots of the notice
# and of the refusal are left in the scratch folder.
# Usage: bash engine_locate.sh <path-to-tarvolin> <scratch-dir>
set -uo pipefail
exe="$1"
scratch="$2/engine_locate"
rm -rf "$scratch"
mkdir -p "$scratch"
log="$scratch/engine_locate.log"
settings="$scratch/config/Quennel Software/Tarvolin.conf"

e2e_name=engine_locate
source "$(dirname "$0")/lib/x11.bash"

require_tools Xvfb xdotool import xclip pgrep
start_xvfb "$scratch/xvfb.log"
private_settings "$scratch/"

# PATH without maxima: links to every other program on PATH, so that the
# editor and the scripts it starts find their tools.
bin="$scratch/bin"
mkdir -p "$bin"
# One ln per folder: a process per program took a minute on a busy machine.
# The first folder on PATH keeps a name, as PATH itself would.
IFS=: read -ra path_dirs <<<"$PATH"
for dir in "${path_dirs[@]}"; do
    [ -d "$dir" ] || continue
    find "$dir" -mindepth 1 -maxdepth 1 ! -name maxima -xtype f -executable \
        -exec ln -s -t "$bin" {} + 2>/dev/null
done
export PATH="$bin"
! command -v maxima >/dev/null || fail "maxima is still on PATH"

# Never connects, as a program that is not Maxima would not; it keeps its
# name in the process list (no exec) so that it can be looked for.
impostor="$scratch/not-maxima"
printf '#!/bin/sh\nwhile :; do sleep 1; done\n' >"$impostor"
chmod +x "$impostor"

keys() { xdotool key --delay 40 "$@"; nap 0.2; }
focus() { xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus "$window"; nap 0.3; }

# Calculation > Start Engine, by the menu's and the item's letters.
start_engine() {
    focus
    keys alt+c
    keys e
}

start_editor() {
    "$exe" >>"$log" 2>&1 &
    app_pid=$!
    wait_for_window "$log"
}

start_editor
start_engine
wait_for_dialog "Maxima Not Found" "Start Engine without Maxima first says why"
import -window root "$scratch/not-found.png" 2>/dev/null
expect_box_text "Maxima was not found.*sudo apt install maxima maxima-share gnuplot-nox*" \
    "the notice says Maxima was not found and how to install it"
keys Escape
notice_gone() {
    ! xdotool search --all --onlyvisible --pid "$app_pid" --name "^Maxima Not Found$" >/dev/null 2>&1
}
wait_until "$e2e_patience" notice_gone || {
    import -window root "$scratch/not-cancelled.png" 2>/dev/null
    fail "Escape did not cancel the notice"
}
import -window root "$scratch/cancelled.png" 2>/dev/null
! xdotool search --all --onlyvisible --pid "$app_pid" --name '^Locate Maxima$' >/dev/null 2>&1 \
    || fail "Cancel on the notice still offered the chooser"
! pgrep -f "$impostor" >/dev/null || fail "a program was started after Cancel"

# "Locate Maxima..." is the notice's default button.
start_engine
wait_for_dialog "Maxima Not Found" "Start Engine again says why once more"
keys Return
wait_for_dialog "Locate Maxima" "the chooser after Locate Maxima..."
xdotool type --delay 20 -- "$impostor"
nap 0.3
keys Return
picked=$EPOCHSECONDS
wait_until "$e2e_patience" pgrep -f "$impostor" >/dev/null || fail "the picked program was not started"
wait_for_box "Maxima" "the refusal of a program that is not Maxima"
refused=$(($EPOCHSECONDS - picked))
# Within its short wait, well before the minute Maxima itself would be given.
[ "$refused" -le 45 ] || fail "the refusal took ${refused} s"
import -window root "$scratch/refused.png" 2>/dev/null
expect_box_text "The program $impostor did not answer as Maxima: *It is not kept as Maxima's location." \
    "the refusal names the program and says it is not kept"
keys Return
wait_until "$e2e_patience" eval '! pgrep -f "$impostor" >/dev/null' || fail "the refused program still runs"

# Not stored: nothing in the settings, and the editor started anew asks again.
focus
keys ctrl+q
wait_for_exit || fail "the editor did not end"
! grep -q "not-maxima" "$settings" 2>/dev/null || fail "the refused program was stored: $(cat "$settings")"
start_editor
start_engine
wait_for_dialog "Maxima Not Found" "the next start asks again"
keys Escape
cleanup
echo "engine_locate: told Maxima was not found with the install command, cancelled," \
    "refused a program that is not Maxima in ${refused} s and kept nothing;" \
    "screenshots $scratch/not-found.png $scratch/refused.png"
exit 0
