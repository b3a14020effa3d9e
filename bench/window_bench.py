#!/usr/bin/env python3
"""The real window against a bare WebKitGTK page, in one run, on one Xvfb.

Start-up: launch -> first cards painted ("ostrel-mark first-cards" on
stderr, OSTREL_STARTUP_MARKS=1) for the player and for bench/bare_page,
which fetches the same library.json, parses it and paints 60 cards; and
launch -> the whole library in the player's page ("whole-library"), from
when a search finds any entry.
Memory: peak resident size (VmHWM) of each program and of its web process,
read once the cards are painted.

Playback: CPU of the player's web process while one audio track plays in
the library view, against gst-launch-1.0 playing the same file into a
synchronised fake sink; then with the window minimised. Once with a new
user's settings (the visualiser strip on) and once with the strip off.

Interaction: search keystrokes and play statistics with a large library
(bench/window_interaction.py).

Scrolling: End, a drag of the scroll bar's thumb and the wheel in long
lists and grids; with a million entries, start-up, End and memory
(bench/window_scrolling.py).

Usage: window_bench.py <build-dir> startup [entries...]
       window_bench.py <build-dir> playback
       window_bench.py <build-dir> interaction [entries]   (default 100000)
       window_bench.py <build-dir> scrolling [entries]     (default 100000)
Prints medians, ratios and bars; exits 1 when a bar is missed.
"""
import json
import os
import signal
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
RUNS = int(os.environ.get("RUNS", "3"))
SCREEN = "1280x720x24"


class Xvfb:
    """One virtual X server for the whole run, on a free display number."""

    def __enter__(self):
        r, w = os.pipe()
        self.proc = subprocess.Popen(
            ["Xvfb", "-displayfd", str(w), "-screen", "0", SCREEN, "-nolisten", "tcp"],
            pass_fds=[w], stderr=subprocess.DEVNULL)
        os.close(w)
        with os.fdopen(r) as f:
            self.display = ":" + f.readline().strip()
        return self

    def __exit__(self, *exc):
        self.proc.terminate()
        self.proc.wait()


def descendants(pid):
    """Every process below pid (by /proc/*/stat parent links)."""
    children = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as f:
                stat = f.read()
        except OSError:
            continue
        ppid = int(stat[stat.rindex(")") + 2:].split()[1])
        children.setdefault(ppid, []).append(int(entry))
    out, todo = [], [pid]
    while todo:
        p = todo.pop()
        for c in children.get(p, []):
            out.append(c)
            todo.append(c)
    return out


def comm(pid):
    try:
        with open(f"/proc/{pid}/comm") as f:
            return f.read().strip()
    except OSError:
        return ""


def peak_rss_mib(pid):
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1]) / 1024
    except OSError:
        pass
    return 0.0


def web_process(pid):
    for p in descendants(pid):
        if comm(p).startswith("WebKitWebProces"):
            return p
    return None


def stop(proc):
    for p in [proc.pid] + descendants(proc.pid):
        try:
            os.kill(p, signal.SIGTERM)
        except OSError:
            pass
    try:
        proc.wait(timeout=20)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()


def time_to_mark(cmd, env, marks=("first-cards",), timeout=180):
    """Seconds from spawn to each mark (in the order given), then the peak RSS of the
    program and of its web process, read once the last mark is in."""
    t0 = time.clock_gettime(time.CLOCK_MONOTONIC) * 1000
    proc = subprocess.Popen(cmd, env=env, stderr=subprocess.PIPE, stdout=subprocess.DEVNULL,
                            text=True)
    deadline = time.monotonic() + timeout
    seen = {}
    try:
        for line in proc.stderr:
            parts = line.split()
            if len(parts) >= 3 and parts[0] == "ostrel-mark" and parts[1] in marks:
                seen.setdefault(parts[1], (float(parts[2]) - t0) / 1000)
                if len(seen) == len(marks):
                    web = web_process(proc.pid)
                    return ([seen[m] for m in marks], peak_rss_mib(proc.pid),
                            peak_rss_mib(web) if web else 0.0)
            if time.monotonic() > deadline:
                break
        raise RuntimeError(f"no {', '.join(m for m in marks if m not in seen)} mark from {cmd[0]}")
    finally:
        stop(proc)


def make_home(build, entries, parent):
    home = os.path.join(parent, f"home-{entries}")
    data = os.path.join(home, "OstrelMediaPlayer")
    os.makedirs(data, exist_ok=True)
    subprocess.run([os.path.join(build, "bench/library_store_bench"), "generate",
                    os.path.join(data, "library.json"), str(entries)], check=True)
    return home


def median_of(runs, key):
    return statistics.median(r[key] for r in runs)


class Report:
    def __init__(self):
        self.missed = 0

    def ratio(self, name, value, peer, bar, unit):
        """A same-run ratio; bar None prints it for information only."""
        r = value / peer if peer else float("inf")
        verdict = ""
        if bar is not None:
            ok = r <= bar
            self.missed += not ok
            verdict = f"(bar {bar})  {'ok' if ok else 'MISSED'}"
        print(f"{name:48s} {value:9.2f} {unit} vs {peer:9.2f} {unit}  ratio {r:5.2f} {verdict}")

    def figure(self, name, value, unit):
        print(f"{name:48s} {value:9.2f} {unit}")

    def at_least(self, name, value, floor, unit):
        """A figure that must reach `floor`."""
        ok = value >= floor
        self.missed += not ok
        print(f"{name:48s} {value:9.2f} {unit}  (at least {floor})  {'ok' if ok else 'MISSED'}")


def startup(build, sizes, report):
    player = os.path.join(build, "app/ostrel")
    bare = os.path.join(build, "bench/bare_page")
    results = {}
    with tempfile.TemporaryDirectory(prefix="ostrel-bench-window-") as work, Xvfb() as x:
        for n in sizes:
            home = make_home(build, n, work)
            library = os.path.join(home, "OstrelMediaPlayer/library.json")
            # A runtime folder of its own: the player's single-instance lock lives there.
            runtime = os.path.join(work, f"run-{n}")
            os.makedirs(runtime, mode=0o700)
            env = dict(os.environ, HOME=home, DISPLAY=x.display, OSTREL_STARTUP_MARKS="1",
                       GSETTINGS_BACKEND="memory", XDG_RUNTIME_DIR=runtime)
            env.pop("WAYLAND_DISPLAY", None)
            # One session first, as a user has had: it ends by keeping the first
            # screen for the next start, and both programs then read a library
            # file the system has cached.
            time_to_mark([player], env, ("whole-library",))
            time_to_mark([bare, library], env)
            app_runs, bare_runs = [], []
            for _ in range(RUNS):  # interleaved, so drift hits both alike
                a = time_to_mark([player], env, ("first-cards", "whole-library"))
                b = time_to_mark([bare, library], env)
                app_runs.append(dict(t=a[0][0], whole=a[0][1], host=a[1], web=a[2]))
                bare_runs.append(dict(t=b[0][0], host=b[1], web=b[2]))
            results[n] = (app_runs, bare_runs)
            print(f"--- {n} entries, medians of {RUNS}")
            for key, label, unit in (("t", "launch -> first cards", "s"),
                                     ("host", "peak RSS, program", "MiB"),
                                     ("web", "peak RSS, web process", "MiB")):
                report.figure(f"player {label}", median_of(app_runs, key), unit)
                report.figure(f"bare page {label}", median_of(bare_runs, key), unit)
            report.figure("player launch -> whole library searchable", median_of(app_runs, "whole"), "s")
    small = min(sizes)
    app_small, bare_small = results[small]
    report.ratio(f"first cards at {small}: player / bare page", median_of(app_small, "t"),
                 median_of(bare_small, "t"), 1.3, "s")
    for n in sizes:
        if n == small:
            continue
        app_runs, bare_runs = results[n]
        report.ratio(f"first cards at {n} / player at {small}", median_of(app_runs, "t"),
                     median_of(app_small, "t"), 1.2, "s")
        report.ratio(f"first cards at {n}: player / bare page", median_of(app_runs, "t"),
                     median_of(bare_runs, "t"), None, "s")
    big = max(sizes)
    app_big, bare_big = results[big]
    report.ratio(f"whole library at {big}: player / bare page's first cards",
                 median_of(app_big, "whole"), median_of(bare_big, "t"), 1.0, "s")
    report.ratio(f"host peak RSS at {big} / bare page's", median_of(app_big, "host"),
                 median_of(bare_big, "host"), 1.5, "MiB")
    report.ratio(f"web process peak RSS at {big} / bare page's", median_of(app_big, "web"),
                 median_of(bare_big, "web"), 0.82, "MiB")


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        stat = f.read()
    fields = stat[stat.rindex(")") + 2:].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def cpu_share(pid, seconds):
    """Share of one core that pid used over the next `seconds`."""
    a, t = cpu_seconds(pid), time.monotonic()
    time.sleep(seconds)
    return (cpu_seconds(pid) - a) / (time.monotonic() - t)


def tone_library(home, count=40):
    """A 5-minute MP3 and a library of `count` entries that all play it."""
    music = os.path.join(home, "music")
    data = os.path.join(home, "OstrelMediaPlayer")
    os.makedirs(music, exist_ok=True)
    os.makedirs(data, exist_ok=True)
    track = os.path.join(music, "tone.mp3")
    subprocess.run(["ffmpeg", "-v", "error", "-nostdin", "-y", "-f", "lavfi", "-i",
                    "sine=frequency=440:duration=300", "-c:a", "libmp3lame", "-q:a", "4", track],
                   check=True)
    media = [dict(id=i, filePath=track, title=f"Tone {i}", artist="Bench", album="Tones",
                  genre="Test", year="2024", duration=300, fileSize=os.path.getsize(track),
                  mediaType="audio", color="#3366cc", dateAdded=f"2026-01-01T10:00:{i:02d}Z",
                  dateModified="2026-01-01T00:00:00Z", playCount=0, lastPlayed="",
                  favorite=False) for i in range(1, count + 1)]
    with open(os.path.join(data, "library.json"), "w") as f:
        json.dump(dict(media=media, playlists=None, nextId=count + 1, nextPid=1), f, indent=2)
    return track


class Pulse:
    """A private sound server with a null sink, so that playback has somewhere to go."""

    def __init__(self, runtime):
        self.env = dict(PULSE_RUNTIME_PATH=os.path.join(runtime, "pulse"),
                        PULSE_STATE_PATH=os.path.join(runtime, "pulse-state"),
                        XDG_RUNTIME_DIR=runtime)

    def __enter__(self):
        env = dict(os.environ, **self.env)
        subprocess.run(["pulseaudio", "--daemonize=yes", "-n", "--exit-idle-time=-1",
                        "--load=module-native-protocol-unix",
                        "--load=module-null-sink sink_name=bench", "--load=module-always-sink"],
                       env=env, check=True, stderr=subprocess.DEVNULL)
        return self

    def playing(self):
        out = subprocess.run(["pactl", "list", "short", "sink-inputs"], env=dict(os.environ, **self.env),
                             capture_output=True, text=True).stdout
        return bool(out.strip())

    def __exit__(self, *exc):
        subprocess.run(["pulseaudio", "--kill"], env=dict(os.environ, **self.env),
                       stderr=subprocess.DEVNULL)


def minimise(pid, env):
    """Minimises the window as a user does, with its own minimise button (the window
    manager then iconifies it), and checks that it really is minimised."""
    subprocess.run(["xdotool", "mousemove", "1164", "16", "click", "1"], env=env, check=True)
    win = subprocess.run(["xdotool", "search", "--pid", str(pid), "--name",
                          "^Ostrel Media Player$"], env=env, capture_output=True,
                         text=True).stdout.split()
    for _ in range(20):
        time.sleep(0.5)
        states = [subprocess.run(["xprop", "-id", w, "WM_STATE"], env=env, capture_output=True,
                                 text=True).stdout for w in win]
        if any("Iconic" in state for state in states):
            return
    raise RuntimeError(f"the window did not minimise: {states}")


def play_in_window(player, env, pulse, seconds):
    """Starts the player, plays the first card and returns the web process's CPU share
    with the library view shown, then with the window minimised, and whether sound still
    flowed at the end."""
    proc = subprocess.Popen([player], env=env, stderr=subprocess.PIPE,
                            stdout=subprocess.DEVNULL, text=True)
    try:
        for line in proc.stderr:
            if line.startswith("ostrel-mark first-cards"):
                break
        web = web_process(proc.pid)
        # The first card of the library view (the window fills the 1280 x 720 screen).
        subprocess.run(["xdotool", "mousemove", "350", "300", "click", "1"], env=env, check=True)
        time.sleep(2)
        subprocess.run(["xdotool", "mousemove", "1270", "10"], env=env, check=True)
        for _ in range(30):
            if pulse.playing():
                break
            time.sleep(0.5)
        else:
            raise RuntimeError("the player did not start playing")
        time.sleep(3)
        visible = cpu_share(web, seconds)
        minimise(proc.pid, env)
        time.sleep(3)
        hidden = cpu_share(web, seconds)
        return visible, hidden, pulse.playing()
    finally:
        stop(proc)


# The settings a new user has (the visualiser strip on), and the same with the strip off.
PLAYBACK_CASES = (("defaults", None), ("visualiser off", {"visualizerOn": False}))


def bare_page_playing(build, env, pulse, track, seconds, mode=None):
    """The engine's own cost of playing the file: the web process of a bare
    page whose only content is an audio element playing it (with mode
    "--graph", through a Web Audio analyser; with "--strip", through that
    analyser, drawing its spectrum as the player's strip)."""
    bare = subprocess.Popen([os.path.join(build, "bench/bare_page"), "--play", track]
                            + ([mode] if mode else []), env=env,
                            stderr=subprocess.DEVNULL, stdout=subprocess.DEVNULL)
    try:
        for _ in range(60):
            if pulse.playing() and web_process(bare.pid):
                break
            time.sleep(0.5)
        time.sleep(3)
        return cpu_share(web_process(bare.pid), seconds)
    finally:
        stop(bare)


def playback(build, report, seconds=20):
    player = os.path.join(build, "app/ostrel")
    with tempfile.TemporaryDirectory(prefix="ostrel-bench-play-") as work, Xvfb() as x:
        home = os.path.join(work, "home")
        runtime = os.path.join(work, "run")
        os.makedirs(runtime, mode=0o700)
        track = tone_library(home)
        with Pulse(runtime) as pulse:
            env = dict(os.environ, HOME=home, DISPLAY=x.display, OSTREL_STARTUP_MARKS="1",
                       GSETTINGS_BACKEND="memory", **pulse.env)
            env.pop("WAYLAND_DISPLAY", None)
            gst = subprocess.Popen(["gst-launch-1.0", "-q", "playbin", "uri=file://" + track,
                                    "audio-sink=fakesink sync=true"], env=env,
                                   stdout=subprocess.DEVNULL)
            time.sleep(3)
            peer = cpu_share(gst.pid, seconds)
            gst.terminate()
            gst.wait()
            report.figure("gst-launch-1.0 playbin, fakesink sync=true", 100 * peer, "% core")
            floor = bare_page_playing(build, env, pulse, track, seconds)
            report.figure("bare page's web process, playing the file", 100 * floor, "% core")
            graph_floor = bare_page_playing(build, env, pulse, track, seconds, "--graph")
            report.figure("bare page's web process, playing through an analyser", 100 * graph_floor,
                          "% core")
            strip_floor = bare_page_playing(build, env, pulse, track, seconds, "--strip")
            report.figure("bare page's web process, playing with a spectrum strip", 100 * strip_floor,
                          "% core")
            # A window manager, so that the window can be minimised.
            wm = subprocess.Popen(["metacity", "--replace"], env=env, stderr=subprocess.DEVNULL)
            time.sleep(1)
            settings = os.path.join(home, "OstrelMediaPlayer/settings.json")
            for name, overrides in PLAYBACK_CASES:
                if overrides is None:
                    if os.path.exists(settings):
                        os.remove(settings)
                else:
                    with open(settings, "w") as f:
                        json.dump(overrides, f)
                visible, hidden, still = play_in_window(player, env, pulse, seconds)
                report.figure(f"player web process, {name}, playing", 100 * visible, "% core")
                report.figure(f"player web process, {name}, hidden", 100 * hidden, "% core")
                report.ratio(f"{name}: playing / gst-launch", 100 * visible, 100 * peer, 3, "%")
                report.ratio(f"{name}: playing / bare page playing", 100 * visible, 100 * floor, None, "%")
                if overrides is None:
                    report.ratio(f"{name}: playing / bare page playing with a strip", 100 * visible,
                                 100 * strip_floor, None, "%")
                    report.ratio(f"{name}: hidden / bare page playing through an analyser",
                                 100 * hidden, 100 * graph_floor, None, "%")
                report.ratio(f"{name}: playing / 5 % of a core", 100 * visible, 5, 1, "%")
                report.ratio(f"{name}: hidden / 5 % of a core", 100 * hidden, 5, 1, "%")
                if not still:
                    report.missed += 1
                    print(f"{name}: playback stopped when the window was hidden  MISSED")
            wm.terminate()
            wm.wait()


def main():
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build")
    what = sys.argv[2] if len(sys.argv) > 2 else "startup"
    report = Report()
    if what == "startup":
        sizes = [int(s) for s in sys.argv[3:]] or [200, 10000, 100000]
        startup(build, sizes, report)
    elif what == "playback":
        playback(build, report)
    elif what == "interaction":
        from window_interaction import interaction
        interaction(build, int(sys.argv[3]) if len(sys.argv) > 3 else 100000, report)
    elif what == "scrolling":
        from window_scrolling import long_lists
        long_lists(build, int(sys.argv[3]) if len(sys.argv) > 3 else 100000, report)
    else:
        sys.exit(f"unknown measurement: {what}")
    sys.exit(1 if report.missed else 0)


if __name__ == "__main__":
    main()
