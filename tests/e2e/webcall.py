#!/usr/bin/env python3
"""webcall.py BASE ACTION [PARA...]: sends one webcall to the school server at BASE as any client can (the
single-quoted JSON envelope in Base64, unsigned) and prints the reply's body; exits 1 when none came."""
import base64
import sys
import urllib.parse
import urllib.request


def main():
    if len(sys.argv) < 3:
        sys.exit("usage: webcall.py BASE ACTION [PARA...]")
    base, action, paras = sys.argv[1], sys.argv[2], sys.argv[3:]
    envelope = "{'action':'%s','paras':[%s]}" % (action, ",".join("'%s'" % p for p in paras))
    message = urllib.parse.quote(base64.b64encode(envelope.encode()).decode(), safe="")
    try:
        with urllib.request.urlopen(base + "/webinterface/webcall.action?msg=" + message, timeout=5) as reply:
            print(reply.read().decode())
    except OSError:
        sys.exit(1)


main()
