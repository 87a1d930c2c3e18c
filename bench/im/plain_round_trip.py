"""The round trip of a plain XMPP client (slixmpp) on the same prosody as bench_im, for comparison: two
clients sign in, A sends TEXTS texts one at a time and B answers each at once with the same text; prints one
JSON line with the median round trip A sees ("medianRoundTripMs") and how many texts were lost.

Reads its settings as one JSON object on standard input (so that no password shows in the process list):
{"host", "port", "domain", "caFile", "texts", "label", "a": {"user", "password"}, "b": {"user", "password"}}.
"""
import asyncio
import json
import sys
import time

import slixmpp

PATIENCE_SECONDS = 20


class Client(slixmpp.ClientXMPP):
    """One signed-in client; `answering` makes it send every "ping" text straight back."""

    def __init__(self, settings, who, answering):
        account = settings[who]
        super().__init__("%s@%s/plain" % (account["user"], settings["domain"]), account["password"])
        self.ca_certs = settings["caFile"]
        self.answering = answering
        self.ready = asyncio.get_event_loop().create_future()
        self.waiting = None  # (text, future) of the text A waits for
        self.add_event_handler("session_start", self.started)
        self.add_event_handler("message", self.received)
        self.add_event_handler("failed_auth", lambda _: self.fail("could not sign in"))
        self.add_event_handler("connection_failed", lambda _: self.fail("could not connect"))

    def fail(self, why):
        if not self.ready.done():
            self.ready.set_exception(RuntimeError(why))

    async def started(self, _):
        self.send_presence()
        if not self.ready.done():
            self.ready.set_result(True)

    def received(self, message):
        if message["type"] not in ("chat", "normal"):
            return
        body = message["body"]
        if self.answering and body.startswith("ping "):
            message.reply(body).send()
        elif self.waiting is not None and body == self.waiting[0] and not self.waiting[1].done():
            self.waiting[1].set_result(time.perf_counter())


async def round_trips(settings):
    a, b = Client(settings, "a", False), Client(settings, "b", True)
    for client in (a, b):
        client.connect((settings["host"], settings["port"]))
    await asyncio.wait_for(asyncio.gather(a.ready, b.ready), PATIENCE_SECONDS)
    to = "%s@%s" % (settings["b"]["user"], settings["domain"])
    trips, lost = [], 0
    for i in range(settings["texts"]):
        text = "ping %s %d" % (settings.get("label", ""), i)
        a.waiting = (text, asyncio.get_event_loop().create_future())
        start = time.perf_counter()
        a.send_message(mto=to, mbody=text, mtype="chat")
        try:
            arrived = await asyncio.wait_for(a.waiting[1], PATIENCE_SECONDS)
            trips.append((arrived - start) * 1000)
        except asyncio.TimeoutError:
            lost += 1
    for client in (a, b):
        client.disconnect()
    return trips, lost


def main():
    settings = json.load(sys.stdin)
    trips, lost = asyncio.get_event_loop().run_until_complete(round_trips(settings))
    median = sorted(trips)[len(trips) // 2] if trips else 0.0  # as bench_im takes its median
    print(json.dumps({"texts": settings["texts"], "lost": lost, "medianRoundTripMs": median}), flush=True)
    return 0 if lost == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
