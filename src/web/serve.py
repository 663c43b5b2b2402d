#!/usr/bin/env python3
"""Serves a folder on localhost as a static host does: the site's MIME types
(application/wasm, the manifest's), gzip (of JSON too) for clients that accept it, and
revalidation on every load. Usage: serve.py FOLDER [PORT]"""
import functools
import gzip
import http.server
import os
import sys

TYPES = {'.wasm': 'application/wasm', '.webmanifest': 'application/manifest+json', '.js': 'text/javascript',
         '.svg': 'image/svg+xml', '.ics': 'text/calendar'}
COMPRESSED = ('text/', 'application/wasm', 'application/manifest+json', 'application/json', 'image/svg+xml')


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, **TYPES}

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, 'index.html')
        if not os.path.isfile(path):
            self.send_error(404)
            return None
        with open(path, 'rb') as f:
            body = f.read()
        kind = self.guess_type(path)
        self.send_response(200)
        self.send_header('Content-Type', kind)
        self.send_header('Cache-Control', 'no-cache')
        if kind.startswith(COMPRESSED) and 'gzip' in self.headers.get('Accept-Encoding', ''):
            body = gzip.compress(body, 9)
            self.send_header('Content-Encoding', 'gzip')
        self.send_header('Content-Length', str(len(body)))
        self.end_headers()
        return _Body(body)

    def copyfile(self, source, outputfile):
        outputfile.write(source.body)

    def log_message(self, *args):
        pass


class _Body:
    def __init__(self, body):
        self.body = body

    def close(self):
        pass


def main():
    folder = sys.argv[1]
    port = int(sys.argv[2]) if len(sys.argv) > 2 else 8023
    server = http.server.ThreadingHTTPServer(('127.0.0.1', port), functools.partial(Handler, directory=folder))
    print(f'Serving {folder} at http://localhost:{server.server_port}/', flush=True)
    server.serve_forever()


if __name__ == '__main__':
    main()
