#!/usr/bin/env python3
"""Shows exported HTML pages in headless Chromium, one browser for them all,
driven over its DevTools pipe, and reports what a reader would see.

Usage: browse_pages.py <screenshot-folder> <page.html>...

For each page one JSON line: the page, the files the browser could not load,
the images that did not decode, the width the page needs beyond the window
(anything past the right edge is clipped), the size of the text and the
number of math elements (italic runs and pictures) that have a size on the
screen, and the screenshot written as <screenshot-folder>/<n>.png.
Exit status 0 when every page was shown; the caller judges the results.
"""
import base64
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

WIDTH, HEIGHT = 1000, 800
PAGE_TIMEOUT = 120.0

PROBE = r"""
(() => {
  const root = document.documentElement;
  const images = Array.from(document.images).map(i => ({src: i.getAttribute('src'),
      ok: i.complete && i.naturalWidth > 0}));
  let beyond = 0;
  for (const e of document.body.querySelectorAll('*')) {
    const r = e.getBoundingClientRect();
    if (r.width > 0 && r.right - root.clientWidth > beyond) beyond = r.right - root.clientWidth;
  }
  const shown = Array.from(document.querySelectorAll('i, img')).filter(e => {
    const r = e.getBoundingClientRect(); return r.width > 0 && r.height > 0; }).length;
  return JSON.stringify({scrollWidth: root.scrollWidth, clientWidth: root.clientWidth,
      height: root.scrollHeight, images: images, beyond: Math.ceil(beyond),
      text: document.body.innerText.trim().length, math: shown,
      styled: getComputedStyle(document.querySelector('.container') || document.body).maxWidth});
})()
"""


class Browser:
    def __init__(self, profile):
        exe = shutil.which('chromium') or shutil.which('chromium-browser')
        if not exe:
            raise SystemExit('chromium is not installed (scripts/deps.sh installs it)')
        to_browser_r, self.to_browser = os.pipe()
        self.from_browser, from_browser_w = os.pipe()

        # The browser reads commands from descriptor 3 and answers on 4.
        def wire():
            high_r, high_w = os.dup(to_browser_r), os.dup(from_browser_w)
            os.dup2(high_r, 3)
            os.dup2(high_w, 4)
            os.set_inheritable(3, True)
            os.set_inheritable(4, True)

        self.process = subprocess.Popen(
            [exe, '--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
             '--disable-background-networking', '--disable-component-update', '--disable-sync',
             '--remote-debugging-pipe', '--user-data-dir=' + profile,
             '--window-size=%d,%d' % (WIDTH, HEIGHT), 'about:blank'],
            close_fds=False, preexec_fn=wire,
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(to_browser_r)
        os.close(from_browser_w)
        os.set_inheritable(self.to_browser, False)
        os.set_inheritable(self.from_browser, False)
        self.pending = b''
        self.events = []
        self.next_id = 0

    def send(self, method, params=None, session=None):
        self.next_id += 1
        message = {'id': self.next_id, 'method': method, 'params': params or {}}
        if session:
            message['sessionId'] = session
        os.write(self.to_browser, json.dumps(message).encode() + b'\0')
        return self.next_id

    def receive(self, deadline):
        while b'\0' not in self.pending:
            if time.time() > deadline:
                raise TimeoutError('the browser did not answer')
            chunk = os.read(self.from_browser, 1 << 20)
            if not chunk:
                raise RuntimeError('the browser ended')
            self.pending += chunk
        raw, self.pending = self.pending.split(b'\0', 1)
        return json.loads(raw)

    def call(self, method, params=None, session=None, timeout=PAGE_TIMEOUT):
        wanted = self.send(method, params, session)
        deadline = time.time() + timeout
        while True:
            message = self.receive(deadline)
            if message.get('id') == wanted:
                if 'error' in message:
                    raise RuntimeError('%s: %s' % (method, message['error']))
                return message.get('result', {})
            self.events.append(message)

    def wait_event(self, method, session, timeout=PAGE_TIMEOUT):
        deadline = time.time() + timeout
        while True:
            for i, event in enumerate(self.events):
                if event.get('method') == method and event.get('sessionId') == session:
                    del self.events[i]
                    return event
            self.events.append(self.receive(deadline))

    def close(self):
        try:
            self.send('Browser.close')
            self.process.wait(timeout=30)
        except Exception:
            self.process.kill()
            self.process.wait()


def main():
    shots, pages = sys.argv[1], sys.argv[2:]
    os.makedirs(shots, exist_ok=True)
    profile = tempfile.mkdtemp(prefix='browse-pages-')
    browser = Browser(profile)
    try:
        target = browser.call('Target.createTarget', {'url': 'about:blank'})['targetId']
        session = browser.call('Target.attachToTarget', {'targetId': target, 'flatten': True})['sessionId']
        for method in ('Page.enable', 'Network.enable', 'Runtime.enable'):
            browser.call(method, session=session)
        browser.call('Emulation.setDeviceMetricsOverride',
                     {'width': WIDTH, 'height': HEIGHT, 'deviceScaleFactor': 1, 'mobile': False}, session)
        for n, page in enumerate(pages):
            browser.events = [e for e in browser.events if e.get('sessionId') != session]
            url = 'file://' + os.path.abspath(page)
            browser.call('Page.navigate', {'url': url}, session)
            browser.wait_event('Page.loadEventFired', session)
            requests, failed = {}, []
            for event in browser.events:
                params = event.get('params', {})
                if event.get('method') == 'Network.requestWillBeSent':
                    requests[params['requestId']] = params['request']['url']
                elif event.get('method') == 'Network.loadingFailed':
                    failed.append(requests.get(params['requestId'], '?') + ' ' + params.get('errorText', ''))
            probe = browser.call('Runtime.evaluate', {'expression': PROBE, 'returnByValue': True}, session)
            result = json.loads(probe['result']['value'])
            height = max(1, min(int(result['height']), 8000))
            shot = browser.call('Page.captureScreenshot',
                                {'format': 'png', 'captureBeyondViewport': True,
                                 'clip': {'x': 0, 'y': 0, 'width': WIDTH, 'height': height, 'scale': 1}},
                                session)
            path = os.path.join(shots, '%d.png' % n)
            with open(path, 'wb') as f:
                f.write(base64.b64decode(shot['data']))
            result.update({'page': page, 'failed': failed, 'screenshot': path})
            print(json.dumps(result), flush=True)
    finally:
        browser.close()
        shutil.rmtree(profile, ignore_errors=True)


if __name__ == '__main__':
    main()
