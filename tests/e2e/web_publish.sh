#!/usr/bin/env bash
# End-to-end web publishing: on a private Xvfb display the editor publishes
# a document with a plot (pictures to upload) through File > Export >
# KXWeb to a local publishing server on a port the server picks itself. While
# the server holds an upload, the window shows the publication's progress with
# a Cancel button; Cancel ends it (the article never reaches the server). The
# server then answers at once, and a second publication ends in a message that
# holds the published page's address.
# Usage: bash web_publish.sh <path-to-tarvolin> <scratch-dir>
set -uo pipefail
exe="$1"
scratch="$2/web_publish"
here="$(cd "$(dirname "$0")" && pwd)"
rm -rf "$scratch"
mkdir -p "$scratch"
log="$scratch/web_publish.log"
doc="$scratch/notes.tvdc"

e2e_name=web_publish
source "$here/lib/x11.bash"

require_tools Xvfb xdotool xclip import convert python3
cp "$here/../data/features_plot2d.tvdc" "$doc" || fail "the plot fixture is missing"

# The publishing server: logs each request's path as it arrives, and holds
# every upload (without answering) while the file "hold" exists, so that a
# publication stays in progress; it logs each answer it has written (or
# failed to write to a client that went).
touch "$scratch/hold"
server_pid=""
stop_server() { [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null; }
trap stop_server EXIT
python3 - "$scratch" >"$scratch/server.log" 2>&1 <<'PY' &
import http.server, json, os, sys, time
folder = sys.argv[1]

class Service(http.server.BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def do_POST(self):
        self.rfile.read(int(self.headers.get('Content-Length', 0)))
        with open(os.path.join(folder, 'requests'), 'a') as log:
            log.write(self.path + '\n')
        if self.path == '/api/authenticate':
            body = json.dumps({'success': True, 'token': 'T0K'}).encode()
        elif self.path in ('/api/equations', '/api/images'):
            while os.path.exists(os.path.join(folder, 'hold')):
                time.sleep(0.1)
            body = b'id%d' % (time.monotonic_ns() % 1000000)
        else:
            body = b'{}'
        try:
            self.send_response(200)
            self.send_header('Content-Length', str(len(body)))
            self.end_headers()
            self.wfile.write(body)
        finally:
            with open(os.path.join(folder, 'answers'), 'a') as log:
                log.write(self.path + '\n')

server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), Service)
server.daemon_threads = True
with open(os.path.join(folder, 'port.tmp'), 'w') as port:
    port.write(str(server.server_address[1]))
os.rename(os.path.join(folder, 'port.tmp'), os.path.join(folder, 'port'))
server.serve_forever()
PY
server_pid=$!
wait_until "$e2e_patience" test -s "$scratch/port" \
    || fail "the publishing server did not start: $(cat "$scratch/server.log")"
server="http://127.0.0.1:$(cat "$scratch/port")"
requests() { grep -c "^$1\$" "$scratch/requests" 2>/dev/null || true; }
answers() { grep -c "^$1\$" "$scratch/answers" 2>/dev/null || true; }

start_xvfb "$scratch/xvfb.log"
private_settings "$scratch/"

keys() { xdotool key --delay 60 "$@"; nap 0.3; }
focus() {
    xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
    nap 0.5
}
# A window of the editor titled so is shown.
showing() { xdotool search --all --onlyvisible --pid "$app_pid" --name "^$1\$" >/dev/null 2>&1; }
# File > Export > KXWeb: Export is counted from the menu's end, as Save above
# it is enabled only once the document changed; KXWeb by its letter. The
# options dialog that must follow names what was reached.
publish() {
    focus
    keys alt+f Up Up Up Up Up Right k
    wait_for_dialog "Web Document Options" "File > Export > KXWeb"
    keys ctrl+a
    xdotool type --delay 20 "$server"
    keys Return
}

"$exe" "$doc" >"$log" 2>&1 &
app_pid=$!
wait_for_window "$log"
wait_for_title "notes.tvdc"

publish
# No login is known yet: any name will do for this server.
wait_for_dialog "Dialog|.*[Ll]og ?[Ii]n.*" "the login asked for by the first publication"
keys Return
wait_for_box "Publishing" "the progress of the publication"
wait_until "$e2e_patience" eval 'test "$(requests /api/images)" -ge 1' \
    || fail "no upload reached the server"
import -window root "$scratch/progress.png" || fail "screenshot failed"
# The Cancel button is the dialog's one control.
xdotool windowactivate --sync "$box" 2>/dev/null
keys space
wait_until "$e2e_patience" eval '! showing Publishing' || {
    import -window root "$scratch/not-cancelled.png" 2>/dev/null
    fail "Cancel did not end the publication"
}
import -window root "$scratch/cancelled.png" || fail "screenshot failed"
held="$(requests /api/images)"
rm -f "$scratch/hold"
# The held uploads are answered now, to a client that went: none of them
# leads to an article.
wait_until "$e2e_patience" eval 'test "$(answers /api/images)" -ge "$held"' \
    || fail "the server did not let the held uploads go"
[ "$(requests /api/articles)" -eq 0 ] || fail "the cancelled publication sent its article"

publish
wait_for_box "Tarvolin" "the message of the published page"
import -window root "$scratch/published.png" || fail "screenshot failed"
[ "$(requests /api/articles)" -eq 1 ] || fail "the article did not reach the server once"
expect_box_text "*$server/notes*" "the message must hold the page's address $server/notes" 22
keys Return
cleanup
echo "web_publish: progress shown and cancelled without an article, then published at $server/notes;" \
    "screenshots $scratch/progress.png $scratch/cancelled.png $scratch/published.png"
exit 0
