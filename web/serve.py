#!/usr/bin/env python3
"""Serves the web page's folder on this machine (127.0.0.1) as a real web server would:
- the types browsers need (the wasm as application/wasm, so that it compiles while it downloads;
  the manifest as application/manifest+json);
- a file's .br or .gz copy beside it (written by the build) with its Content-Encoding, when the
  browser takes that encoding;
- the game's files, named by their content (shoucheng.<hash>.wasm), kept by browsers for a year;
  the page, its service worker, manifest and icons asked for again each time (a new build is seen at
  the next start)."""
import argparse
import email.utils
import functools
import http.server
import os
import re
import socket
import sys
import threading
import urllib.parse

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".webmanifest": "application/manifest+json; charset=utf-8",
    ".png": "image/png",
    ".svg": "image/svg+xml",
}
HASHED = re.compile(r"\.[0-9a-f]{12}\.[a-z]+$")
LONG_LIVED = "public, max-age=31536000, immutable"
REVALIDATED = "no-cache"
# Preferred first.
ENCODINGS = [("br", ".br"), ("gzip", ".gz")]


def accepted_encodings(header):
    """The content codings an Accept-Encoding header takes (q=0 refuses one)."""
    taken = set()
    for part in (header or "").split(","):
        name, _, params = part.strip().partition(";")
        q = params.strip()
        if q.startswith("q=") and q[2:].strip() in ("0", "0.0", "0.00", "0.000"):
            continue
        taken.add(name.strip().lower())
    return taken


class PageHandler(http.server.SimpleHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def send_head(self):
        path = urllib.parse.unquote(urllib.parse.urlsplit(self.path).path)
        if path.endswith("/"):
            path += "index.html"
        # The folder's own files only: no way out of it, nothing hidden, no listing.
        parts = [p for p in path.split("/") if p]
        if any(p.startswith(".") or "\0" in p or "\\" in p for p in parts):
            self.send_error(404)
            return None
        plain = os.path.join(self.directory, *parts)
        if not os.path.isfile(plain):
            self.send_error(404)
            return None
        ext = os.path.splitext(plain)[1]
        served, encoding = plain, None
        taken = accepted_encodings(self.headers.get("Accept-Encoding"))
        for name, suffix in ENCODINGS:
            if name in taken and os.path.isfile(plain + suffix):
                served, encoding = plain + suffix, name
                break
        stat = os.stat(served)
        modified = email.utils.formatdate(stat.st_mtime, usegmt=True)
        tag = f'"{stat.st_mtime_ns:x}-{stat.st_size:x}{"-" + encoding if encoding else ""}"'
        if self.headers.get("If-None-Match") == tag:
            self.send_response(304)
            self.send_page_headers(ext, tag, modified, encoding, plain)
            self.send_header("Content-Length", "0")
            self.end_headers()
            return None
        f = open(served, "rb")
        self.send_response(200)
        self.send_page_headers(ext, tag, modified, encoding, plain)
        self.send_header("Content-Length", str(stat.st_size))
        self.end_headers()
        return f

    def send_page_headers(self, ext, tag, modified, encoding, plain):
        self.send_header("Content-Type", TYPES.get(ext, "application/octet-stream"))
        self.send_header("Cache-Control", LONG_LIVED if HASHED.search(plain) else REVALIDATED)
        self.send_header("ETag", tag)
        self.send_header("Last-Modified", modified)
        if os.path.isfile(plain + ".gz") or os.path.isfile(plain + ".br"):
            self.send_header("Vary", "Accept-Encoding")
        if encoding:
            self.send_header("Content-Encoding", encoding)

    def copyfile(self, source, outputfile):
        super().copyfile(source, outputfile)
        counter = getattr(self.server, "sent", None)
        if counter is not None:
            counter.add(source.tell())

    def log_message(self, format, *args):
        if not getattr(self.server, "quiet", False):
            super().log_message(format, *args)

    def setup(self):
        super().setup()
        self.server.opened(self.connection)

    def finish(self):
        super().finish()
        self.server.closed(self.connection)


class PageServer(http.server.ThreadingHTTPServer):
    """Serves each connection on a thread of its own; stop() ends them all, the browser's kept-alive
    connections too, as a server going away would."""
    daemon_threads = True

    def __init__(self, address, handler, quiet):
        super().__init__(address, handler)
        self.quiet = quiet
        self.sent = ByteCount()
        self._lock = threading.Lock()
        self._connections = set()

    def opened(self, connection):
        with self._lock:
            self._connections.add(connection)

    def closed(self, connection):
        with self._lock:
            self._connections.discard(connection)

    def stop(self):
        self.shutdown()
        self.server_close()
        with self._lock:
            for connection in self._connections:
                try:
                    connection.shutdown(socket.SHUT_RDWR)
                except OSError:
                    pass


class ByteCount:
    """The bytes of the bodies sent, for a test to read (a request at a time adds to it)."""

    def __init__(self):
        self._lock = threading.Lock()
        self.total = 0

    def add(self, count):
        with self._lock:
            self.total += count

    def take(self):
        with self._lock:
            total, self.total = self.total, 0
            return total


def make_server(folder, port=0, quiet=False):
    """A server of `folder` on 127.0.0.1 (`port` 0 takes a free one); serve_forever() runs it and
    stop() ends it. Its `sent` counts the bytes of the files' bodies it has sent."""
    if not os.path.isfile(os.path.join(folder, "index.html")):
        raise FileNotFoundError(f"{folder} has no index.html: build the page with `make web` first")
    handler = functools.partial(PageHandler, directory=folder)
    return PageServer(("127.0.0.1", port), handler, quiet)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("folder", help="the page's folder (build-web/site)")
    parser.add_argument("--port", type=int, default=8040, help="0 takes a free port")
    args = parser.parse_args()
    try:
        server = make_server(args.folder, args.port)
    except (FileNotFoundError, OSError) as error:
        sys.exit(f"web-serve: {error}")
    print(f"web-serve: the game is at http://127.0.0.1:{server.server_address[1]}/ (Ctrl+C stops)",
          flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
