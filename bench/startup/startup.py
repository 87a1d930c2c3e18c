"""Runs the application RUNS times on a fresh home and RUNS times on a copy of the auto-login home, reads the
start-up trace of --frame-log and prints the median of each figure: startup.py PARLORA RUNS WORK_FOLDER."""
import os
import queue
import shutil
import statistics
import subprocess
import sys
import threading
import time

SPLASH = "SplashViewController"
HOME = "MainViewController"
RUN_SECONDS = 20  # long enough for a greeting that plays on a machine with sound
GOALS = {"cold start, first launch": 300, "cold start, returning pupil": 300, "hand-over to the home screen": 100}


def forward(stream, arrived):
    """Passes the stream's lines on, then None at its end."""
    for line in stream:
        arrived.put(line)
    arrived.put(None)


def trace(parlora, home, wanted):
    """Starts the application on `home` and returns (start time, trace lines) once `wanted(lines)` holds."""
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    command = [parlora, "--home", home, "--headless", "--after", str(RUN_SECONDS + 5), "--frame-log"]
    started = time.monotonic_ns() / 1e6
    child = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, env=env, text=True)
    lines = []
    arrived = queue.Queue()
    threading.Thread(target=forward, args=(child.stderr, arrived), daemon=True).start()
    try:
        deadline = time.monotonic() + RUN_SECONDS
        while not wanted(lines):
            try:
                line = arrived.get(timeout=max(0, deadline - time.monotonic()))
            except queue.Empty:
                raise RuntimeError("no complete start-up trace:\n" + "".join(l + "\n" for l in lines))
            if line is None:
                raise RuntimeError("the application ended early:\n" + "".join(l + "\n" for l in lines))
            lines.append(line.rstrip("\n"))
    finally:
        child.terminate()
        child.wait()
    return started, [l.split(" ", 2) for l in lines if l.startswith(("frame ", "turn "))]


def first(events, kind, screen=None):
    for what, ms, name in events:
        if what == kind and (screen is None or name == screen):
            return float(ms), name
    return None


def first_frame(started, events):
    ms, name = first(events, "frame")
    if name != SPLASH:
        raise RuntimeError("the first frame shows " + name + ", not the splash")
    return ms - started


def has(kind, screen=None):
    return lambda lines: first([l.split(" ", 2) for l in lines if l.startswith(("frame ", "turn "))], kind, screen)


def main():
    parlora, runs, work = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    figures = {name: [] for name in GOALS}
    for run in range(runs):
        fresh = os.path.join(work, "fresh-%d" % run)
        os.makedirs(fresh)
        started, events = trace(parlora, fresh, has("frame"))
        figures["cold start, first launch"].append(first_frame(started, events))

        returning = os.path.join(work, "returning-%d" % run)
        shutil.copytree(os.path.join(work, "prepared"), returning)
        started, events = trace(parlora, returning, has("frame", HOME))
        figures["cold start, returning pupil"].append(first_frame(started, events))
        turn = first(events, "turn", HOME)
        frame = first(events, "frame", HOME)
        figures["hand-over to the home screen"].append(frame[0] - turn[0])

    for name, values in figures.items():
        median = statistics.median(values)
        verdict = "ok" if median < GOALS[name] else "OVER GOAL"
        spread = "min %.1f, max %.1f" % (min(values), max(values))
        print("%-30s median %7.1f ms of %d runs (%s; goal < %d ms) %s"
              % (name, median, len(values), spread, GOALS[name], verdict))


if __name__ == "__main__":
    main()
