#!/usr/bin/env python3
"""im-burst-stored.py STORE PREFIX [--first]: how many distinct texts "PREFIX N" the pupil's message store holds
(0 before the store exists); with --first, waits until it holds one, polling without pause, then prints that
count, so that a kill can follow the store's first commit of a burst while the burst is still under way."""
import os
import sqlite3
import sys


def count(store, prefix):
    if not os.path.exists(store):
        return 0
    try:
        db = sqlite3.connect("file:%s?mode=ro" % store, uri=True, timeout=1)
        try:
            return db.execute("SELECT COUNT(DISTINCT text) FROM messages WHERE text LIKE ?",
                              (prefix + " %",)).fetchone()[0]
        finally:
            db.close()
    except sqlite3.Error:
        return 0


def main():
    store, prefix = sys.argv[1], sys.argv[2]
    stored = count(store, prefix)
    while "--first" in sys.argv[3:] and stored == 0:
        stored = count(store, prefix)
    print(stored)


if __name__ == "__main__":
    main()
