"""Interaction in the real window with a large library (window_bench.py interaction).

Search: real keys (xdotool) typed into the search box once the whole
library is in the page; the page marks, per key, the time from its keydown
to the painted frame that shows the filtered list ("search-key <ms>").
Play statistics: real tracks started one after another (a click on the first
search result, then Shift+Right). For each `recordPlay` call the host marks
how long it took from taking the call to sending its answer
("answer-recordPlay <ms>", the bar), and the page how long the round trip
took as it saw it ("record-play <ms>": the host's time plus both messages'
way through the engine, at a moment when a new track is being set up on a
busy machine). Then whether library.json on disk has the new play counts,
written by the background saver.
"""
import json
import os
import queue
import shutil
import statistics
import subprocess
import tempfile
import threading
import time

from window_bench import Pulse, Xvfb, cpu_share, make_home, stop, web_process

TRACKS = 21  # one click, then 20 track changes
QUERY_WORD = "Zephyr"  # in no generated title, artist, album or genre
# Typing and erasing: a query that matches many entries, then the one that
# finds the playable tracks, partly erased and typed again.
KEYS = list("river") + ["BackSpace"] * 5 + list(QUERY_WORD.lower()) + ["BackSpace"] * 2 + list("yr")
# Where the window (filling the 1280 x 720 screen) shows the search box and
# the first card of the list.
SEARCH_BOX = (700, 61)
FIRST_CARD = (370, 260)
# The bare page's search box, at its top left.
BARE_SEARCH_BOX = (150, 28)


def now_ms():
    return time.clock_gettime(time.CLOCK_MONOTONIC) * 1000


class Marks:
    """The player's stderr marks, read on a thread: (name, clock ms, value)."""

    def __init__(self, proc):
        self.lines = queue.Queue()
        threading.Thread(target=self._read, args=(proc.stderr,), daemon=True).start()

    def _read(self, stream):
        for line in stream:
            parts = line.split()
            if len(parts) >= 3 and parts[0] == "ostrel-mark":
                value = float(parts[3]) if len(parts) > 3 else None
                self.lines.put((parts[1], float(parts[2]), value))

    def wait(self, name, timeout):
        deadline = time.monotonic() + timeout
        while True:
            left = deadline - time.monotonic()
            if left <= 0:
                raise RuntimeError(f"no {name} mark within {timeout} s")
            try:
                mark = self.lines.get(timeout=left)
            except queue.Empty:
                continue
            if mark[0] == name:
                return mark


def thumbnail_files(home, media):
    """Every entry gets a thumbnail file of its own (hard links to one JPEG), as
    in a library whose thumbnails were made long ago: the start-up sweep has
    nothing to extract."""
    thumbs = os.path.join(home, "OstrelMediaPlayer", "thumbs")
    os.makedirs(thumbs, exist_ok=True)
    one = os.path.join(thumbs, "one.jpg")
    subprocess.run(["ffmpeg", "-v", "error", "-nostdin", "-y", "-f", "lavfi", "-i",
                    "color=c=0x3366cc:s=320x320", "-frames:v", "1", one], check=True)
    for i, m in enumerate(media):
        if i % 50000 == 0:  # a file system's limit of links to one file
            source = os.path.join(thumbs, f"one-{i}.jpg")
            shutil.copyfile(one, source)
        m["thumbnail"] = os.path.join(thumbs, f"{m['id']}.jpg")
        os.link(source, m["thumbnail"])


def playable_library(home, library):
    """Thumbnails for all, and the first TRACKS entries play a real file.
    Returns their ids."""
    music = os.path.join(home, "music")
    os.makedirs(music, exist_ok=True)
    tone = os.path.join(music, "tone.mp3")
    subprocess.run(["ffmpeg", "-v", "error", "-nostdin", "-y", "-f", "lavfi", "-i",
                    "sine=frequency=440:duration=60", "-c:a", "libmp3lame", "-q:a", "6", tone],
                   check=True)
    with open(library) as f:
        data = json.load(f)
    thumbnail_files(home, data["media"])
    for k, m in enumerate(data["media"][:TRACKS], start=1):
        path = os.path.join(music, f"tone-{k:02d}.mp3")
        shutil.copyfile(tone, path)
        m.update(filePath=path, title=f"{QUERY_WORD} Tone {k:02d}", mediaType="audio",
                 codec="mp3", width=0, height=0, duration=60, fileSize=os.path.getsize(path),
                 playCount=0, lastPlayed="")
    with open(library, "w") as f:
        json.dump(data, f)
    return [m["id"] for m in data["media"][:TRACKS]]


def play_counts(library, ids):
    with open(library) as f:
        media = json.load(f)["media"]
    wanted = set(ids)
    return sum(m.get("playCount", 0) for m in media if m["id"] in wanted)


def xdo(env, *args):
    subprocess.run(["xdotool", *args], env=env, check=True)


def focus_window(env, pid, name="^Ostrel Media Player$"):
    """With no window manager, the window gets the keyboard only when told."""
    win = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid), "--name", name],
                         env=env, capture_output=True, text=True).stdout.split()
    xdo(env, "windowfocus", "--sync", win[0])


def settle(web, limit=30):
    """Waits (up to `limit` s) until the page has gone quiet: under 10 % of a
    core over half a second. Input sent to a busy page may be handled out of
    order (a key before the click that focuses the search box)."""
    deadline = time.monotonic() + limit
    while cpu_share(web, 0.5) > 0.1 and time.monotonic() < deadline:
        pass


def type_search(env, marks, web, box=SEARCH_BOX):
    """Per key: the page's keydown -> painted frame, and xdotool's start -> the mark."""
    xdo(env, "mousemove", *map(str, box), "click", "1")
    settle(web)
    page, end_to_end = [], []
    for key in KEYS:
        sent = now_ms()
        xdo(env, "key", key)
        _, at, value = marks.wait("search-key", 30)
        page.append(value)
        end_to_end.append(at - sent)
        time.sleep(0.3)
    return page, end_to_end


def record_play_times(marks):
    """The host's answer time of one recordPlay call, then the round trip as
    the page saw it (the host's mark comes first)."""
    host = marks.wait("answer-recordPlay", 20)[2]
    return host, marks.wait("record-play", 20)[2]


def start_tracks(env, marks):
    """recordPlay times (host answer, page round trip), one per track started."""
    xdo(env, "mousemove", *map(str, FIRST_CARD), "click", "1")
    times = [record_play_times(marks)]
    xdo(env, "mousemove", "1270", "10")
    for _ in range(TRACKS - 1):
        time.sleep(1.0)
        xdo(env, "key", "shift+Right")
        times.append(record_play_times(marks))
    return [h for h, _ in times], [p for _, p in times]


def saved_after(library, ids, expected, since_ns, timeout=10):
    """Seconds until library.json holds `expected` plays of `ids`, or None."""
    t0 = time.monotonic()
    seen = None
    while time.monotonic() - t0 < timeout:
        st = os.stat(library)
        if st.st_mtime_ns > since_ns and st.st_mtime_ns != seen:
            seen = st.st_mtime_ns
            if play_counts(library, ids) == expected:
                return time.monotonic() - t0
        time.sleep(0.05)
    return None


def bare_page_search(build, env, library):
    """The same keys typed into the bare page's search box: the engine's own
    cost of showing a new screen of cards (without thumbnails, menus or a
    player around them)."""
    proc = subprocess.Popen([os.path.join(build, "bench/bare_page"), library, "--search"], env=env,
                            stderr=subprocess.PIPE, stdout=subprocess.DEVNULL, text=True)
    try:
        marks = Marks(proc)
        marks.wait("first-cards", 120)
        web = web_process(proc.pid)
        settle(web)
        focus_window(env, proc.pid, ".*")
        keys, _ = type_search(env, marks, web, BARE_SEARCH_BOX)
        return keys
    finally:
        stop(proc)


def p95(values):
    return statistics.quantiles(values, n=20, method="inclusive")[-1]


def interaction(build, entries, report):
    player = os.path.join(build, "app/ostrel")
    with tempfile.TemporaryDirectory(prefix="ostrel-bench-interact-") as work, Xvfb() as x:
        home = make_home(build, entries, work)
        library = os.path.join(home, "OstrelMediaPlayer/library.json")
        ids = playable_library(home, library)
        runtime = os.path.join(work, "run")
        os.makedirs(runtime, mode=0o700)
        with Pulse(runtime) as pulse:
            env = dict(os.environ, HOME=home, DISPLAY=x.display, OSTREL_STARTUP_MARKS="1",
                       GSETTINGS_BACKEND="memory", **pulse.env)
            env.pop("WAYLAND_DISPLAY", None)
            proc = subprocess.Popen([player], env=env, stderr=subprocess.PIPE,
                                    stdout=subprocess.DEVNULL, text=True)
            try:
                marks = Marks(proc)
                marks.wait("whole-library", 180)
                web = web_process(proc.pid)
                settle(web)
                focus_window(env, proc.pid)
                keys, keys_end_to_end = type_search(env, marks, web)
                before = os.stat(library).st_mtime_ns
                answers, round_trips = start_tracks(env, marks)
                saved = saved_after(library, ids, len(answers), before)
            finally:
                stop(proc)
            bare_keys = bare_page_search(build, env, library)
    print(f"--- {entries} entries")
    report.figure(f"search key -> painted list, p95 of {len(keys)}", p95(keys), "ms")
    report.figure("search: xdotool start -> mark in the host, median", statistics.median(keys_end_to_end), "ms")
    report.figure("search: xdotool start -> mark in the host, p95", p95(keys_end_to_end), "ms")
    report.ratio(f"search key -> painted list, median of {len(keys)} / 50 ms", statistics.median(keys), 50, 1, "ms")
    report.ratio("search key -> painted list, p95 / 100 ms", p95(keys), 100, 1, "ms")
    report.ratio("search key median: player / bare page", statistics.median(keys),
                 statistics.median(bare_keys), None, "ms")
    report.ratio("search key p95: player / bare page", p95(keys), p95(bare_keys), None, "ms")
    report.figure(f"recordPlay: host answer, p95 of {len(answers)}", p95(answers), "ms")
    report.ratio(f"recordPlay: host answer, median of {len(answers)} / 5 ms", statistics.median(answers), 5, 1, "ms")
    report.ratio("recordPlay: round trip seen by the page, median / 5 ms", statistics.median(round_trips), 5,
                 None, "ms")
    report.figure("recordPlay: round trip seen by the page, p95", p95(round_trips), "ms")
    if saved is None:
        print("library.json did not get the new play counts within 10 s")
    else:
        report.figure("last play -> library.json has the counts", saved, "s")
