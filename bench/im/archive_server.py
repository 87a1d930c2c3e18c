#!/usr/bin/python3
"""What the IM server's archive costs the server, measured from outside: a prosody started by
scripts/im-server.sh in a temporary folder on free loopback ports, driven by plain XMPP clients (Debian's
python3-slixmpp), its CPU time read from /proc (every thread's schedstat, in nanoseconds).

    bench/im/archive_server.py [--sizes 10000,20000,30000] [--script PATH] [--ping-during 20000]

A sender fills one pupil's archive with texts (the pupil online, so that nothing waits offline), and at each
size of --sizes the tool measures, for that pupil:
  - catch-up: a new connection fetches the whole archive in pages of 250 from its start, each page asked after
    the last one's place; the server's CPU time over the pages, and per 1000 texts fetched;
  - newest: the same after a place 1000 texts before the end (what a device that was away for 1000 texts asks);
  - sign-in, nothing new: a new connection signs in (TLS, SASL, roster, presence) and asks for what came after
    the archive's last text; the server's CPU time from the connection to the answer;
  - at the size named by --ping-during, another pupil pings the server every 50 ms, from a process of its own,
    while the catch-up runs: the median, the 95th percentile and the longest answer.
Prints one JSON line per size. --script names another im-server.sh (an older one, to compare); the ports
it claims are kept in the run's own folder.
"""
import argparse
import asyncio
import glob
import logging
import json
import os
import secrets
import shutil
import subprocess
import sys
import tempfile
import time
import xml.etree.ElementTree as ET

import slixmpp
from slixmpp.xmlstream.handler import Callback
from slixmpp.xmlstream.matcher import MatchXPath

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
MAM = "urn:xmpp:mam:2"
RSM = "http://jabber.org/protocol/rsm"
PAGE = 250
PATIENCE = 600


class Client(slixmpp.ClientXMPP):
    """A signed-in client that counts the archived texts it receives and the live texts."""

    def __init__(self, server, user, password, resource="bench"):
        super().__init__("%s@%s/%s" % (user, server["domain"], resource), password)
        self.ca_certs = server["caFile"]
        self.settings = server
        self.ready = asyncio.get_event_loop().create_future()
        self.archived = 0
        self.live = 0
        self.last_live = None
        self.add_event_handler("session_start", self.started)
        self.add_event_handler("failed_auth", lambda _: self.fail("could not sign in"))
        self.add_event_handler("connection_failed", lambda _: self.fail("could not connect"))
        self.register_handler(Callback("archived", MatchXPath("{jabber:client}message/{%s}result" % MAM), self.on_archived))
        self.add_event_handler("message", self.on_message)

    async def close(self):
        try:
            await asyncio.wait_for(self.disconnect(), 5)
        except (asyncio.TimeoutError, ConnectionError):
            pass

    def fail(self, why):
        if not self.ready.done():
            self.ready.set_exception(RuntimeError(why))

    async def started(self, _):
        await self.get_roster()
        self.send_presence()
        if not self.ready.done():
            self.ready.set_result(True)

    def on_archived(self, _):
        self.archived += 1

    def on_message(self, message):
        if message["type"] in ("chat", "normal") and message["body"]:
            self.live += 1
            self.last_live = message["body"]

    async def sign_in(self):
        self.connect((self.settings["host"], self.settings["port"]))
        await asyncio.wait_for(self.ready, 60)
        return self

    async def page(self, after, most=PAGE):
        """One archive page of at most MOST texts after the place AFTER (from the start when None): (last place,
        complete)."""
        iq = self.make_iq_set()
        query = ET.SubElement(iq.xml, "{%s}query" % MAM, {"queryid": secrets.token_hex(4)})
        rsm = ET.SubElement(query, "{%s}set" % RSM)
        ET.SubElement(rsm, "{%s}max" % RSM).text = str(most)
        if after:
            ET.SubElement(rsm, "{%s}after" % RSM).text = after
        answer = await iq.send(timeout=PATIENCE)
        fin = answer.xml.find("{%s}fin" % MAM)
        last = fin.find("{%s}set/{%s}last" % (RSM, RSM)) if fin is not None else None
        complete = fin is not None and fin.get("complete") in ("true", "1")
        return (last.text if last is not None else None), complete

    async def catch_up(self, after=None):
        """Every page after AFTER up to the end: the archive's last place (AFTER when nothing came)."""
        while True:
            last, complete = await self.page(after)
            after = last or after
            if complete or last is None:
                return after


def server_cpu_ns(pid):
    total = 0
    for stat in glob.glob("/proc/%d/task/*/schedstat" % pid):
        try:
            with open(stat) as f:
                total += int(f.read().split()[0])
        except OSError:
            pass
    return total


class Server:
    def __init__(self, script, folder):
        self.script, self.dir = script, os.path.join(folder, "im")
        self.env = dict(os.environ, IM_PORT_CLAIMS=os.path.join(folder, "ports"))
        printed = subprocess.run([script, "start", self.dir], env=self.env, check=True, capture_output=True, text=True).stdout
        values = dict(line.split(" ", 1) for line in printed.splitlines() if " " in line)
        self.info = {"host": "127.0.0.1", "port": int(values["c2sPort"]), "domain": values["domain"],
                     "caFile": values["caFile"]}
        with open(os.path.join(self.dir, "prosody.pid")) as f:
            self.pid = int(f.read().strip())
        self.config = values["config"]

    def add_accounts(self, accounts):
        commands = "".join('user:create("%s@%s", "%s")\n' % (user, self.info["domain"], password)
                           for user, password in accounts.items())
        answers = subprocess.run(["prosodyctl", "--config", self.config, "shell"], input=commands, text=True,
                                 capture_output=True).stdout
        if answers.count("OK: User created") != len(accounts):
            raise RuntimeError("could not register the accounts: " + answers)

    def cpu_ms(self):
        return server_cpu_ns(self.pid) / 1e6

    def stop(self):
        subprocess.run([self.script, "stop", self.dir], env=self.env, capture_output=True)


async def fill(sender, reader, to, count, start):
    """Sends COUNT texts to TO and waits until the (online) reader has them all."""
    target = reader.live + count
    for i in range(count):
        sender.send_message(mto=to, mbody="text %d" % (start + i), mtype="chat")
        if i % 500 == 499:
            await asyncio.sleep(0)  # lets the reader's side read meanwhile
    deadline = time.monotonic() + PATIENCE
    while reader.live < target and time.monotonic() < deadline:
        await asyncio.sleep(0.05)
    if reader.live < target:
        raise RuntimeError("the reader got %d of %d texts" % (reader.live - target + count, count))


async def measured_catch_up(server, accounts, after=None):
    client = await Client(server.info, "reader", accounts["reader"], "catchup-" + secrets.token_hex(2)).sign_in()
    before, began = server.cpu_ms(), time.monotonic()
    last = await client.catch_up(after)
    spent, wall = server.cpu_ms() - before, time.monotonic() - began
    fetched = client.archived
    await client.close()
    return {"fetched": fetched, "serverCpuMs": round(spent, 1), "wallS": round(wall, 2),
            "serverCpuMsPer1000": round(spent * 1000 / max(fetched, 1), 1)}, last


async def sign_in_nothing_new(server, accounts, last):
    before = server.cpu_ms()
    began = time.monotonic()
    client = await Client(server.info, "reader", accounts["reader"], "signin-" + secrets.token_hex(2)).sign_in()
    await client.catch_up(last)
    result = {"serverCpuMs": round(server.cpu_ms() - before, 1), "wallMs": round((time.monotonic() - began) * 1000, 1),
              "fetched": client.archived}
    await client.close()
    return result


def start_pinger(server, accounts):
    settings = dict(server.info, user="other", password=accounts["other"])
    process = subprocess.Popen([sys.executable, os.path.abspath(__file__), "--pinger"], stdin=subprocess.PIPE,
                               stdout=subprocess.PIPE, text=True)
    process.stdin.write(json.dumps(settings) + "\n")
    process.stdin.flush()
    if process.stdout.readline().strip() != "ready":
        raise RuntimeError("the pinging pupil could not sign in")
    return process


def stop_pinger(process):
    process.stdin.write("stop\n")
    process.stdin.flush()
    trips = json.loads(process.stdout.readline())
    process.wait()
    trips.sort()
    if not trips:
        return {"pings": 0}
    return {"pings": len(trips), "medianMs": round(trips[len(trips) // 2], 1),
            "p95Ms": round(trips[len(trips) * 95 // 100], 1), "maxMs": round(trips[-1], 1)}


async def pinger_main():
    """The other pupil: pings the server every 50 ms until told to stop; prints the round trips (ms)."""
    settings = json.loads(sys.stdin.readline())
    client = Client(settings, settings["user"], settings["password"], "ping")
    client.register_plugin("xep_0199")
    await client.sign_in()
    print("ready", flush=True)
    loop = asyncio.get_event_loop()
    stop = loop.run_in_executor(None, sys.stdin.readline)
    trips = []
    while not stop.done():
        began = time.perf_counter()
        await client.plugin["xep_0199"].send_ping(settings["domain"], timeout=PATIENCE)
        trips.append((time.perf_counter() - began) * 1000)
        await asyncio.sleep(0.05)
    await client.close()
    print(json.dumps(trips), flush=True)


async def bench(args):
    folder = tempfile.mkdtemp(prefix="parlora-archive-bench-")
    server = Server(args.script, folder)
    try:
        accounts = {name: secrets.token_hex(12) for name in ("reader", "sender", "other")}
        server.add_accounts(accounts)
        to = "reader@" + server.info["domain"]
        reader = await Client(server.info, "reader", accounts["reader"], "online").sign_in()
        sender = await Client(server.info, "sender", accounts["sender"]).sign_in()
        archived = 0
        for size in args.sizes:
            await fill(sender, reader, to, size - archived, archived)
            archived = size
            line = {"archived": size}
            pinger = start_pinger(server, accounts) if size == args.ping_during else None
            line["catchUp"], last = await measured_catch_up(server, accounts)
            if pinger:
                line["otherPupilPing"] = stop_pinger(pinger)
            place = await Client(server.info, "reader", accounts["reader"], "place").sign_in()
            # The place 1000 texts before the end (the server may answer with pages shorter than asked for).
            after = None
            while place.archived < size - 1000:
                after, _complete = await place.page(after, min(PAGE, size - 1000 - place.archived))
            await place.close()
            line["newest1000"], _ = await measured_catch_up(server, accounts, after)
            line["signInNothingNew"] = await sign_in_nothing_new(server, accounts, last)
            print(json.dumps(line), flush=True)
        await reader.close()
        await sender.close()
    finally:
        server.stop()
        shutil.rmtree(folder, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--sizes", default="10000,20000,30000")
    parser.add_argument("--script", default=os.path.join(ROOT, "scripts", "im-server.sh"))
    parser.add_argument("--ping-during", type=int, default=20000)
    parser.add_argument("--pinger", action="store_true", help=argparse.SUPPRESS)
    args = parser.parse_args()
    logging.getLogger("asyncio").setLevel(logging.CRITICAL)  # slixmpp's reader tasks left at each disconnect
    loop = asyncio.get_event_loop()
    if args.pinger:
        loop.run_until_complete(pinger_main())
        return 0
    args.sizes = sorted(int(size) for size in args.sizes.split(","))
    if any(size < 1000 for size in args.sizes):
        parser.error("each size is at least 1000")
    loop.run_until_complete(bench(args))
    return 0


if __name__ == "__main__":
    sys.exit(main())
