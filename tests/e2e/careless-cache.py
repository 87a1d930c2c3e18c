#!/usr/bin/env python3
"""careless-cache.py UPSTREAM PORT_FILE LOG WATCHED CUT_PATH CUT_AFTER SERVED NEW

A cache in front of UPSTREAM (a base address) that passes GETs on with their "Range" but drops their
"If-Range", as a careless cache does: a resume naming an old version gets a range of whatever the upstream
serves now. The first answer for CUT_PATH announces its whole length, sends CUT_AFTER bytes of the body, has
the upstream's file SERVED replaced by the file NEW (another size, so another ETag), then ends the connection,
as a network that breaks mid-download. Listens on a free port of 127.0.0.1, written to PORT_FILE once it
listens; each answer is logged to LOG as "PATH range=R if-range=I -> STATUS content-range=C". Ends by itself
once the folder WATCHED is gone."""
import http.client
import http.server
import os
import shutil
import sys
import threading
import urllib.parse

from local_server import serve_until_gone

upstream, port_file, log_file, watched, cut_path, cut_after, served, new = sys.argv[1:9]
cut_after = int(cut_after)
target = urllib.parse.urlsplit(upstream)
lock = threading.Lock()
state = {"cut": False}
passed_on = ("content-type", "content-length", "content-range", "etag", "last-modified", "accept-ranges")


def log(line):
    with lock, open(log_file, "a", encoding="utf-8") as out:
        out.write(line + "\n")


class Cache(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        headers = {"Range": self.headers["Range"]} if self.headers["Range"] else {}
        connection = http.client.HTTPConnection(target.hostname, target.port, timeout=30)
        connection.request("GET", self.path, headers=headers)
        answer = connection.getresponse()
        body = answer.read()
        connection.close()
        with lock:
            cut = self.path == cut_path and not state["cut"]
            state["cut"] = state["cut"] or cut
        log("%s range=%s if-range=%s -> %d content-range=%s%s" % (
            self.path, self.headers["Range"] or "", self.headers["If-Range"] or "", answer.status,
            answer.getheader("Content-Range", ""), " cut" if cut else ""))
        self.send_response(answer.status)
        for name, value in answer.getheaders():
            if name.lower() in passed_on:
                self.send_header(name, value)
        self.end_headers()
        if not cut:
            self.wfile.write(body)
            return
        self.wfile.write(body[:cut_after])
        self.wfile.flush()
        shutil.copyfile(new, served + ".new")
        os.replace(served + ".new", served)
        self.close_connection = True

    def log_message(self, *args):
        pass


serve_until_gone(Cache, port_file, watched)
