#!/usr/bin/env python3
"""slow-link.py UPSTREAM PORT_FILE LOG WATCHED PID_FILE SLOW_PATH BYTES_PER_SECOND

A slow network link in front of UPSTREAM (a base address) for the device whose process id is in PID_FILE. The
first POST to SLOW_PATH crosses it at BYTES_PER_SECOND, 256 bytes at a time, each step logged to LOG as
"upload 1: N of M bytes"; when the device's process is gone before the whole body has crossed, the link goes
with it: "upload 1: cut at N of M bytes" is logged and nothing reaches UPSTREAM, as a half body never reaches a
server from a device that died. Later posts and every other request pass at once ("upload K: whole, M bytes"),
and UPSTREAM's answer comes back. Listens on a free port of 127.0.0.1, written to PORT_FILE once it listens.
Ends by itself once the folder WATCHED is gone."""
import http.client
import http.server
import sys
import threading
import time
import urllib.parse

from local_server import serve_until_gone

upstream, port_file, log_file, watched, pid_file, slow_path, rate = sys.argv[1:8]
rate = int(rate)
step = 256
target = urllib.parse.urlsplit(upstream)
lock = threading.Lock()
state = {"uploads": 0}
passed_on = ("content-type", "content-length")


def log(line):
    with lock, open(log_file, "a", encoding="utf-8") as out:
        out.write(line + "\n")


def device_alive():
    try:
        with open(pid_file, encoding="utf-8") as pid_text:
            pid = int(pid_text.read().strip())
        with open("/proc/%d/stat" % pid, encoding="utf-8") as stat:
            return stat.read().rsplit(")", 1)[1].split()[0] != "Z"
    except (OSError, ValueError, IndexError):
        return False


class Link(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        self.pass_on("GET", None)

    def do_POST(self):
        length = int(self.headers["Content-Length"] or 0)
        slow = False
        if urllib.parse.urlsplit(self.path).path == slow_path:
            with lock:
                state["uploads"] += 1
                number = state["uploads"]
            slow = number == 1
        body = b""
        while len(body) < length:
            if slow and not device_alive():
                log("upload %d: cut at %d of %d bytes" % (number, len(body), length))
                self.close_connection = True
                return
            chunk = self.rfile.read(min(step if slow else length, length - len(body)))
            if not chunk:
                log("upload %d: cut at %d of %d bytes" % (number, len(body), length))
                return
            body += chunk
            if slow:
                log("upload %d: %d of %d bytes" % (number, len(body), length))
                time.sleep(len(chunk) / rate)
        if urllib.parse.urlsplit(self.path).path == slow_path:
            log("upload %d: whole, %d bytes" % (number, length))
        self.pass_on("POST", body)

    def pass_on(self, method, body):
        headers = {name: self.headers[name] for name in ("Content-Type", "Content-Length") if self.headers[name]}
        connection = http.client.HTTPConnection(target.hostname, target.port, timeout=60)
        connection.request(method, self.path, body, headers)
        answer = connection.getresponse()
        data = answer.read()
        connection.close()
        self.send_response(answer.status)
        for name, value in answer.getheaders():
            if name.lower() in passed_on:
                self.send_header(name, value)
        self.end_headers()
        self.wfile.write(data)

    def log_message(self, *args):
        pass


serve_until_gone(Link, port_file, watched)
