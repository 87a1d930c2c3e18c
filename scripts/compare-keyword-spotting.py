#!/usr/bin/env python3
"""How far an independent recogniser with a rejection of its own gets on the word round's cases.

Debian's pocketsphinx, with its US English model trained on many real speakers, has no filler
in its grammars, but its keyword mode accepts a word only when the word's likelihood beats the
rest of its search by a threshold. This runs it on the word-round cases of a cases file
(`scripts/development-cases.sh WORK` writes one): for each four-option grammar the four words
are its keywords, all with the same threshold, and the recording is searched at 16 kHz.

For every group of words (real-words, real-words-tight, real-words-noise60) and threshold it
prints, as percentages:
- picked: the spoken word detected and no other option;
- heard: the spoken word among the detections;
- refused: none of four other words detected.

    scripts/compare-keyword-spotting.py CASES.tsv [--thresholds 1e-20,1e-10,1e-5,1] [--threads 2]

Needs pocketsphinx, pocketsphinx-en-us and sox. Nothing of the application uses it.
"""
import argparse
import collections
import concurrent.futures
import pathlib
import re
import subprocess
import sys
import tempfile

MODEL = pathlib.Path("/usr/share/pocketsphinx/model/en-us")
HYPOTHESIS = re.compile(r"^(.*?)\s*\((\S+) -?\d+\)\s*$")


def read_cases(path):
    cases = []
    for line in pathlib.Path(path).read_text().splitlines():
        group, kind, wav, options, expected = (line.split("\t") + [""] * 5)[:5]
        if group.startswith("real-words") and kind in ("accept", "refuse"):
            cases.append({"group": group, "kind": kind, "wav": wav, "options": options,
                          "expected": expected.strip()})
    return cases


def wide_copies(cases, folder):
    """Each recording once, at the 16 kHz the model expects; its name in the control lists."""
    names = {}
    for c in cases:
        if c["wav"] in names:
            continue
        name = "r%d" % len(names)
        subprocess.run(["sox", "-R", c["wav"], "-r", "16000", "-c", "1", "-b", "16",
                        str(folder / (name + ".wav"))], check=True, stderr=subprocess.DEVNULL)
        names[c["wav"]] = name
    return names


def spot(folder, options, names, threshold):
    """The detections of every recording in `names`, searched for the four options."""
    (folder / "keywords").write_text("".join("%s /%s/\n" % (o.strip(), threshold) for o in options.split("|")))
    (folder / "list").write_text("".join(n + "\n" for n in names))
    with open(folder / "log", "w") as log:
        subprocess.run(["pocketsphinx_batch", "-adcin", "yes", "-cepdir", str(folder.parent / "wide"),
                        "-cepext", ".wav", "-ctl", str(folder / "list"), "-kws", str(folder / "keywords"),
                        "-hmm", str(MODEL / "en-us"), "-dict", str(MODEL / "cmudict-en-us.dict"),
                        "-hyp", str(folder / "hyp")], stdout=log, stderr=log, check=False)
    found = {}
    hyp = folder / "hyp"
    for line in hyp.read_text().splitlines() if hyp.exists() else []:
        m = HYPOTHESIS.match(line)
        if m:
            found[m.group(2)] = m.group(1).split()
    return found


def rates(cases, names, work, threshold):
    by_grammar = collections.defaultdict(list)
    for c in cases:
        by_grammar[c["options"]].append(c)
    tally = collections.defaultdict(lambda: [0, 0])
    for g, (options, members) in enumerate(sorted(by_grammar.items())):
        folder = work / ("t%s-g%d" % (threshold, g))
        folder.mkdir()
        found = spot(folder, options, sorted({names[c["wav"]] for c in members}), threshold)
        for c in members:
            words = found.get(names[c["wav"]], [])
            if c["kind"] == "refuse":
                count(tally, c["group"] + " refused", not words)
            else:
                count(tally, c["group"] + " picked", set(words) == {c["expected"]})
                count(tally, c["group"] + " heard", c["expected"] in words)
    return {k: 100.0 * v[0] / v[1] for k, v in tally.items()}


def count(tally, key, ok):
    tally[key][0] += 1 if ok else 0
    tally[key][1] += 1


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("cases")
    parser.add_argument("--thresholds", default="1e-20,1e-10,1e-5,1")
    parser.add_argument("--threads", type=int, default=2)
    args = parser.parse_args()
    cases = read_cases(args.cases)
    if not cases:
        sys.exit("no word-round cases in " + args.cases)
    with tempfile.TemporaryDirectory(prefix="keyword-spotting-") as tmp:
        work = pathlib.Path(tmp)
        (work / "wide").mkdir()
        names = wide_copies(cases, work / "wide")
        thresholds = args.thresholds.split(",")
        with concurrent.futures.ThreadPoolExecutor(args.threads) as pool:
            results = list(pool.map(lambda t: rates(cases, names, work, t), thresholds))
    columns = sorted(results[0])
    print("threshold  " + "  ".join(columns))
    for threshold, row in zip(thresholds, results):
        print("%-9s  " % threshold + "  ".join("%*.1f" % (len(k), row[k]) for k in columns))


if __name__ == "__main__":
    main()
