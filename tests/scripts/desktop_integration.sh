#!/usr/bin/env bash
# Installs the build into a temporary prefix and asks the desktop's own tools,
# with nothing but that prefix to look at, what a saved document is and what
# opens it: the document types and the desktop entry must be found there, a
# document saved by this build must be the editor's type (by its suffix and,
# without one, by its leading bytes), and the editor's entry its default
# application; the keeper program lies where a helper belongs. Then
# xdg-open itself, with no desktop environment (its generic
# opener), opens a saved document on a private Xvfb display: the installed
# editor must start with that file. A prefix whose path would need quotes in
# the entry installs only when the editor's bin folder is on PATH, and then
# xdg-open starts the editor by its name.
# Usage: desktop_integration.sh <build folder> <saved document>
set -euo pipefail
build="$1"
saved="$2"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
document_type=application/x-tarvolin-document
legacy_type=application/x-tarvolin-legacy-document

e2e_name=desktop_integration
source "$root/tests/e2e/lib/x11.bash"
require_tools update-mime-database xdg-mime xdg-open mimetype Xvfb xdotool

scratch="$(mktemp -d)"
trap 'cleanup; rm -rf "$scratch"' EXIT
prefix="$scratch/prefix"
cmake --install "$build" --prefix "$prefix" >"$scratch/install.log" 2>&1 || {
    cat "$scratch/install.log"
    exit 1
}

# Only the given prefix: no document types, entries or choices of this
# machine or of its user, and the generic desktop of xdg-mime and xdg-open,
# whatever session runs it.
# Usage: only_prefix <prefix>
only_prefix() {
    export XDG_DATA_HOME="$1/share"
    export XDG_DATA_DIRS="$1/share"
    update-mime-database "$1/share/mime"
}
export HOME="$scratch/home"
export XDG_CONFIG_HOME="$scratch/config"
export XDG_CONFIG_DIRS="$scratch/config-dirs"
unset XDG_CURRENT_DESKTOP XDG_SESSION_DESKTOP DESKTOP_SESSION KDE_FULL_SESSION GNOME_DESKTOP_SESSION_ID \
    MATE_DESKTOP_SESSION_ID DISPLAY WAYLAND_DISPLAY BROWSER
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_CONFIG_DIRS"
only_prefix "$prefix"

failures=0
expect() {
    local what="$1" want="$2" got="$3"
    if [ "$got" = "$want" ]; then
        echo "ok: $what: $got"
    else
        echo "FAIL: $what: expected '$want', got '$got'"
        failures=$((failures + 1))
    fi
}

entry="$prefix/share/applications/tarvolin.desktop"
if [ ! -f "$entry" ]; then
    echo "FAIL: no desktop entry at $entry"
    exit 1
fi
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$entry" || failures=$((failures + 1))
else
    echo "FAIL: desktop-file-validate is not installed (package desktop-file-utils, from scripts/deps.sh)"
    failures=$((failures + 1))
fi
expect "the entry's executable" "$prefix/bin/tarvolin" "$(sed -n 's/^TryExec=//p' "$entry")"
[ -x "$prefix/bin/tarvolin" ] || {
    echo "FAIL: $prefix/bin/tarvolin is not installed"
    failures=$((failures + 1))
}
expect "the entry opens files" "1" "$(grep -c '^Exec=.* %F$' "$entry")"
# Unquoted: the generic opener of xdg-utils runs the first word as it stands.
expect "the entry's command line" "Exec=$prefix/bin/tarvolin %F" "$(grep '^Exec=' "$entry")"
expect "placeholder files installed" "" "$(find "$prefix/share/tarvolin" -name .gitkeep)"
expect "the icon" "1" "$(find "$prefix/share/icons" -name tarvolin.png | wc -l)"
# The keeper a confined Maxima or gnuplot runs below, where a helper program
# belongs (libexec/tarvolin, where the installed editor looks for it from
# its own folder): a program of its own, without Qt, that keeps nothing run
# by hand.
keeper="$prefix/libexec/tarvolin/tarvolin-keeper"
[ -x "$keeper" ] || { echo "FAIL: $keeper is not installed"; failures=$((failures + 1)); }
expect "the keeper run by hand" "2" "$("$keeper" 2>/dev/null; echo $?)"
expect "Qt's libraries in the keeper" "0" "$(ldd "$keeper" | grep -c Qt)"

cp "$saved" "$scratch/notes.tvdc"
cp "$saved" "$scratch/notes"
printf 'not a document' >"$scratch/other.bin"
cp "$root/tests/data/legacy/plain.qnl" "$scratch/old.qnl"
expect "a saved document" "$document_type" "$(xdg-mime query filetype "$scratch/notes.tvdc")"
expect "a saved document without its suffix" "$document_type" "$(xdg-mime query filetype "$scratch/notes")"
expect "other bytes" "no" \
    "$([ "$(xdg-mime query filetype "$scratch/other.bin")" = "$document_type" ] && echo yes || echo no)"
expect "an older document" "$legacy_type" "$(xdg-mime query filetype "$scratch/old.qnl")"
expect "the default application of a document" "tarvolin.desktop" "$(xdg-mime query default "$document_type")"
expect "the default application of an older document" "tarvolin.desktop" \
    "$(xdg-mime query default "$legacy_type")"

# xdg-open as a system without a desktop environment runs it: it asks
# xdg-mime for the document's type and default entry and runs the entry's
# command itself, waiting for it. The program it starts must be the
# installed editor, and its window must show the document.
# The display helpers ask again and again for what is not there yet: a
# failed look is no failure of the script.
set +e
start_xvfb "$scratch/xvfb.log"
export QT_QPA_PLATFORM=xcb
cp "$saved" "$scratch/saved.tvdc"
# Usage: open_with_xdg <prefix> <what>
open_with_xdg() {
    local installed="$1/bin/tarvolin" opener
    (cd "$scratch" && exec xdg-open saved.tvdc) >"$scratch/xdg-open.log" 2>&1 &
    opener=$!
    app_pid=""
    started() {
        app_pid="$(pgrep -P "$opener" -x tarvolin | head -1)"
        [ -n "$app_pid" ] || ! kill -0 "$opener" 2>/dev/null
    }
    wait_until "$e2e_patience" started || fail "xdg-open ($2) neither started a program nor ended"
    [ -n "$app_pid" ] || fail "xdg-open ($2) started nothing: $(cat "$scratch/xdg-open.log")"
    expect "the program xdg-open started ($2)" "$installed" "$(readlink "/proc/$app_pid/exe")"
    wait_for_window "$scratch/xdg-open.log"
    wait_for_title "saved.tvdc"
    echo "ok: xdg-open ($2) opened saved.tvdc in the installed editor"
    kill "$app_pid" 2>/dev/null
    wait "$opener" 2>/dev/null || true
    app_pid=""
}
open_with_xdg "$prefix" "the installed path"

# A prefix whose path would need quotes in the entry: refused with a reason
# while the name on PATH would not find the installed editor, installed by
# that name while it would.
spaced="$scratch/a prefix"
cmake="$(command -v cmake)"
if PATH=/usr/bin:/bin "$cmake" --install "$build" --prefix "$spaced" >"$scratch/spaced.log" 2>&1; then
    echo "FAIL: installed into '$spaced' without a command its entry can run"
    failures=$((failures + 1))
else
    expect "the reason an installation was refused" "1" \
        "$(tr '\n' ' ' <"$scratch/spaced.log" | tr -s ' ' | grep -c 'does not run a quoted path')"
fi
PATH="$spaced/bin:$PATH" "$cmake" --install "$build" --prefix "$spaced" >"$scratch/spaced.log" 2>&1 || {
    cat "$scratch/spaced.log"
    exit 1
}
expect "the entry's command line in '$spaced'" "Exec=tarvolin %F" \
    "$(grep '^Exec=' "$spaced/share/applications/tarvolin.desktop")"
# The generic opener splits its data folders at spaces, so it finds no
# entry in the prefix itself: the entry and the document types go to a data
# folder without spaces, as a user would link them into ~/.local/share.
desktop="$scratch/desktop"
mkdir -p "$desktop/share/mime"
cp -r "$spaced/share/applications" "$desktop/share/"
cp -r "$spaced/share/mime/packages" "$desktop/share/mime/"
only_prefix "$desktop"
PATH="$spaced/bin:$PATH"
open_with_xdg "$spaced" "the name on PATH"

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "the desktop knows the editor's documents"
