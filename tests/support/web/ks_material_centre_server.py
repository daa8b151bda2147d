"""A loopback material-centre server for the client's tests.

Routes (the client's own):
  POST /materialcenter/kestrel/user/login          {"code":1,"data":{"token":"tok-N"}}
  GET  /materialcenter/kestrel/material/list*      one page of --elements materials
  GET  /materialcenter/material/download?uuid=U    the address /files/U.zip
  GET  /files/<name>                               --file-size bytes of the test pattern
  GET  /covers/<name>                              --cover-size bytes of the test pattern
The pattern byte at offset i is i % 251.

Faults, "--fault ROUTE=MODE" with ROUTE one of login, list, download, files,
covers and MODE one of:
  404, 500        that status, no body
  delayMS         waits MS milliseconds, then answers as usual
  trickle         sends the body in --trickle-steps pieces --trickle-interval-ms apart
  silence         accepts the request and never answers
  truncated       announces the whole body, sends half of it and closes
  badjson         200 with a body that is not JSON
  envelope2       the second envelope form ("success", fields at the top level)
--require-token makes list and download answer code -2 until a request
carries the token of the latest login. --bad-id adds a material whose id
climbs out of the cache folder.

--materials DIR serves a catalogue of real materials instead: the list is
DIR/materials.json (an array of elements; a "cover" member names a file of
DIR/covers and becomes the element's coverUrl), /files/<name> and
/covers/<name> are read from DIR/files and DIR/covers (404 when absent).
--paged answers each list request with the page that pageNum and pageSize
ask for; --total N reports N as the total instead of the number of elements.

Every request is logged to --log as JSON lines: an "start" entry (monotonic
time, method, path, raw query, "token" header, content type) and an "end"
entry once the answer is sent. The port is written to --port-file.
"""
import argparse
import http.server
import json
import os
import socket
import socketserver
import ssl
import threading
import time
import urllib.parse

LIST_PREFIX = "/materialcenter/kestrel/material/list"


PATTERN_BLOCK = bytes(i % 251 for i in range(251)) * 4096


def pattern(size):
    return (PATTERN_BLOCK * (size // len(PATTERN_BLOCK) + 1))[:size]


def stream_pattern(out, size):
    # Large bodies go out block by block, as a real server sends a file.
    sent = 0
    while sent < size:
        piece = PATTERN_BLOCK[:min(len(PATTERN_BLOCK), size - sent)]
        out.write(piece)
        sent += len(piece)


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def setup(self):
        super().setup()
        self.connection.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)

    def log_message(self, *args):
        pass

    def log_entry(self, event):
        parts = urllib.parse.urlsplit(self.path)
        entry = {"t": time.monotonic(), "event": event, "method": self.command,
                 "path": parts.path, "query": parts.query,
                 "token": self.headers.get("token"),
                 "contentType": self.headers.get("Content-Type", "")}
        with self.server.lock:
            with open(self.server.log_path, "a") as log:
                log.write(json.dumps(entry) + "\n")

    def route(self):
        path = urllib.parse.urlsplit(self.path).path
        if path == "/materialcenter/kestrel/user/login":
            return "login"
        if path.startswith(LIST_PREFIX):
            return "list"
        if path == "/materialcenter/material/download":
            return "download"
        if path.startswith("/files/"):
            return "files"
        if path.startswith("/covers/"):
            return "covers"
        return None

    def base(self):
        scheme = "https" if self.server.tls else "http"
        return "%s://127.0.0.1:%d/" % (scheme, self.server.server_address[1])

    def send_body(self, status, body, content_type="application/json"):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def send_json(self, document):
        self.send_body(200, json.dumps(document).encode())

    def wait_for_client_to_leave(self):
        self.connection.settimeout(120)
        try:
            while self.rfile.read(1):
                pass
        except OSError:
            pass

    def trickle(self, body):
        self.send_response(200)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        steps = self.server.trickle_steps
        piece = max(1, len(body) // steps)
        for offset in range(0, len(body), piece):
            self.wfile.write(body[offset:offset + piece])
            self.wfile.flush()
            time.sleep(self.server.trickle_interval)

    def envelope(self, data, flat_fields=None):
        if self.server.faults.get(self.route()) == "envelope2":
            document = {"success": True, "responseMsg": "ok"}
            document.update(flat_fields if flat_fields is not None else {"data": data})
            return document
        return {"code": 1, "enMsg": "ok", "data": data}

    def token_rejected(self):
        if not self.server.require_token:
            return False
        with self.server.lock:
            valid = self.server.token
        if valid and self.headers.get("token") == valid:
            return False
        self.send_json({"code": -2, "enMsg": "token expired"})
        return True

    def answer(self):
        route = self.route()
        if route is None:
            self.send_body(404, b"")
            return
        fault = self.server.faults.get(route, "")
        if fault.startswith("delay"):
            time.sleep(int(fault[5:]) / 1000.0)
        elif fault in ("404", "500"):
            self.send_body(int(fault), b"")
            return
        elif fault == "silence":
            self.wait_for_client_to_leave()
            return
        elif fault == "badjson":
            self.send_body(200, b"{\"code\": 1, \"data\": ")
            return
        getattr(self, "answer_" + route)()

    def answer_login(self):
        length = int(self.headers.get("Content-Length", "0"))
        if length:
            self.rfile.read(length)
        with self.server.lock:
            self.server.logins += 1
            token = "tok-%d" % self.server.logins
            self.server.token = token
        self.send_json(self.envelope({"token": token}, {"token": token}))

    def catalogue(self):
        with open(os.path.join(self.server.materials, "materials.json")) as listing:
            items = json.load(listing)
        elements = []
        for item in items:
            element = dict(item)
            if "cover" in element:
                element["coverUrl"] = self.base() + "covers/" + element.pop("cover")
            elements.append(element)
        return elements

    def answer_list(self):
        if self.token_rejected():
            return
        elements = self.catalogue() if self.server.materials else self.pattern_elements()
        total = len(elements) if self.server.total is None else self.server.total
        if self.server.paged:
            query = urllib.parse.parse_qs(urllib.parse.urlsplit(self.path).query)
            number = int(query.get("pageNum", ["1"])[0])
            size = int(query.get("pageSize", ["1"])[0])
            elements = elements[(number - 1) * size:number * size]
        page = {"total": total, "elements": elements}
        self.send_json(self.envelope(page, page))

    def pattern_elements(self):
        elements = []
        for i in range(self.server.elements):
            elements.append({"id": "M%d" % i, "displayName": "Material %d" % i,
                             "coverUrl": self.base() + "covers/c%d.png" % i, "type": 1,
                             "packageSize": self.server.file_size})
        if self.server.bad_id:
            elements.append({"id": "../../evil", "coverUrl": self.base() + "covers/evil.png"})
        return elements

    def answer_download(self):
        if self.token_rejected():
            return
        query = urllib.parse.parse_qs(urllib.parse.urlsplit(self.path).query)
        uuid = query.get("uuid", [""])[0]
        url = self.base() + "files/" + urllib.parse.quote(uuid) + ".zip"
        self.send_json(self.envelope(url, {"data": url}))

    def answer_bytes(self, size):
        fault = self.server.faults.get(self.route(), "")
        if fault == "":
            self.send_response(200)
            self.send_header("Content-Type", "application/octet-stream")
            self.send_header("Content-Length", str(size))
            self.end_headers()
            stream_pattern(self.wfile, size)
            return
        body = pattern(size)
        if fault == "trickle":
            self.trickle(body)
        elif fault == "truncated":
            self.send_response(200)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body[:len(body) // 2])
            self.wfile.flush()
            self.close_connection = True
        else:
            self.send_body(200, body, "application/octet-stream")

    def answer_served_file(self, folder):
        name = urllib.parse.unquote(urllib.parse.urlsplit(self.path).path.split("/")[-1])
        path = os.path.join(self.server.materials, folder, os.path.basename(name))
        if os.path.isfile(path):
            with open(path, "rb") as served:
                self.send_body(200, served.read(), "application/octet-stream")
        else:
            self.send_body(404, b"")

    def answer_files(self):
        if self.server.materials:
            self.answer_served_file("files")
        else:
            self.answer_bytes(self.server.file_size)

    def answer_covers(self):
        if self.server.materials:
            self.answer_served_file("covers")
        else:
            self.answer_bytes(self.server.cover_size)

    def handle_request(self):
        self.log_entry("start")
        try:
            self.answer()
        except (BrokenPipeError, ConnectionResetError):
            self.close_connection = True
        self.log_entry("end")

    do_GET = handle_request
    do_POST = handle_request


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True
    request_queue_size = 128


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--log", required=True)
    parser.add_argument("--port-file", required=True)
    parser.add_argument("--fault", action="append", default=[])
    parser.add_argument("--elements", type=int, default=2)
    parser.add_argument("--file-size", type=int, default=4096)
    parser.add_argument("--cover-size", type=int, default=2048)
    parser.add_argument("--trickle-steps", type=int, default=10)
    parser.add_argument("--trickle-interval-ms", type=int, default=300)
    parser.add_argument("--require-token", action="store_true")
    parser.add_argument("--bad-id", action="store_true")
    parser.add_argument("--materials")
    parser.add_argument("--paged", action="store_true")
    parser.add_argument("--total", type=int)
    parser.add_argument("--cert")
    parser.add_argument("--key")
    args = parser.parse_args()
    server = Server(("127.0.0.1", 0), Handler)
    server.log_path = args.log
    server.lock = threading.Lock()
    server.faults = dict(fault.split("=", 1) for fault in args.fault)
    server.elements = args.elements
    server.file_size = args.file_size
    server.cover_size = args.cover_size
    server.trickle_steps = args.trickle_steps
    server.trickle_interval = args.trickle_interval_ms / 1000.0
    server.require_token = args.require_token
    server.bad_id = args.bad_id
    server.materials = args.materials
    server.paged = args.paged
    server.total = args.total
    server.logins = 0
    server.token = None
    server.tls = bool(args.cert)
    if args.cert:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(args.cert, args.key)
        server.socket = context.wrap_socket(server.socket, server_side=True)
    with open(args.port_file + ".part", "w") as port_file:
        port_file.write(str(server.server_address[1]))
    os.rename(args.port_file + ".part", args.port_file)
    server.serve_forever()


if __name__ == "__main__":
    main()
