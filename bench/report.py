"""Runs the measures of bench/run.sh and prints their table: report.py BUILD_FOLDER RUNS."""
import json
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))


def benchmark(binary, name, runs, fresh_process=False, env=None):
    """CPU milliseconds of one iteration of benchmark `name`, once per run (each in a process of its own when
    `fresh_process`: the first call of a process is what it measures)."""
    def run(repetitions):
        with tempfile.NamedTemporaryFile(suffix=".json") as out:  # the engines write traces on standard output
            command = [binary, "--benchmark_filter=^%s(/.*)?$" % name, "--benchmark_out=" + out.name,
                       "--benchmark_out_format=json", "--benchmark_repetitions=%d" % repetitions]
            subprocess.run(command, check=True, capture_output=True, env=env)
            report = json.load(open(out.name))
        rows = [r for r in report["benchmarks"] if r.get("run_type", "iteration") == "iteration"]
        if not rows or any(r.get("error_occurred") for r in rows):
            raise ValueError("the benchmark reported an error")
        scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}
        return [r["cpu_time"] * scale[r["time_unit"]] for r in rows]
    if fresh_process:
        return [value for _ in range(runs) for value in run(1)]
    return run(runs)


POCKETSPHINX = "/usr/bin/pocketsphinx_continuous"
POCKETSPHINX_MODEL = "/usr/share/pocketsphinx/model/en-us"


def pocketsphinx_cpu(recordings):
    """CPU milliseconds pocketsphinx's grammar-mode search spends on the recordings together (its own "TOTAL fsg"
    figure: the search and acoustic scoring, without loading the model), each against a grammar of its sentence."""
    total = 0.0
    for wav, grammar in recordings:
        done = subprocess.run([POCKETSPHINX, "-infile", wav, "-jsgf", grammar, "-hmm", POCKETSPHINX_MODEL + "/en-us",
                               "-dict", POCKETSPHINX_MODEL + "/cmudict-en-us.dict"],
                              check=True, capture_output=True, text=True)
        found = re.search(r"TOTAL fsg ([0-9.]+) CPU", done.stderr)
        if not found:
            raise ValueError("pocketsphinx reported no search time")
        total += 1000 * float(found.group(1))
    return total


def peer_recordings(folder):
    """The bench's recordings in pocketsphinx's form: 16000 Hz copies (its model's rate) and a JSGF grammar of each
    sentence."""
    pairs = []
    for name in sorted(n for n in os.listdir(folder) if n.endswith(".txt")):
        stem = os.path.join(folder, name[:-4])
        words = open(stem + ".txt").read().strip().lower()
        with open(stem + ".gram", "w") as gram:
            gram.write("#JSGF V1.0;\ngrammar sentence;\npublic <sentence> = %s;\n" % words)
        subprocess.run(["sox", stem + ".wav", "-r", "16000", stem + "-16k.wav"], check=True, capture_output=True)
        pairs.append((stem + "-16k.wav", stem + ".gram"))
    return pairs


def pocketsphinx_ratio(binary, runs):
    """Per run: the recogniser's CPU time on the bench's twelve recordings (in process, each against its sentence's
    grammar) and then pocketsphinx's on the same recordings; the ratio pocketsphinx / recogniser."""
    work = tempfile.mkdtemp(prefix="bench-peer-")
    try:
        env = dict(os.environ, PARLORA_BENCH_FOLDER=work)
        ours = benchmark(binary, "BM_SoundDetectRecordings", 1, env=env)[0]
        recordings = peer_recordings(work)
        ratios = []
        for run in range(runs):
            if run > 0:
                ours = benchmark(binary, "BM_SoundDetectRecordings", 1, env=env)[0]
            ratios.append(pocketsphinx_cpu(recordings) / ours)
        return ratios
    finally:
        shutil.rmtree(work, ignore_errors=True)


def prepared_home(parlora, work):
    """A home on which the application starts straight on the home screen (the start-up benchmark's flow)."""
    home = os.path.join(work, "prepared")
    os.makedirs(os.path.join(work, "shots"))
    subprocess.run([parlora, "--home", home, "--flow", os.path.join(HERE, "startup", "auto-login.yaml"),
                    "--screenshot-dir", os.path.join(work, "shots")], check=True, capture_output=True,
                   env=dict(os.environ, QT_QPA_PLATFORM="offscreen"))
    return home


BANNER_PERIOD, BANNER_TURN = 5.0, 1.5  # the home screen's banner turns every 5 s, for 1.5 s


TICKS = os.sysconf("SC_CLK_TCK")


def thread_cpu_ns(pid):
    """CPU nanoseconds of each live thread of the process so far (the scheduler's own count), by thread id."""
    times = {}
    for task in os.listdir("/proc/%d/task" % pid):
        try:
            with open("/proc/%d/task/%s/schedstat" % (pid, task)) as f:
                times[task] = int(f.read().split()[0])
        except OSError:
            pass  # a thread that has just ended
    return times


def process_cpu_ticks(pid):
    """CPU time of the process in clock ticks, threads that have ended included."""
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])  # utime + stime


def home_shown_at(log_path, deadline):
    """The monotonic time (s) of the first frame of the home screen, from the --frame-log trace."""
    while time.monotonic() < deadline:
        with open(log_path) as f:
            for line in f:
                parts = line.split()
                if len(parts) == 3 and parts[0] == "frame" and parts[2] == "MainViewController":
                    return float(parts[1]) / 1000
        time.sleep(0.05)
    raise ValueError("the home screen was not shown")


def cpu_between(pid, begin, end):
    """CPU milliseconds per second of the process from monotonic time `begin` to `end` (both still ahead): the
    threads' own nanosecond counts (a thread that ends in between counts nothing of its own), or the process's
    clock ticks when those show more."""
    time.sleep(max(0.0, begin - time.monotonic()))
    began, threads, ticks = time.monotonic(), thread_cpu_ns(pid), process_cpu_ticks(pid)
    time.sleep(max(0.0, end - time.monotonic()))
    now, ticks_now = thread_cpu_ns(pid), process_cpu_ticks(pid)
    seconds = time.monotonic() - began
    precise = sum(value - threads.get(task, 0) for task, value in now.items()) / 1e6
    coarse = (ticks_now - ticks) * 1000 / TICKS
    return max(precise, coarse) / seconds


def idle_cpu(parlora, runs, cache={}):
    """The application resting on the home screen, offscreen with its frames painted: per run, the CPU
    milliseconds per second while nothing moves (a still stretch between two banner turns, from 0.7 s after a
    turn has ended to 0.3 s before the next is due, so that a timer started a little after the first frame is
    still covered) and over one whole banner period (a turn and the stillness after it). Returns
    {"still": [...], "turning": [...]}."""
    if parlora in cache:
        return cache[parlora]
    work = tempfile.mkdtemp(prefix="bench-idle-")
    try:
        home = prepared_home(parlora, work)
        log_path = os.path.join(work, "frames.log")
        with open(log_path, "w") as log:
            child = subprocess.Popen([parlora, "--home", home, "--headless", "--frame-log", "--after",
                                      str(15 + 2 * BANNER_PERIOD * runs)], stdout=subprocess.DEVNULL, stderr=log,
                                     env=dict(os.environ, QT_QPA_PLATFORM="offscreen"))
        try:
            shown = home_shown_at(log_path, time.monotonic() + 20)
            still, turning = [], []
            for run in range(runs):
                period = shown + BANNER_PERIOD * (1 + 2 * run)  # skip the first period: pictures still arrive
                still.append(cpu_between(child.pid, period + BANNER_TURN + 0.7, period + BANNER_PERIOD - 0.3))
                turning.append(cpu_between(child.pid, period + BANNER_PERIOD,
                                           period + 2 * BANNER_PERIOD))
            cache[parlora] = {"still": still, "turning": turning}
            return cache[parlora]
        finally:
            child.kill()
            child.wait()
    finally:
        shutil.rmtree(work, ignore_errors=True)


def im_rounds(binary, runs, cache={}):
    """The rounds of bench_im (one prosody for all RUNS rounds), each a dict with "medianRoundTripMs" and
    "messagesPerSecond"; a round that lost a text or changed their order fails the measure."""
    if binary not in cache:
        done = subprocess.run([binary, str(runs)], check=True, capture_output=True, text=True)
        cache[binary] = [json.loads(line) for line in done.stdout.splitlines() if line.startswith("{")]
    return cache[binary]


ASSESS_SENTENCE = "The weather is lovely today, so we will walk to the park after lunch with our friends and family."


def assess_peak_rss(bin_folder, runs):
    """Peak resident size in MB of the assess tool scoring the assessment benchmark's 5 s sentence (spoken by
    speechfixture at 160 words a minute) against its reference (at 175), one process per run."""
    work = tempfile.mkdtemp(prefix="bench-assess-")
    try:
        paths = {}
        for name, rate in (("reference", "175"), ("learner", "160")):
            paths[name] = os.path.join(work, name + ".wav")
            subprocess.run([os.path.join(bin_folder, "speechfixture"), ASSESS_SENTENCE, "en-us", paths[name],
                            os.path.join(work, name + ".meta"), "--rate", rate], check=True, capture_output=True)
        prompts = os.path.join(work, "prompts") + os.sep
        os.makedirs(prompts)
        values = []
        for _ in range(runs):
            # GNU time, since a child's own peak counts the parent's pages until the tool is executed.
            peak = os.path.join(work, "peak")
            subprocess.run(["/usr/bin/time", "-f", "%M", "-o", peak, os.path.join(bin_folder, "assess"),
                            paths["reference"], paths["learner"], os.path.join(work, "reference.meta"), prompts],
                           check=True, capture_output=True)
            values.append(int(open(peak).read().split()[-1]) / 1024)  # kilobytes
        return values
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main():
    build, runs = sys.argv[1], int(sys.argv[2])
    def at(name):
        return os.path.join(build, "bin", name)
    measures = [
        ("grammar compile, 12 words, resources/Data, same sentence again", "<= 3 ms",
         lambda: benchmark(at("bench_grammar_compiler"), "BM_CompileApplicationData", runs)),
        ("grammar compile, 12 words, resources/Data, a new sentence", "<= 3 ms",
         lambda: benchmark(at("bench_grammar_compiler"), "BM_CompileApplicationDataNewSentence", runs)),
        ("grammar compile, first of a process", "reported",
         lambda: benchmark(at("bench_grammar_compiler"), "BM_FirstCompileApplicationData",
                           runs, fresh_process=True)),
        ("grammar compile, 12 words drawn from a word list, shipped dictionary, each new", "<= 3 ms",
         lambda: benchmark(at("bench_recogniser"), "BM_CompileNewSentencesShippedData", runs)),
        ("grammar compile, shipped dictionary, first of a process", "<= 40 ms",
         lambda: benchmark(at("bench_recogniser"), "BM_FirstCompileShippedData", runs, fresh_process=True)),
        ("recognise 5 s (trained model)", "<= 8 ms (aim 5)",
         lambda: benchmark(at("bench_recogniser"), "BM_SoundDetectFiveSeconds", runs)),
        ("recognise vs pocketsphinx (grammar mode, same 12 recordings), CPU ratio", ">= 5x (aim 10x)",
         lambda: pocketsphinx_ratio(at("bench_recogniser"), runs)),
        ("assess 5 s", "<= 5 ms",
         lambda: benchmark(at("bench_diagnose"), "BM_AssessSentence", runs)),
        ("log-mel 10 s", "<= 1.5 ms",
         lambda: benchmark(at("bench_assessment"), "BM_MfccTenSeconds", runs)),
        ("assess tool peak RSS, MB", "< 4 MB",
         lambda: assess_peak_rss(os.path.join(build, "bin"), runs)),
        ("idle application on the home screen, nothing moving, CPU ms per s", "< 1 ms",
         lambda: idle_cpu(os.path.join(build, "bin", "parlora"), runs)["still"]),
        ("home screen with its banner turning (1.5 s in every 5 s), CPU ms per s", "reported",
         lambda: idle_cpu(os.path.join(build, "bin", "parlora"), runs)["turning"]),
        ("IM round trip, median of 1000 texts, loopback prosody, ms", "< 20 ms",
         lambda: [r["medianRoundTripMs"] for r in im_rounds(at("bench_im"), runs)]),
        ("IM texts per second, 1000 in a row, no loss, in order", "reported",
         lambda: [r["messagesPerSecond"] for r in im_rounds(at("bench_im"), runs)]),
    ]
    print("| measure | target | min | median | max |")
    print("|---|---|---|---|---|")
    for name, target, measure in measures:
        try:
            values = measure()
            cells = ["%.2f" % v for v in (min(values), statistics.median(values), max(values))]
        except (subprocess.CalledProcessError, OSError, KeyError, ValueError) as error:
            print("%s failed: %s" % (name, error), file=sys.stderr)
            cells = ["failed"] * 3
        print("| %s | %s | %s |" % (name, target, " | ".join(cells)), flush=True)


if __name__ == "__main__":
    main()
