#!/usr/bin/env bash
# End-to-end keyboard in dialogs, on a private Xvfb display: each dialog is
# opened from the menus and answered from the keyboard alone, typing straight
# away (the keyboard must be in the first field, its old value selected),
# Tab to the next field and Return to accept; what was typed must be what
# the document or the service receives.
# - Element > Matrix: typing 3 over the offered 2 rows gives a matrix of 3
#   rows and 2 columns in the saved file.
# - The Make Vertex tool of a drawing: typed coordinates replace the view's
#   centre; the saved vertex stands at them.
# - File > Export > KXWeb with a local stand-in service: a typed server
#   replaces the offered one; the login dialog takes a typed user name and
#   password, and Return logs in and publishes.
# Usage: bash dialogs_keys.sh <path-to-tarvolin> <scratch-dir>
set -uo pipefail
exe="$1"
scratch="$2/dialogs_keys"
rm -rf "$scratch"
mkdir -p "$scratch"
log="$scratch/dialogs_keys.log"

e2e_name=dialogs_keys
source "$(dirname "$0")/lib/x11.bash"

require_tools Xvfb xdotool import convert python3
start_xvfb "$scratch/xvfb.log"
private_settings "$scratch/"

service_pid=""
cleanup() {
    [ -n "${app_pid:-}" ] && kill "$app_pid" 2>/dev/null
    [ -n "${service_pid:-}" ] && kill "$service_pid" 2>/dev/null
    [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null
}
fail() {
    import -window root "$scratch/failure.png" 2>/dev/null
    echo "$e2e_name: $*" >&2
    cleanup
    exit 1
}

keys() { xdotool key --delay 60 "$@"; }
text() { xdotool type --delay 30 -- "$1"; }
shot() { import -window root "$scratch/$1.png" || fail "screenshot failed"; }

focus() {
    xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
    wait_until "$e2e_patience" has_focus "$window" || fail "the main window did not take the keyboard back"
}

start() {
    "$exe" "$@" >>"$log" 2>&1 &
    app_pid=$!
    wait_for_window "$log"
    focus
}

quit() {
    focus
    keys ctrl+q
    wait_for_exit || fail "the program did not quit on Ctrl+Q"
    wait "$app_pid" 2>/dev/null
    app_pid=""
}

# The dialog has gone; Xvfb runs no window manager to give the keyboard
# back to the window it leaves, so the script does.
dialog_gone() { ! xwininfo -id "$box" 2>/dev/null | grep -q IsViewable; }
wait_closed() {
    wait_until "$e2e_patience" dialog_gone || fail "Return did not close the \"$1\" dialog"
    focus
}

# File > Save As (the mnemonic A), through the file dialog.
save_as() {
    keys alt+f a
    wait_for_dialog "Save File" "File > Save As"
    text "$1"
    keys Return
    wait_for_saved "$1" "the document was not saved as $1"
    focus
}

save() {
    keys ctrl+s
    wait_for_saved "$1" "the document was not saved"
}

# ---- Create Matrix: Element (Alt+L), then Matrix by its letter.
start
save_as "$scratch/matrix.tvdc"
keys alt+l m
wait_for_dialog "Create Matrix" "Element > Matrix"
text "3"
shot matrix-dialog
keys Return
wait_closed "Create Matrix"
save "$scratch/matrix.tvdc"
python3 - "$scratch/matrix.tvdc" <<'PY' \
    || fail "the matrix does not have the 3 rows typed and the 2 columns offered"
import struct, sys
data = open(sys.argv[1], 'rb').read()
at = data.find(b'Matr')
if at < 0:
    sys.exit("no matrix in the saved document")
# The tag, the body's length, then the column count and the first column's
# cell count.
columns, rows = struct.unpack('<hh', data[at + 8:at + 12])
print("matrix: %d rows, %d columns" % (rows, columns))
sys.exit(0 if (rows, columns) == (3, 2) else 1)
PY
quit

# ---- Make Vertex, in a drawing inserted from the Element menu: Drawing is
# its entry before the last (Up from the first entry wraps to Query).
start
save_as "$scratch/vertex.tvdc"
keys alt+l Up Up Return
# A press inside the drawing makes it current and opens the Drawing dock,
# whose tools stand four to a line at fixed places from the window's right
# edge (no window manager moves the window): the dock's grey shows below
# them once it is open.
click_at() {
    xdotool mousemove --window "$window" "$1" "$2"
    nap 0.2
    xdotool click 1
}
dock_open() {
    local X Y WIDTH HEIGHT SCREEN WINDOW colour
    eval "$(xdotool getwindowgeometry --shell "$window")"
    colour="$(import -window root -crop "1x1+$((X + WIDTH - 85))+$((Y + 610))" txt:- 2>/dev/null \
        | tail -1 | grep -o '#[0-9A-F]\{6\}')"
    [ -n "$colour" ] && [ "$colour" != "#FFFFFF" ]
}
click_at 438 310
wait_until "$e2e_patience" dock_open || fail "the Drawing dock did not open"
# Make Vertex: the first tool of the second line.
eval "$(xdotool getwindowgeometry --shell "$window")"
click_at $((WIDTH - 138)) 431
wait_for_dialog "Vertex" "the Make Vertex tool"
text "1.25"
keys Tab
text "-3.75"
shot vertex-dialog
keys Return
wait_closed "Vertex"
save "$scratch/vertex.tvdc"
python3 - "$scratch/vertex.tvdc" <<'PY' \
    || fail "the saved vertex does not stand at the typed coordinates (1.25, -3.75)"
import struct, sys
data = open(sys.argv[1], 'rb').read()
sys.exit(0 if struct.pack('<d', 1.25) in data and struct.pack('<d', -3.75) in data else 1)
PY

# ---- The web export's dialogs against a stand-in service on this machine
# that keeps what it was sent.
python3 - "$scratch/service.port" "$scratch/service.log" >"$scratch/service.out" 2>&1 <<'PY' &
import http.server, re, sys
port_file, log_file = sys.argv[1], sys.argv[2]
class Handler(http.server.BaseHTTPRequestHandler):
    def do_POST(self):
        body = self.rfile.read(int(self.headers.get('Content-Length', 0)))
        with open(log_file, 'ab') as log:
            # Printable text only: a picture's bytes would make the log binary.
            text = re.sub(rb'[^\x20-\x7e]', b'.', body[:200])
            log.write(self.path.encode() + b' ' + text + b'\n')
        answers = {'/api/authenticate': b'{"success":true,"token":"t0k"}',
                   '/api/equations': b'eq1', '/api/images': b'img1'}
        reply = answers.get(self.path, b'{}')
        self.send_response(200)
        self.send_header('Content-Type', 'text/plain')
        self.send_header('Content-Length', str(len(reply)))
        self.end_headers()
        self.wfile.write(reply)
    def log_message(self, *args):
        pass
server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), Handler)
with open(port_file, 'w') as f:
    f.write('%d\n' % server.server_address[1])
server.serve_forever()
PY
service_pid=$!
wait_until "$e2e_patience" test -s "$scratch/service.port" || fail "the stand-in service did not start"
server="http://127.0.0.1:$(head -1 "$scratch/service.port")"

focus
# File, Export (its letter E), KXWeb (K).
keys alt+f e k
wait_for_dialog "Web Document Options" "File > Export > KXWeb"
text "$server"
shot web-options-dialog
keys Return
wait_for_dialog "Web Service Login" "the login the service asks for"
text "alice"
keys Tab
text "s3cret"
shot login-dialog
keys Return
logged_in() { grep -q '^/api/authenticate ' "$scratch/service.log" 2>/dev/null; }
published() { grep -q '^/api/articles ' "$scratch/service.log" 2>/dev/null; }
wait_until "$e2e_patience" logged_in || fail "Return in the login dialog sent no login"
grep '^/api/authenticate ' "$scratch/service.log" | grep -q '"name":"alice","password":"s3cret"' \
    || fail "the login did not carry the typed name and password: $(cat "$scratch/service.log")"
wait_until "$e2e_patience" published \
    || fail "after the login nothing was published: $(cat "$scratch/service.log")"
shot published

cleanup
echo "dialogs_keys: typed values reached the matrix, the vertex and the service"
exit 0
