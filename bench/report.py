"""Runs the measures of bench/run.sh and prints their table: report.py BUILD_FOLDER RUNS [WORD...] (with
WORDs, only the measures whose name holds one of them)."""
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


def benchmark(binary, name, runs, fresh_process=False, env=None, clock="cpu_time"):
    """CPU milliseconds of one iteration of benchmark `name`, once per run (each in a process of its own when
    `fresh_process`: the first call of a process is what it measures); wall milliseconds with clock="real_time"."""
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
        return [r[clock] * scale[r["time_unit"]] for r in rows]
    if fresh_process:
        return [value for _ in range(runs) for value in run(1)]
    return run(runs)


def counter(binary, name, key, runs):
    """The counter `key` of benchmark `name` (one iteration a repetition), once per run."""
    with tempfile.NamedTemporaryFile(suffix=".json") as out:
        command = [binary, "--benchmark_filter=^%s$" % name, "--benchmark_out=" + out.name,
                   "--benchmark_out_format=json", "--benchmark_repetitions=%d" % runs]
        subprocess.run(command, check=True, capture_output=True)
        report = json.load(open(out.name))
    rows = [r for r in report["benchmarks"] if r.get("run_type", "iteration") == "iteration"]
    if not rows or any(r.get("error_occurred") for r in rows):
        raise ValueError("the benchmark reported an error")
    return [r[key] for r in rows]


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


def pocketsphinx_ratio(binary, runs, name="BM_SoundDetectRecordings", folder_variable="PARLORA_BENCH_FOLDER"):
    """Per run: the recogniser's CPU time on the recordings of benchmark `name` (in process, each against its
    sentence's grammar; the benchmark writes them into the folder `folder_variable` names) and then pocketsphinx's
    on the same recordings; the ratio pocketsphinx / recogniser."""
    work = tempfile.mkdtemp(prefix="bench-peer-")
    try:
        env = dict(os.environ, **{folder_variable: work})
        ours = benchmark(binary, name, 1, env=env)[0]
        recordings = peer_recordings(work)
        ratios = []
        for run in range(runs):
            if run > 0:
                ours = benchmark(binary, name, 1, env=env)[0]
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
    threads' own nanosecond counts, or, when a thread ended in between (its own count is lost), the process's
    clock ticks when those show more (a tick is 10 ms: one alone in a short window would read as a load)."""
    time.sleep(max(0.0, begin - time.monotonic()))
    began, threads, ticks = time.monotonic(), thread_cpu_ns(pid), process_cpu_ticks(pid)
    time.sleep(max(0.0, end - time.monotonic()))
    now, ticks_now = thread_cpu_ns(pid), process_cpu_ticks(pid)
    seconds = time.monotonic() - began
    precise = sum(value - threads.get(task, 0) for task, value in now.items()) / 1e6
    coarse = (ticks_now - ticks) * 1000 / TICKS
    ended = any(task not in now for task in threads)
    return (max(precise, coarse) if ended else precise) / seconds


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


IDLE_SCREENS = ("home", "gallery-list", "test-book-list", "chat-list", "chat", "vocabulary-hub", "word-round")
IDLE_SETTLE, IDLE_WINDOW = 1.0, 2.0  # per screen: a second to settle after its screenshot, then windows of 2 s


def child_named(parent, name, deadline):
    """The pid of the first process called `name` below process `parent` (its children, theirs, ...)."""
    while time.monotonic() < deadline:
        below, found = [parent], None
        while below and found is None:
            pid = below.pop()
            try:
                with open("/proc/%d/task/%d/children" % (pid, pid)) as f:
                    children = [int(c) for c in f.read().split()]
            except OSError:
                continue
            for child in children:
                try:
                    with open("/proc/%d/comm" % child) as f:
                        if f.read().strip() == name:
                            found = child
                except OSError:
                    pass
            below += children
        if found is not None:
            return found
        time.sleep(0.05)
    raise ValueError("no %s process was started" % name)


def banner_still_windows(pid, begin, runs):
    """Windows (begin, end) of the home screen's stillness between its banner's turns: the threads' CPU sampled
    every 0.1 s for one banner period from `begin` finds where a turn ends; each window runs from 0.7 s after
    that end to 0.3 s before the next turn is due, one per banner period. With no turn seen, plain windows of
    IDLE_WINDOW seconds follow the sampling."""
    time.sleep(max(0.0, begin - time.monotonic()))
    samples, last = [], sum(thread_cpu_ns(pid).values())
    end = begin + BANNER_PERIOD + 0.5
    while time.monotonic() < end:
        time.sleep(0.1)
        now = sum(thread_cpu_ns(pid).values())
        samples.append((time.monotonic(), (now - last) / 1e6 > 0.3))
        last = now
    ends = [t for i, (t, busy) in enumerate(samples[:-10]) if busy and not any(b for _, b in samples[i + 1:i + 11])]
    if not ends:
        return [(end + IDLE_WINDOW * run, end + IDLE_WINDOW * (run + 1)) for run in range(runs)]
    turn_ended = ends[0] + BANNER_PERIOD
    return [(turn_ended + 0.7 + BANNER_PERIOD * run, turn_ended + BANNER_PERIOD - BANNER_TURN - 0.3 + BANNER_PERIOD * run)
            for run in range(runs)]


def shot_taken(path, deadline, walk):
    """Waits for the screenshot `path`; fails when the walk ended or the deadline passed first."""
    while not os.path.exists(path):
        if walk.poll() is not None or time.monotonic() > deadline:
            raise ValueError("the idle walk stopped before %s" % os.path.basename(path))
        time.sleep(0.02)
    return time.monotonic()


def idle_screens(build, runs, cache={}):
    """The demo pupil logged in (school server and IM server of their own, tests/e2e/run-demo-flow.sh) resting on
    each main screen (bench/idle/screens.yaml): per screen, RUNS windows of 2 s of CPU milliseconds per second of
    every thread of the application (on the home screen, in the stillness between its banner's turns, one
    window a banner period). Returns {screen: [...]}."""
    if build in cache:
        return cache[build]
    work = tempfile.mkdtemp(prefix="bench-idle-screens-")
    try:
        flow = os.path.join(work, "flow")
        os.makedirs(flow)
        shutil.copy(os.path.join(HERE, "..", "tests", "e2e", "flows", "demo-login.yaml"), flow)
        rest = "%g" % (IDLE_SETTLE + IDLE_WINDOW * runs + 1)
        home_rest = "%g" % (IDLE_SETTLE + BANNER_PERIOD * (runs + 2) + 1)
        with open(os.path.join(HERE, "idle", "screens.yaml")) as template, \
                open(os.path.join(flow, "screens.yaml"), "w") as out:
            out.write(template.read().replace("wait: HOME_REST", "wait: " + home_rest).replace("wait: REST", "wait: " + rest))
        shots = os.path.join(work, "shots")
        walk = subprocess.Popen(["sh", os.path.join(HERE, "..", "tests", "e2e", "run-demo-flow.sh"),
                                 os.path.join(flow, "screens.yaml"), "--prepare", os.path.join(HERE, "idle", "prepare.sh")],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                env=dict(os.environ, PARLORA_BUILD=build, SCREENSHOT_DIR=shots))
        try:
            figures = {}
            for screen in IDLE_SCREENS:
                arrived = shot_taken(os.path.join(shots, "idle", screen + ".png"), time.monotonic() + 180, walk)
                pid = child_named(walk.pid, "parlora", time.monotonic() + 5)
                if screen == "home":
                    windows = banner_still_windows(pid, arrived + IDLE_SETTLE, runs)
                else:
                    windows = [(arrived + IDLE_SETTLE + IDLE_WINDOW * run, arrived + IDLE_SETTLE + IDLE_WINDOW * (run + 1))
                               for run in range(runs)]
                figures[screen] = [cpu_between(pid, begin, end) for begin, end in windows]
            walk.wait(timeout=120)
            cache[build] = figures
            return figures
        finally:
            if walk.poll() is None:
                walk.terminate()
                walk.wait()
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
    build, runs, words = sys.argv[1], int(sys.argv[2]), sys.argv[3:]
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
        ("grammar compile, 12 words drawn from a word list, each new, wall time (files written)", "<= 5 ms",
         lambda: benchmark(at("bench_recogniser"), "BM_CompileNewSentencesShippedData", runs, clock="real_time")),
        ("grammar compile, shipped dictionary, first of a process", "<= 20 ms",
         lambda: benchmark(at("bench_recogniser"), "BM_FirstCompileShippedData", runs, fresh_process=True)),
        ("recognise 5 s (trained model)", "<= 8 ms (aim 5)",
         lambda: benchmark(at("bench_recogniser"), "BM_SoundDetectFiveSeconds", runs)),
        ("recognise vs pocketsphinx (grammar mode, same 12 recordings), CPU ratio", ">= 5x (aim 10x)",
         lambda: pocketsphinx_ratio(at("bench_recogniser"), runs)),
        ("recognise a read 5.3 s sentence (audiobook, pocketsphinx-testdata)", "<= 12 ms",
         lambda: benchmark(at("bench_recogniser"), "BM_SoundDetectReadingFiveSeconds", runs)),
        ("recognise vs pocketsphinx on 11 read recordings (pocketsphinx-testdata), CPU ratio", ">= 8x",
         lambda: pocketsphinx_ratio(at("bench_recogniser"), runs, "BM_SoundDetectReadings",
                                    "PARLORA_BENCH_READINGS_FOLDER")),
        ("assess 5 s", "<= 5 ms",
         lambda: benchmark(at("bench_diagnose"), "BM_AssessSentence", runs)),
        ("log-mel 10 s", "<= 1.5 ms",
         lambda: benchmark(at("bench_assessment"), "BM_MfccTenSeconds", runs)),
        ("answer card, one 1080×1920 photo read directly, in process", "<= 40 ms",
         lambda: benchmark(at("bench_cardscan"), "BM_Read1080", runs)),
        ("answer card, a 1080×1920 camera frame along the scan screen's path, in process", "<= 40 ms",
         lambda: benchmark(at("bench_cardscan"), "BM_ScreenFrame1080", runs)),
        ("assess tool peak RSS, MB", "< 4 MB",
         lambda: assess_peak_rss(os.path.join(build, "bin"), runs)),
        ("idle application on the home screen, nothing moving, CPU ms per s", "< 1 ms",
         lambda: idle_cpu(os.path.join(build, "bin", "parlora"), runs)["still"]),
        ("home screen with its banner turning (1.5 s in every 5 s), CPU ms per s", "reported",
         lambda: idle_cpu(os.path.join(build, "bin", "parlora"), runs)["turning"]),
        ("IM incoming text with 10,000 stored, side menu counting, main-thread CPU ms", "<= 1 ms",
         lambda: benchmark(at("bench_incoming_text"), "BM_IncomingText/10000", runs)),
    ]
    for texts, label in ((2000, "2,000"), (10000, "10,000")):
        chat = "BM_BurstIntoOpenChat/%d/iterations:1/real_time" % texts
        login = "BM_BurstAtLogin/%d/iterations:1/real_time" % texts
        measures += [
            ("IM burst of %s texts into the open chat, longest main-loop turn, ms" % label, "< 100 ms",
             lambda chat=chat: counter(at("bench_message_burst"), chat, "longest_turn_ms", runs)),
            ("IM burst of %s texts into the open chat, main-thread CPU per text, µs" % label, "flat in N",
             lambda chat=chat: [1000 * v for v in counter(at("bench_message_burst"), chat, "cpu_per_text_ms", runs)]),
            ("IM burst of %s texts waiting at the sign-in, longest main-loop turn, ms" % label, "< 100 ms",
             lambda login=login: counter(at("bench_message_burst"), login, "longest_turn_ms", runs)),
            ("IM burst of %s texts waiting at the sign-in, main-thread CPU per text, µs" % label, "flat in N",
             lambda login=login: [1000 * v for v in counter(at("bench_message_burst"), login, "cpu_per_text_ms", runs)]),
        ]
    measures += [
        ("IM round trip, median of 1000 texts, loopback prosody, ms", "< 20 ms",
         lambda: [r["medianRoundTripMs"] for r in im_rounds(at("bench_im"), runs)]),
        ("IM texts per second, 1000 in a row, no loss, in order", "reported",
         lambda: [r["messagesPerSecond"] for r in im_rounds(at("bench_im"), runs)]),
        ("IM round trip of a plain client (slixmpp), same server, paired, ms", "reported",
         lambda: [r["plainMedianRoundTripMs"] for r in im_rounds(at("bench_im"), runs)]),
        ("IM round trip, ours / the plain client's, paired", "<= 2x",
         lambda: [r["ratioToPlain"] for r in im_rounds(at("bench_im"), runs)]),
    ]
    for screen in IDLE_SCREENS:
        measures.append(("logged-in pupil, IM connected, resting on the %s screen, CPU ms per s" % screen, "<= 1 ms",
                         lambda screen=screen: idle_screens(build, runs)[screen]))
    print("| measure | target | min | median | max |")
    print("|---|---|---|---|---|")
    for name, target, measure in measures:
        if words and not any(word in name for word in words):
            continue
        try:
            values = measure()
            cells = ["%.2f" % v for v in (min(values), statistics.median(values), max(values))]
        except (subprocess.CalledProcessError, OSError, KeyError, ValueError) as error:
            print("%s failed: %s" % (name, error), file=sys.stderr)
            cells = ["failed"] * 3
        print("| %s | %s | %s |" % (name, target, " | ".join(cells)), flush=True)


if __name__ == "__main__":
    main()
