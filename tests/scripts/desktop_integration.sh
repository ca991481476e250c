#!/usr/bin/env bash
# Installs the build into a temporary prefix and asks the desktop's own tools,
# with nothing but that prefix to look at, what a saved document is and what
# opens it: the document types and the desktop entry must be found there, a
# document saved by this build must be the editor's type (by its suffix and,
# without one, by its leading bytes), and the editor's entry its default
# application.
# Usage: desktop_integration.sh <build folder> <saved document>
set -euo pipefail
build="$1"
saved="$2"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
document_type=application/x-tarvolin-document
legacy_type=application/x-tarvolin-legacy-document

for tool in update-mime-database xdg-mime mimetype; do
    if ! command -v "$tool" >/dev/null; then
        echo "FAIL: $tool is missing (scripts/deps.sh installs it)"
        exit 1
    fi
done

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
prefix="$scratch/prefix"
cmake --install "$build" --prefix "$prefix" >"$scratch/install.log" 2>&1 || {
    cat "$scratch/install.log"
    exit 1
}

# Only the prefix: no document types, entries or choices of this machine or
# of its user, and the generic desktop of xdg-mime, whatever session runs it.
export HOME="$scratch/home"
export XDG_DATA_HOME="$prefix/share"
export XDG_DATA_DIRS="$prefix/share"
export XDG_CONFIG_HOME="$scratch/config"
export XDG_CONFIG_DIRS="$scratch/config-dirs"
unset XDG_CURRENT_DESKTOP XDG_SESSION_DESKTOP DESKTOP_SESSION KDE_FULL_SESSION GNOME_DESKTOP_SESSION_ID \
    MATE_DESKTOP_SESSION_ID DISPLAY WAYLAND_DISPLAY BROWSER
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_CONFIG_DIRS"
update-mime-database "$prefix/share/mime"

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
fi
expect "the entry's executable" "$prefix/bin/tarvolin" "$(sed -n 's/^TryExec=//p' "$entry")"
[ -x "$prefix/bin/tarvolin" ] || { echo "FAIL: $prefix/bin/tarvolin is not installed"; failures=$((failures + 1)); }
expect "the entry opens files" "1" "$(grep -c '^Exec=.* %F$' "$entry")"
expect "the icon" "1" "$(find "$prefix/share/icons" -name tarvolin.png | wc -l)"

cp "$saved" "$scratch/notes.tvdc"
cp "$saved" "$scratch/notes"
printf 'not a document' >"$scratch/other.bin"
cp "$root/tests/data/legacy/plain.qnl" "$scratch/old.qnl"
expect "a saved document" "$document_type" "$(xdg-mime query filetype "$scratch/notes.tvdc")"
expect "a saved document without its suffix" "$document_type" "$(xdg-mime query filetype "$scratch/notes")"
expect "other bytes" "no" "$([ "$(xdg-mime query filetype "$scratch/other.bin")" = "$document_type" ] && echo yes || echo no)"
expect "an older document" "$legacy_type" "$(xdg-mime query filetype "$scratch/old.qnl")"
expect "the default application of a document" "tarvolin.desktop" "$(xdg-mime query default "$document_type")"
expect "the default application of an older document" "tarvolin.desktop" "$(xdg-mime query default "$legacy_type")"

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "the desktop knows the editor's documents"
