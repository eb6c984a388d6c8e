# Forwards every request to the server after a delay: a server that takes its time to answer.
# Usage: slow_proxy.py PORT TARGET_URL DELAY_SECONDS
import sys, time, urllib.request, urllib.error
from http.server import ThreadingHTTPServer, BaseHTTPRequestHandler
target = sys.argv[2]; delay = float(sys.argv[3])
class H(BaseHTTPRequestHandler):
    def go(self):
        n = int(self.headers.get('Content-Length') or 0)
        body = self.rfile.read(n) if n else None
        hdr = {k: v for k, v in self.headers.items() if k.lower() not in ('host', 'content-length', 'connection')}
        req = urllib.request.Request(target + self.path, data=body, headers=hdr, method=self.command)
        time.sleep(delay)
        try:
            r = urllib.request.urlopen(req); code = r.status; data = r.read()
        except urllib.error.HTTPError as e:
            code = e.code; data = e.read()
        self.send_response(code); self.send_header('Content-Type', 'application/json')
        self.send_header('Content-Length', str(len(data))); self.end_headers(); self.wfile.write(data)
    do_GET = do_POST = do_PUT = do_DELETE = go
    def log_message(self, *a): pass
ThreadingHTTPServer(('127.0.0.1', int(sys.argv[1])), H).serve_forever()
