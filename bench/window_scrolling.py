"""Long lists in the real window (window_bench.py scrolling).

With a generated library in the library view (grid of cards, then list of
rows), through real input (xdotool) on a 1280 x 720 screen:
- End -> the last entry painted: the page times each End key from its
  keydown to the start of the frame after the one that showed the last
  entry on screen (the convention of the other page marks);
- the scroll bar's thumb dragged from the top to the bottom of its track
  over one second: the page's frames during the drag, each checked for
  rows on screen (a frame with none is blank), against 60 Hz;
- the wheel turned steadily for five seconds: frames the page drew per
  second and their times.
The page's figures are read through WebKit's remote inspector.

With a million entries (`window_bench.py scrolling 1000000`): launch ->
first cards against the player at 200 entries in the same run, End -> last
entry, and the peak memory of the program and its web process.
"""
import json
import os
import statistics
import subprocess
import tempfile
import time

from window_bench import Xvfb, make_home, peak_rss_mib, stop, time_to_mark, web_process
from window_interaction import Marks, focus_window, settle, xdo

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
INSPECT = os.path.join(ROOT, "tests/smoke/inspector_eval.mjs")
END_PRESSES = int(os.environ.get("END_PRESSES", "10"))

# Installed in the page once the library is in: the End timer and a frame
# recorder (each frame: its time, the scroll position, whether any of three
# points down the middle of the list shows an entry).
RECORDER = r"""
(() => {
  const body = () => document.getElementById('content-body');
  const ids = getVisibleContextIds();
  const lastId = ids[ids.length - 1];
  const onScreen = (el) => {
    const r = el.getBoundingClientRect();
    const v = body().getBoundingClientRect();
    return r.bottom > v.top && r.top < v.bottom;
  };
  const b = window.__bench = { ends: [], frames: [], recording: false };
  document.addEventListener('keydown', (ev) => {
    if (ev.key !== 'End') return;
    const t0 = performance.now();
    const check = () => {
      const el = document.querySelector(`#media-holder [data-id="${lastId}"]`);
      if (el && onScreen(el)) requestAnimationFrame(() => b.ends.push(performance.now() - t0));
      else if (performance.now() - t0 < 5000) requestAnimationFrame(check);
    };
    requestAnimationFrame(check);
  }, true);
  const shows = () => {
    const v = body().getBoundingClientRect();
    const x = document.getElementById('media-holder').getBoundingClientRect().left + 60;
    return [0.25, 0.5, 0.75].some((f) => document.elementFromPoint(x, v.top + v.height * f)
      ?.closest('.media-card, .media-row'));
  };
  const tick = (t) => {
    if (!b.recording) return;
    b.frames.push([t, body().scrollTop, shows()]);
    requestAnimationFrame(tick);
  };
  b.record = (on) => {
    b.recording = on;
    if (on) { b.frames = []; requestAnimationFrame(tick); }
  };
  return ids.length;
})()
"""


class Page:
    def __init__(self, port):
        self.server = f"127.0.0.1:{port}"

    def eval(self, expression):
        out = subprocess.run(["node", "--experimental-websocket", "--no-warnings", INSPECT, self.server,
                              expression], capture_output=True, text=True, timeout=120)
        if out.returncode != 0:
            raise RuntimeError(f"inspector: {out.stderr.strip()}")
        text = out.stdout.strip()
        return json.loads(text) if text and text != "undefined" else None


def percentile(values, q):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(round(q * (len(ordered) - 1))))]


def frame_times(frames):
    return [b[0] - a[0] for a, b in zip(frames, frames[1:])]


def body_box(page):
    return page.eval("(() => { const r = document.getElementById('content-body').getBoundingClientRect();"
                     " return [Math.round(r.right - 5), Math.round(r.top), Math.round(r.height)]; })()")


def press_end(env, page, presses):
    """Milliseconds from each End to the last entry painted."""
    for _ in range(presses):
        xdo(env, "key", "End")
        time.sleep(0.4)
        xdo(env, "key", "Home")
        time.sleep(0.4)
    return page.eval("window.__bench.ends")


def drag_thumb(env, page):
    """Frames of a one-second drag of the thumb from the top to the bottom of its track."""
    xdo(env, "key", "Home")
    time.sleep(0.5)
    x, top, height = body_box(page)
    y0, y1 = top + 6, top + height - 4
    steps = []
    for i in range(1, 61):
        steps += ["mousemove", str(x), str(round(y0 + (y1 - y0) * i / 60)), "sleep", "0.0167"]
    page.eval("window.__bench.record(true)")
    xdo(env, "mousemove", str(x), str(y0), "mousedown", "1", "sleep", "0.1", *steps, "sleep", "0.2", "mouseup", "1")
    time.sleep(0.3)
    page.eval("window.__bench.record(false)")
    frames = page.eval("window.__bench.frames")
    # The drag's frames: from the first that moved to the first at the end.
    moving = [i for i, f in enumerate(frames) if f[1] > 0]
    end = max(f[1] for f in frames)
    last = next(i for i, f in enumerate(frames) if f[1] >= end)
    drag = frames[moving[0]:last + 1] if moving else []
    return drag


def turn_wheel(env, page, seconds=5):
    xdo(env, "key", "Home")
    time.sleep(0.5)
    page.eval("window.__bench.record(true)")
    xdo(env, "click", "--repeat", str(seconds * 20), "--delay", "50", "5")
    page.eval("window.__bench.record(false)")
    frames = page.eval("window.__bench.frames")
    moving = [i for i, f in enumerate(frames) if i and f[1] != frames[i - 1][1]]
    return frames[moving[0] - 1:moving[-1] + 1] if moving else []


def start(player, env, port):
    proc = subprocess.Popen([player], env=dict(env, WEBKIT_INSPECTOR_HTTP_SERVER=f"127.0.0.1:{port}"),
                            stderr=subprocess.PIPE, stdout=subprocess.DEVNULL, text=True)
    marks = Marks(proc)
    marks.wait("whole-library", 600)
    return proc


def open_list(player, env, home, layout):
    """Starts the player in `layout`, waits for its page to rest and gives it
    the keyboard; returns the process, its web process and the page with the
    frame recorder in it."""
    settings(home, layout)
    proc = start(player, env, 20000 + os.getpid() % 20000)
    try:
        web = web_process(proc.pid)
        settle(web)
        focus_window(env, proc.pid)
        page = Page(20000 + os.getpid() % 20000)
        page.eval(RECORDER)
    except BaseException:
        stop(proc)
        raise
    return proc, web, page


def settings(home, layout):
    with open(os.path.join(home, "OstrelMediaPlayer/settings.json"), "w") as f:
        json.dump({"layout": layout}, f)


def long_lists(build, entries, report):
    player = os.path.join(build, "app/ostrel")
    with tempfile.TemporaryDirectory(prefix="ostrel-bench-scroll-") as work, Xvfb() as x:
        home = make_home(build, entries, work)
        runtime = os.path.join(work, "run")
        os.makedirs(runtime, mode=0o700)
        env = dict(os.environ, HOME=home, DISPLAY=x.display, OSTREL_STARTUP_MARKS="1",
                   GSETTINGS_BACKEND="memory", XDG_RUNTIME_DIR=runtime)
        env.pop("WAYLAND_DISPLAY", None)
        print(f"--- {entries} entries")
        if entries > 100000:
            return million(player, build, env, home, work, report)
        for layout in ("grid", "list"):
            proc, _web, page = open_list(player, env, home, layout)
            try:
                ends = press_end(env, page, END_PRESSES)
                drag = drag_thumb(env, page)
                wheel = turn_wheel(env, page)
            finally:
                stop(proc)
            report.ratio(f"{layout}: End -> last entry painted, median of {len(ends)} / 50 ms",
                         statistics.median(ends), 50, 1, "ms")
            report.figure(f"{layout}: End -> last entry painted, max", max(ends), "ms")
            span = (drag[-1][0] - drag[0][0]) / 1000 if len(drag) > 1 else 0
            due = max(1, round(span * 60))
            blank = sum(1 for f in drag[1:] if not f[2])
            times = frame_times(drag)
            print(f"{layout}: thumb drag frame times (ms): "
                  + " ".join(f"{t:.0f}" for t in times))
            report.at_least(f"{layout}: thumb drag, frames with rows of {due} at 60 Hz",
                            100 * (len(drag) - blank) / due, 90, "%")
            report.figure(f"{layout}: thumb drag, blank frames after the first", blank, "")
            report.figure(f"{layout}: thumb drag, frame time p95", percentile(times, 0.95), "ms")
            wheel_span = (wheel[-1][0] - wheel[0][0]) / 1000 if len(wheel) > 1 else 1
            wtimes = frame_times(wheel)
            report.at_least(f"{layout}: wheel, frames painted per second over {wheel_span:.1f} s",
                            (len(wheel) - 1) / wheel_span, 55, "fps")
            report.figure(f"{layout}: wheel, frame time median", statistics.median(wtimes), "ms")
            report.figure(f"{layout}: wheel, frame time p95", percentile(wtimes, 0.95), "ms")


def million(player, build, env, home, work, report):
    small = make_home(build, 200, work)
    small_env = dict(env, HOME=small)
    time_to_mark([player], env, ("whole-library",), timeout=900)
    time_to_mark([player], small_env, ("whole-library",))
    big, little = [], []
    for _ in range(int(os.environ.get("RUNS", "3"))):
        big.append(time_to_mark([player], env, ("first-cards", "whole-library"), timeout=900))
        little.append(time_to_mark([player], small_env)[0][0])
    first = statistics.median(r[0][0] for r in big)
    report.ratio("first cards at 1,000,000 / player at 200", first, statistics.median(little), 1.5, "s")
    report.figure("launch -> whole library searchable", statistics.median(r[0][1] for r in big), "s")
    report.figure("peak RSS, program", statistics.median(r[1] for r in big), "MiB")
    report.figure("peak RSS, web process", statistics.median(r[2] for r in big), "MiB")
    proc, web, page = open_list(player, env, home, "grid")
    try:
        ends = press_end(env, page, END_PRESSES)
        host_mem, web_mem = peak_rss_mib(proc.pid), peak_rss_mib(web)
    finally:
        stop(proc)
    report.ratio(f"End -> last entry painted, median of {len(ends)} / 100 ms", statistics.median(ends), 100, 1, "ms")
    report.figure("peak RSS after End, program", host_mem, "MiB")
    report.figure("peak RSS after End, web process", web_mem, "MiB")
