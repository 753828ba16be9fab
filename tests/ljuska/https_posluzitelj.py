#!/usr/bin/python3
"""A small HTTPS server for the update-check tests.

Usage: https_posluzitelj.py CERT KEY FOLDER
Binds 127.0.0.1 on a free port and prints that port on the first line.
GET /<name> serves FOLDER/<name>; a few paths behave specially:
  /preusmjeri?na=<url>  answers 302 with Location <url>
  /spavaj               sends nothing for 10 s
  /veliko               a 2 MiB body
  /ua                   a newer-version manifest only for User-Agent "Brivo-App-Updater"
"""
import http.server
import os
import ssl
import sys
import time
import urllib.parse

CERT, KEY, MAPA = sys.argv[1], sys.argv[2], sys.argv[3]


class Rukovatelj(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def _posalji(self, status, tijelo, zaglavlja=()):
        self.send_response(status)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(tijelo)))
        for k, v in zaglavlja:
            self.send_header(k, v)
        self.end_headers()
        self.wfile.write(tijelo)

    def do_GET(self):
        dio = urllib.parse.urlsplit(self.path)
        put = dio.path
        if put == "/preusmjeri":
            na = urllib.parse.parse_qs(dio.query)["na"][0]
            self._posalji(302, b"", [("Location", na)])
        elif put == "/spavaj":
            time.sleep(10)
            self._posalji(200, b"{}")
        elif put == "/veliko":
            self._posalji(200, b'{"latest_version": "9.9.9", "x": "' + b"a" * (2 * 1024 * 1024) + b'"}')
        elif put == "/ua":
            if self.headers.get("User-Agent") == "Brivo-App-Updater":
                self._posalji(200, b'{"latest_version": "9.9.9"}')
            else:
                self._posalji(403, b"{}")
        else:
            ime = os.path.join(MAPA, os.path.basename(put))
            if os.path.isfile(ime):
                with open(ime, "rb") as f:
                    self._posalji(200, f.read())
            else:
                self._posalji(404, b"{}")


posluzitelj = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Rukovatelj)
posluzitelj.daemon_threads = True
kontekst = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
kontekst.load_cert_chain(CERT, KEY)
posluzitelj.socket = kontekst.wrap_socket(posluzitelj.socket, server_side=True)
print(posluzitelj.server_address[1], flush=True)
posluzitelj.serve_forever()
