#!/usr/bin/env bash
# End to end with the Mathematica back-end and the fake kernel: on a private
# Xvfb display, chooses Mathematica in the Calculation menu, sets the fake
# kernel in Engine Options, starts the engine, types an equation, selects its
# left side and applies the first rule with Shift+Return. The kernel's
# scripted answer must replace the selection as editable math (the saved
# document holds it) and the kernel must have received the rule's request.
# Usage: bash mathematica.sh <path-to-tarvolin> <scratch-dir>
set -uo pipefail
exe="$1"
scratch="$2/mathematica"
rm -rf "$scratch"
mkdir -p "$scratch"
kernel="$(dirname "$exe")/tarvolin_fake_kernel"
doc="$scratch/answered.tvdc"
shot="$scratch/mathematica.png"
log="$scratch/mathematica.log"

e2e_name=mathematica
source "$(dirname "$0")/lib/x11.bash"

require_tools Xvfb xdotool xwininfo import python3
[ -x "$kernel" ] || {
    echo "$e2e_name: the fake kernel is not built beside the editor ($kernel)" >&2
    exit 1
}
start_xvfb "$scratch/xvfb.log"
private_settings "$scratch/"
ui_probe "$scratch/probe.log"

# The kernel logs what it receives and answers the simplification with a
# scripted expression.
export TARVOLIN_FAKE_KERNEL_LOG="$scratch/kernel.log"
export TARVOLIN_FAKE_KERNEL_SCRIPT="$scratch/kernel.script"
printf 'Simplify[Plus[KxUser`x, 3]]\treturn Plus[KxUser`y, 7]\n' >"$TARVOLIN_FAKE_KERNEL_SCRIPT"

keys() { send_keys "$@"; }
text() { send_text "$1"; }
focus() {
    xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
    wait_until "$e2e_patience" has_focus "$window" || fail "the window did not take the keyboard"
}

"$exe" >>"$log" 2>&1 &
app_pid=$!
wait_for_window "$log"
focus

choose_menu Calculation Engine Mathematica
# Engine Options: the path field has the focus; OK is the default button.
# The dialog is the chosen engine's.
focus
choose_menu Calculation "Engine Options..."
wait_for_dialog "Mathematica Options" "Calculation > Engine Options"
keys ctrl+a
text "$kernel"
keys Return
wait_for_dialog_closed "Mathematica Options"
focus
choose_menu Calculation "Start Engine"
wait_until "$e2e_patience" test -s "$TARVOLIN_FAKE_KERNEL_LOG" \
    || fail "the fake kernel received nothing: the engine did not start"
wait_until "$e2e_patience" grep -q '^EvaluatePacket\[ToExpression\["' "$TARVOLIN_FAKE_KERNEL_LOG" \
    || fail "no start-up command reached the kernel"

# A plain equation (Ctrl+F4); select "x+3" and apply the first rule.
focus
keys ctrl+F4
text "x+3=5"
keys Home shift+Right shift+Right shift+Right
keys shift+Return
wait_until "$e2e_patience" grep -q '^Simplify\[Plus\[KxUser`x, 3\]\]$' "$TARVOLIN_FAKE_KERNEL_LOG" \
    || fail "the rule's request did not reach the kernel: $(cat "$TARVOLIN_FAKE_KERNEL_LOG")"

# Save and look for the answer's characters in the document. The answer may
# come back after the first save on a loaded machine: Ctrl+S saves it then.
answer_saved() {
    python3 - "$doc" <<'PY'
import sys
try:
    data = open(sys.argv[1], 'rb').read()
except OSError:
    sys.exit(1)
if 'y'.encode('utf-16-le') not in data or '7'.encode('utf-16-le') not in data:
    sys.exit(1)
PY
}
keys ctrl+s
wait_for_dialog "Save File" "Ctrl+S on a new document"
text "$doc"
keys Return
wait_until "$e2e_patience" test -s "$doc" || fail "the document was not saved"
focus
end=$(($EPOCHSECONDS + e2e_patience))
until answer_saved; do
    [ "$EPOCHSECONDS" -lt "$end" ] || fail "the answer is not in the document"
    keys ctrl+s
    nap 0.5
done
import -window root "$shot" || fail "screenshot failed"
focus
keys ctrl+q
wait_for_exit || fail "the program did not quit on Ctrl+Q"
app_pid=""
wait_until "$e2e_patience" grep -q '^EvaluatePacket\[Quit\[\]\]$' "$TARVOLIN_FAKE_KERNEL_LOG" \
    || fail "quitting did not end the kernel"
cleanup
echo "mathematica: engine chosen, started with the fake kernel, rule applied; screenshot $shot"
exit 0
