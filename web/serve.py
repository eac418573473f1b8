#!/usr/bin/env python3
"""Serves the web page's folder on this machine (127.0.0.1) with the types browsers need: the wasm
as application/wasm, so that it compiles while it downloads."""
import argparse
import functools
import http.server
import os
import sys

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".png": "image/png",
}


class PageHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, **TYPES}

    def end_headers(self):
        # A new build is seen at the next reload.
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, format, *args):
        if not getattr(self.server, "quiet", False):
            super().log_message(format, *args)


def make_server(folder, port=0, quiet=False):
    """A server of `folder` on 127.0.0.1 (`port` 0 takes a free one); serve_forever() runs it."""
    if not os.path.isfile(os.path.join(folder, "index.html")):
        raise FileNotFoundError(f"{folder} has no index.html: build the page with `make web` first")
    handler = functools.partial(PageHandler, directory=folder)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
    server.quiet = quiet
    return server


def main():
    parser = argparse.ArgumentParser(description=__doc__)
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
