#!/usr/bin/env python3
"""Serves the browser build's folder of static files (scripts/web --serve).

Usage: web-serve.py FOLDER HOST PORT

As a real server would:
  - every file with its right type (WebAssembly must come as
    application/wasm for the browser to compile it);
  - compressed for a browser that takes it (not the PNG pictures, which are
    compressed already): with brotli where the folder holds FILE.br beside
    FILE (scripts/web makes them where brotli does better than gzip),
    otherwise with gzip, each file compressed once and kept;
  - files whose names carry their content's hash (NAME.HASH16.EXT) marked
    as never changing, so a browser keeps them for a year without asking;
    every other file (the page, its small scripts, the package's list, the
    service worker) asked for again each time: the browser revalidates it
    (Last-Modified, answered 304 when unchanged).
With LANEHOP_SERVE_LOG=FILE it writes one line a request into FILE
("GET /path 200"), for a test to count the fetches.
"""
import email.utils
import functools
import gzip
import http.server
import os
import re
import sys
import threading

TYPES = {
    ".wasm": "application/wasm",
    ".js": "text/javascript",
    ".html": "text/html",
    ".webmanifest": "application/manifest+json",
    ".png": "image/png",
    ".pack": "application/octet-stream",
}
COMPRESSED_ALREADY = {".png"}
HASHED = re.compile(r"\.[0-9a-f]{16}\.[a-z]+$")
IMMUTABLE = "public, max-age=31536000, immutable"
REVALIDATE = "no-cache"


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, **TYPES}
    compressed = {}  # (path, mtime) -> gzip bytes
    lock = threading.Lock()

    def gzipped(self, path, stat):
        key = (path, stat.st_mtime_ns, stat.st_size)
        with self.lock:
            if key not in self.compressed:
                with open(path, "rb") as f:
                    self.compressed[key] = gzip.compress(f.read(), compresslevel=9, mtime=0)
            return self.compressed[key]

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            index = os.path.join(path, "index.html")
            if not self.path.split("?", 1)[0].endswith("/") or not os.path.isfile(index):
                return super().send_head()
            path = index
        if not os.path.isfile(path):
            return super().send_head()  # the 404
        stat = os.stat(path)
        extension = os.path.splitext(path)[1]
        immutable = bool(HASHED.search(os.path.basename(path)))
        modified = email.utils.formatdate(stat.st_mtime, usegmt=True)
        since = self.headers.get("If-Modified-Since")
        if since and not immutable:
            try:
                if int(stat.st_mtime) <= email.utils.parsedate_to_datetime(since).timestamp():
                    self.send_response(304)
                    self.send_header("Cache-Control", REVALIDATE)
                    self.end_headers()
                    return None
            except (TypeError, ValueError, OverflowError):
                pass
        takes = accepted_encodings(self.headers.get("Accept-Encoding", ""))
        encoding = None
        if extension not in COMPRESSED_ALREADY:
            brotli = path + ".br"
            # (not one older than FILE: the brotli tool keeps FILE's time, to the second)
            if "br" in takes and os.path.isfile(brotli) and int(os.stat(brotli).st_mtime) >= int(stat.st_mtime):
                encoding = "br"
                with open(brotli, "rb") as f:
                    body = f.read()
            elif "gzip" in takes:
                encoding = "gzip"
                body = self.gzipped(path, stat)
        if encoding is None:
            with open(path, "rb") as f:
                body = f.read()
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Last-Modified", modified)
        self.send_header("Cache-Control", IMMUTABLE if immutable else REVALIDATE)
        if extension not in COMPRESSED_ALREADY:
            self.send_header("Vary", "Accept-Encoding")
            if encoding:
                self.send_header("Content-Encoding", encoding)
        self.end_headers()
        return BodyFile(body)

    def log_request(self, code="-", size="-"):
        log = os.environ.get("LANEHOP_SERVE_LOG")
        if log:  # otherwise one line a request would drown the terminal
            with self.lock, open(log, "a") as f:
                f.write(f"{self.command} {self.path} {getattr(code, 'value', code)}\n")

    def log_message(self, format, *args):
        pass


def accepted_encodings(header):
    """The codings an Accept-Encoding header takes ("gzip;q=0" refuses one)."""
    taken = set()
    for item in header.split(","):
        name, _, params = item.strip().partition(";")
        q = 1.0
        for param in params.split(";"):
            key, _, value = param.strip().partition("=")
            if key.strip().lower() == "q":
                try:
                    q = float(value)
                except ValueError:
                    q = 0.0
        if name and q > 0:
            taken.add(name.strip().lower())
    return taken


class BodyFile:
    """What send_head hands to do_GET to copy out."""

    def __init__(self, body):
        self.body = body

    def read(self, *args):
        body, self.body = self.body, b""
        return body

    def close(self):
        pass


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__.strip().splitlines()[2])
    folder, host, port = sys.argv[1], sys.argv[2], int(sys.argv[3])
    handler = functools.partial(Handler, directory=folder)
    with http.server.ThreadingHTTPServer((host, port), handler) as server:
        print(f"Lanehop on http://{host}:{port}/ (Ctrl-C stops)", flush=True)
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass


if __name__ == "__main__":
    main()
