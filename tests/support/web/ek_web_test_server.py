"""A loopback HTTP(S) server for the web media tests.

Serves the files under --root at /<mode>/<name>, where the mode picks how
it answers:
  ok            honours "Range" with 206 and "Content-Range"
  ignore-range  always answers 200 with the whole file
  404, 500      that status, no body
  empty         200 with an empty body
  truncated     206 with "Content-Range" of the asked range, half the body
  wrong-range   206 whose "Content-Range" claims one block later than sent
                (for closed ranges "bytes=N-M" only)
  stall         sends the headers, then nothing until the client leaves
  silent        sends nothing at all until the client leaves
  redirect      302 to /ok/<name>
Every request is logged to --log as one JSON line (monotonic time, method,
path, Range). The chosen port is written to --port-file once listening.
"""
import argparse
import http.server
import json
import os
import re
import socket
import socketserver
import ssl
import threading
import time

BLOCK = 1 << 20


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def setup(self):
        super().setup()
        # Headers and body go out in separate writes: without this, small
        # answers wait for the client's delayed acknowledgement.
        self.connection.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)

    def log_message(self, *args):
        pass

    def log_request_line(self):
        entry = {"t": time.monotonic(), "method": self.command, "path": self.path,
                 "range": self.headers.get("Range", "")}
        with self.server.log_lock:
            with open(self.server.log_path, "a") as log:
                log.write(json.dumps(entry) + "\n")

    def send_body(self, status, body, headers=()):
        self.send_response(status)
        for name, value in headers:
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        try:
            self.wfile.write(body)
        except (BrokenPipeError, ConnectionResetError):
            pass

    def stream_file(self, path, first, length, status=200, headers=()):
        # Sent as read, as real servers do: a client that wants only the
        # headers of a large range is not kept waiting for the whole body.
        self.send_response(status)
        for name, value in headers:
            self.send_header(name, value)
        self.send_header("Content-Length", str(length))
        self.end_headers()
        try:
            with open(path, "rb") as source:
                source.seek(first)
                while length > 0:
                    chunk = source.read(min(BLOCK, length))
                    if not chunk:
                        break
                    self.wfile.write(chunk)
                    length -= len(chunk)
        except (BrokenPipeError, ConnectionResetError):
            pass

    def wait_for_client_to_leave(self):
        # Holds the connection without a byte until the client closes it.
        try:
            while self.rfile.read(1):
                pass
        except (ConnectionResetError, OSError):
            pass

    def do_GET(self):
        self.log_request_line()
        match = re.match(r"^/([a-z0-9-]+)/(.+)$", self.path.split("?")[0])
        if not match:
            self.send_body(404, b"")
            return
        mode, name = match.groups()
        path = os.path.join(self.server.root, name)
        if mode in ("404", "500"):
            self.send_body(int(mode), b"")
            return
        if mode == "redirect":
            self.send_body(302, b"", [("Location", "/ok/" + name)])
            return
        if not os.path.isfile(path):
            self.send_body(404, b"")
            return
        size = os.path.getsize(path)
        if mode == "empty":
            self.send_body(200, b"")
            return
        if mode == "silent":
            self.wait_for_client_to_leave()
            return
        if mode == "stall":
            self.send_response(200)
            self.send_header("Content-Length", str(size))
            self.end_headers()
            self.wfile.flush()
            self.wait_for_client_to_leave()
            return
        requested = re.match(r"bytes=(\d+)-(\d*)", self.headers.get("Range", ""))
        if mode == "ignore-range" or not requested:
            self.stream_file(path, 0, size)
            return
        first = int(requested.group(1))
        last = int(requested.group(2)) if requested.group(2) else size - 1
        last = min(last, size - 1)
        length = last - first + 1
        claimed = (first, last)
        if mode == "truncated":
            length //= 2
        elif mode == "wrong-range" and requested.group(2):
            claimed = (first + BLOCK, last + BLOCK)
        self.stream_file(path, first, length, 206,
                         [("Content-Range", "bytes %d-%d/%d" % (claimed[0], claimed[1], size))])


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--log", required=True)
    parser.add_argument("--port-file", required=True)
    parser.add_argument("--cert")
    parser.add_argument("--key")
    args = parser.parse_args()
    server = Server(("127.0.0.1", 0), Handler)
    server.root = args.root
    server.log_path = args.log
    server.log_lock = threading.Lock()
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
