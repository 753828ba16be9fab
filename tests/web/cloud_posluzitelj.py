#!/usr/bin/python3
# The cloud upload endpoint for the tests (standard library only):
#   cloud_posluzitelj.py <port> <cert> <key> <folder>
# POST /api/upload takes a multipart form with the text field "oib" and the
# file part "datoteka", and needs "Authorization: Bearer $BRIVO_CLOUD_TOKEN".
# A good upload is saved as <folder>/<file name>, its OIB beside it as
# <file name>.oib, and answered 201. /api/preusmjeri answers 302, /api/s500 500.
import email.parser
import email.policy
import http.server
import json
import os
import ssl
import sys

TOKEN = os.environ["BRIVO_CLOUD_TOKEN"]
MAPA = sys.argv[4]


class Rukovatelj(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def _odgovori(self, status, tijelo, zaglavlja=()):
        podaci = json.dumps(tijelo, ensure_ascii=False).encode()
        self.send_response(status)
        for k, v in zaglavlja:
            self.send_header(k, v)
        self.send_header("Content-Type", "application/json; charset=utf-8")
        self.send_header("Content-Length", str(len(podaci)))
        self.end_headers()
        self.wfile.write(podaci)

    def do_POST(self):
        duljina = int(self.headers.get("Content-Length", "0"))
        tijelo = self.rfile.read(duljina)
        if self.path == "/api/preusmjeri":
            return self._odgovori(302, {"greska": "premjesteno"}, [("Location", "/api/upload")])
        if self.path == "/api/s500":
            return self._odgovori(500, {"greska": "interna"})
        if self.path != "/api/upload":
            return self._odgovori(404, {"greska": "nema"})
        if self.headers.get("Authorization") != "Bearer " + TOKEN:
            return self._odgovori(401, {"greska": "token"})
        zaglavlje = "Content-Type: " + self.headers.get("Content-Type", "") + "\r\n\r\n"
        poruka = email.parser.BytesParser(policy=email.policy.HTTP).parsebytes(zaglavlje.encode() + tijelo)
        if not poruka.is_multipart():
            return self._odgovori(400, {"greska": "nije multipart"})
        polja = {}
        datoteka = None
        for dio in poruka.iter_parts():
            ime = dio.get_param("name", header="content-disposition")
            if ime == "oib" and dio.get_filename() is None:
                polja["oib"] = dio.get_content().strip() if dio.get_content_type().startswith("text") \
                    else dio.get_payload(decode=True).decode()
            elif ime == "datoteka" and dio.get_filename():
                datoteka = (os.path.basename(dio.get_filename()), dio.get_payload(decode=True))
        if "oib" not in polja or datoteka is None:
            return self._odgovori(400, {"greska": "nedostaje polje"})
        with open(os.path.join(MAPA, datoteka[0]), "wb") as f:
            f.write(datoteka[1])
        with open(os.path.join(MAPA, datoteka[0] + ".oib"), "w", encoding="utf-8") as f:
            f.write(polja["oib"])
        self._odgovori(201, {"primljeno": datoteka[0]})


def main():
    posluzitelj = http.server.ThreadingHTTPServer(("127.0.0.1", int(sys.argv[1])), Rukovatelj)
    kontekst = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    kontekst.load_cert_chain(sys.argv[2], sys.argv[3])
    posluzitelj.socket = kontekst.wrap_socket(posluzitelj.socket, server_side=True)
    posluzitelj.serve_forever()


if __name__ == "__main__":
    main()
