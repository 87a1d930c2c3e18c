#!/usr/bin/env python3
"""Where the tree is hard to live in: include circles and long files.

Prints the pairs of sources that include each other's headers (a source is a header and its .cpp taken
together; the kit in src/platform and the engines in src/engines are left out, as their pairs are their
own business), then the files in src/ longer than the limit.

    scripts/include-report.py [--limit 800] [--root <checkout>] [--strict]

Exits 0 either way, or with --strict 1 when it found a pair or a long file; the counts are on the last two
lines.
"""
import argparse
import pathlib
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)
LEFT_OUT = ("platform/", "engines/")
ENDINGS = (".h", ".hpp", ".cpp", ".cc", ".c", ".mm")


def sources(src):
    """Maps each source (path below src/ without its ending) to the headers its files include."""
    included = {}
    for path in src.rglob("*"):
        if path.suffix not in ENDINGS or not path.is_file():
            continue
        name = path.relative_to(src).with_suffix("").as_posix()
        text = path.read_text(encoding="utf-8", errors="replace")
        included.setdefault(name, set()).update(INCLUDE.findall(text))
    return included


def header_owner(header, known):
    stem = header.rsplit(".", 1)[0]
    return stem if stem in known else None


def circles(included):
    edges = set()
    for name, headers in included.items():
        if name.startswith(LEFT_OUT):
            continue
        for header in headers:
            owner = header_owner(header, included)
            if owner and owner != name and not owner.startswith(LEFT_OUT):
                edges.add((name, owner))
    return sorted((a, b) for a, b in edges if a < b and (b, a) in edges)


def long_files(src, limit):
    found = []
    for path in sorted(src.rglob("*")):
        if path.suffix in ENDINGS and path.is_file():
            lines = path.read_text(encoding="utf-8", errors="replace").count("\n")
            if lines > limit:
                found.append((lines, path.relative_to(src.parent).as_posix()))
    return sorted(found, reverse=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--limit", type=int, default=800, help="longest file allowed (lines)")
    parser.add_argument("--root", default=pathlib.Path(__file__).resolve().parent.parent, type=pathlib.Path)
    parser.add_argument("--strict", action="store_true", help="exit 1 when a pair or a long file is found")
    args = parser.parse_args()
    src = args.root / "src"
    pairs = circles(sources(src))
    print("include pairs (outside src/platform and src/engines):")
    for a, b in pairs:
        print(f"  {a} <-> {b}")
    longs = long_files(src, args.limit)
    print(f"files over {args.limit} lines:")
    for lines, path in longs:
        print(f"  {lines:5d} {path}")
    print(f"pairs: {len(pairs)}")
    print(f"long files: {len(longs)}")
    return 1 if args.strict and (pairs or longs) else 0


if __name__ == "__main__":
    sys.exit(main())
