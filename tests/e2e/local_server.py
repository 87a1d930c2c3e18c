"""Serves an HTTP handler of a flow's helper on a free port of 127.0.0.1 until a folder is gone."""
import http.server
import os
import threading
import time


def serve_until_gone(handler, port_file, watched):
    """Listens with `handler`, writes the port to `port_file` once it listens (whole or not at all), and ends the
    process once the folder `watched` is gone (the flow's run folder, removed when the flow ends)."""

    def watch():
        while os.path.isdir(watched):
            time.sleep(0.2)
        os._exit(0)

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    with open(port_file + ".new", "w", encoding="utf-8") as out:
        out.write(str(server.server_address[1]))
    os.replace(port_file + ".new", port_file)
    threading.Thread(target=watch, daemon=True).start()
    server.serve_forever()
