#!/usr/bin/env python3
"""Preprocesses every translation unit of a build folder's compile_commands.json and prints how
many lines the compiler reads: in all, on average, and for the heaviest units. Header weight is
what a build spends most of its time on, so this shows what a change to the includes saves.
  scripts/preprocessed-lines.py [BUILD FOLDER (build)] [JOBS (3)] [HEAVIEST SHOWN (15)]
The build must have run once first: some units include generated headers."""
import concurrent.futures
import json
import os
import shlex
import subprocess
import sys


def preprocess_command(entry):
    """The entry's compile command, changed to write the preprocessed unit to stdout."""
    words = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
    result, skip = [], False
    for word in words:
        if skip:
            skip = False
        elif word == "-o":
            skip = True
        elif word not in ("-c",) and not word.startswith(("-MD", "-MF", "-MT", "-MQ")):
            result.append(word)
    return result + ["-E", "-P"]


def line_count(entry):
    """(lines, file) of one unit; lines is None when it did not preprocess."""
    run = subprocess.run(preprocess_command(entry), cwd=entry["directory"], capture_output=True)
    if run.returncode != 0:
        return None, entry["file"]
    return run.stdout.count(b"\n"), entry["file"]


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    jobs = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    shown = int(sys.argv[3]) if len(sys.argv) > 3 else 15
    with open(os.path.join(build, "compile_commands.json")) as file:
        entries = json.load(file)
    with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        counts = list(pool.map(line_count, entries))
    failed = [name for lines, name in counts if lines is None]
    done = sorted(((lines, name) for lines, name in counts if lines is not None), reverse=True)
    total = sum(lines for lines, _ in done)
    print(f"units: {len(done)} preprocessed, {len(failed)} failed")
    print(f"lines: {total} in all, {total // max(len(done), 1)} per unit on average")
    for lines, name in done[:shown]:
        print(f"{lines:>9}  {os.path.relpath(name)}")
    for name in failed:
        print(f"failed: {name}", file=sys.stderr)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
