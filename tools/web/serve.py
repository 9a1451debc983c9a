#!/usr/bin/env python3
"""Serves the built page (default build-web/web) for play on this machine: http://127.0.0.1:8000/.
Gives .wasm its MIME type (browsers compile it while it downloads) and sends the files gzip-compressed
when the browser accepts it, as a real web server would."""
import argparse
import functools
import gzip
import http.server
import os
import sys

COMPRESSED = (".wasm", ".js", ".html", ".json", ".css")


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, ".wasm": "application/wasm",
                      ".js": "text/javascript"}
    cache = {}

    def end_headers(self):
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
        if not path.endswith(COMPRESSED) or "gzip" not in self.headers.get("Accept-Encoding", "") \
                or not os.path.isfile(path):
            return super().send_head()
        stamp = os.stat(path).st_mtime_ns
        cached = self.cache.get(path)
        if not cached or cached[0] != stamp:
            with open(path, "rb") as source:
                cached = (stamp, gzip.compress(source.read(), 6))
            self.cache[path] = cached
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Content-Encoding", "gzip")
        self.send_header("Content-Length", str(len(cached[1])))
        self.end_headers()
        import io
        return io.BytesIO(cached[1])

    def log_message(self, format, *args):
        if not self.server.quiet:
            super().log_message(format, *args)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("folder", nargs="?", default="build-web/web")
    parser.add_argument("--port", type=int, default=8000)
    parser.add_argument("--bind", default="127.0.0.1")
    parser.add_argument("--quiet", action="store_true")
    args = parser.parse_args()
    if not os.path.isfile(os.path.join(args.folder, "index.html")):
        print(f"serve.py: no index.html in {args.folder}; build it first with bash tools/web/build.sh",
              file=sys.stderr)
        return 2
    handler = functools.partial(Handler, directory=args.folder)
    server = http.server.ThreadingHTTPServer((args.bind, args.port), handler)
    server.quiet = args.quiet
    print(f"Chainshot on http://{args.bind}:{server.server_address[1]}/ (Ctrl+C to stop)", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
