#!/usr/bin/env python3
"""Times the game window's start and measures its peak memory beside a bare SDL2 + GL ES 3.0 window.

Starts one Xvfb, then runs each program in turn (A B C A B C ...) so that a busy machine slows all alike:
from launch to the log line that marks the first shown frame, then on to the first frame of a scene, then
SIGTERM after --hold seconds; the peak resident memory is /usr/bin/time -v's "Maximum resident set size".
Each game run gets a new, empty data folder unless --warm is given. Prints min, median and max.

    python3 bench/window_start.py --game build/chainshot --bare build/bench/bench_bare_window \
        [--game-before OTHER/chainshot] [--runs 7] [--hold 3]
"""
import argparse
import os
import re
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

# The first shown frame: the window's start colour, or (in builds without it) the line before the loop.
FIRST = re.compile(r"Window: first frame shown|Chainshot is running|bare_window: first frame shown")
SCENE = re.compile(r"Window: first scene frame shown")


def free_display():
    for number in range(140, 200):
        if not os.path.exists(f"/tmp/.X11-unix/X{number}") and not os.path.exists(f"/tmp/.X{number}-lock"):
            return number
    sys.exit("no free X display number")


def run_once(command, hold, env):
    data = tempfile.mkdtemp(prefix="window-bench-")
    timing = os.path.join(data, "time.txt")
    full = ["/usr/bin/time", "-v", "-o", timing] + [part.replace("{data}", data) for part in command]
    start = time.monotonic()
    child = subprocess.Popen(full, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, env=env)
    first = scene = None
    deadline = start + 30
    os.set_blocking(child.stderr.fileno(), False)
    buffer = ""
    while time.monotonic() < deadline and child.poll() is None:
        try:
            chunk = os.read(child.stderr.fileno(), 65536)
        except BlockingIOError:
            chunk = b""
        if chunk:
            buffer += chunk.decode(errors="replace")
            now = time.monotonic() - start
            if first is None and FIRST.search(buffer):
                first = now
            if scene is None and SCENE.search(buffer):
                scene = now
        if first is not None and time.monotonic() - start >= (scene or first) + hold:
            break
        time.sleep(0.002)
    # The program itself, not /usr/bin/time, gets the signal: it then leaves as the player's Ctrl+C does.
    subprocess.run(["pkill", "-TERM", "-P", str(child.pid)], check=False)
    child.wait(timeout=20)
    peak = None
    with open(timing) as report:
        for line in report:
            if "Maximum resident set size" in line:
                peak = int(line.split(":")[1]) / 1024.0
    shutil.rmtree(data, ignore_errors=True)
    return first, scene, peak


def summary(values, unit, scale=1.0):
    values = [v * scale for v in values if v is not None]
    if not values:
        return "-"
    return f"{min(values):.3f} / {statistics.median(values):.3f} / {max(values):.3f} {unit}"


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--game", required=True)
    parser.add_argument("--game-before")
    parser.add_argument("--bare", required=True)
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("--hold", type=float, default=3.0, help="seconds to keep each window after its start")
    parser.add_argument("--warm", action="store_true", help="one data folder kept over the runs")
    parser.add_argument("--args", default="", help="more arguments for the game, e.g. '--samples 4'")
    options = parser.parse_args()

    display = free_display()
    xvfb = subprocess.Popen(["Xvfb", f":{display}", "-screen", "0", "720x1280x24", "-nolisten", "tcp"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(1.0)
    env = dict(os.environ, DISPLAY=f":{display}")
    env.pop("WAYLAND_DISPLAY", None)
    warm = tempfile.mkdtemp(prefix="window-bench-warm-") if options.warm else None
    extra = options.args.split()
    programs = [("game", [options.game, "--data-dir", warm or "{data}"] + extra)]
    if options.game_before:
        programs.append(("game before", [options.game_before, "--data-dir", warm or "{data}"] + extra))
    programs.append(("bare window", [options.bare]))
    results = {name: [] for name, _ in programs}
    try:
        for _ in range(options.runs):
            for name, command in programs:
                results[name].append(run_once(command, options.hold, env))
    finally:
        xvfb.terminate()
        xvfb.wait()
        if warm:
            shutil.rmtree(warm, ignore_errors=True)
    print(f"{options.runs} runs each, interleaved; min / median / max; load average "
          f"{os.getloadavg()[0]:.1f} on {os.cpu_count()} cores")
    for name, runs in results.items():
        print(f"{name:12}  first frame {summary([r[0] for r in runs], 's')}   "
              f"scene frame {summary([r[1] for r in runs], 's')}   peak {summary([r[2] for r in runs], 'MiB')}")


if __name__ == "__main__":
    main()
