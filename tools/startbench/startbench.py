#!/usr/bin/env python3
"""How soon the windowed game takes its first tap, and how much it ships.

    startbench.py --build build [--runs 7]

Start: the built game is started in a window (on a private Xvfb display when there is no
DISPLAY) with --time-start, which taps the main panel's start button in every frame through the
window's event queue until one tap starts the battle. The time is the wall clock from just before
the process is started to the moment that line arrives. Each run uses a fresh data folder. The
runs' minimum, median and maximum are printed.

Size: the files the game needs at run time: the game binary stripped of its symbols, the shipped
content (assets/, without the sound recipes, which are build inputs) and the built assets (the
sounds and the font).

Only python3's standard library is used.
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

START_GOAL = 0.5  # seconds, the median
SIZE_GOAL = 8 * 1000 * 1000  # bytes
TAKEN = "start button took a tap"


def start_display():
    """An Xvfb display of our own; (process, DISPLAY value)."""
    read_end, write_end = os.pipe()
    proc = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1080x1920x24",
                             "-nolisten", "tcp"], pass_fds=(write_end,),
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = b""
    with os.fdopen(read_end, "rb") as pipe:
        while not number.endswith(b"\n"):
            chunk = pipe.read(1)
            if not chunk:
                break
            number += chunk
    if not number.strip():
        proc.kill()
        raise SystemExit("startbench: Xvfb did not start")
    return proc, ":" + number.decode().strip()


def one_start(game, env, timeout):
    """Seconds from the process start to the first tap the start button took."""
    data_dir = tempfile.mkdtemp(prefix="sc-startbench-")
    try:
        begin = time.perf_counter()
        proc = subprocess.Popen([game, "--time-start", "--data-dir", data_dir], env=env,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        seconds = None
        for line in proc.stdout:
            if TAKEN in line:
                seconds = time.perf_counter() - begin
                break
        try:
            _, err = proc.communicate(timeout=timeout)
        except subprocess.TimeoutExpired:
            proc.kill()
            _, err = proc.communicate()
        if seconds is None:
            raise SystemExit("startbench: the start button never took a tap (exit %s)\n%s"
                             % (proc.returncode, err[-3000:]))
        return seconds
    finally:
        shutil.rmtree(data_dir, ignore_errors=True)


def folder_bytes(root, skip=lambda path: False):
    total = 0
    for folder, _, files in os.walk(root):
        for name in files:
            path = os.path.join(folder, name)
            if not skip(path):
                total += os.path.getsize(path)
    return total


def sizes(build, source_assets):
    game = os.path.join(build, "shoucheng")
    with tempfile.TemporaryDirectory() as scratch:
        stripped = os.path.join(scratch, "shoucheng")
        subprocess.run(["strip", "-o", stripped, game], check=True)
        binary = os.path.getsize(stripped)
    recipes = os.path.join(source_assets, "audio")
    content = folder_bytes(source_assets,
                           lambda p: os.path.dirname(p) == recipes and p.endswith(".txt"))
    built = os.path.join(build, "assets")
    sounds = folder_bytes(os.path.join(built, "audio"))
    fonts = folder_bytes(os.path.join(built, "fonts"))
    other = folder_bytes(built) - sounds - fonts
    font_name = "font"
    if fonts == 0:  # a build without its own font draws with the system's
        found = subprocess.run(["fc-match", "-f", "%{file}", "WenQuanYi Micro Hei"],
                               capture_output=True, text=True)
        if found.returncode == 0 and os.path.exists(found.stdout):
            fonts, font_name = os.path.getsize(found.stdout), "font (the system's)"
    return [("game binary, stripped", binary), ("content (assets/)", content),
            ("sounds", sounds), (font_name, fonts), ("other built assets", other)]


def mb(n):
    return "%.2f MB" % (n / 1e6)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default="build", help="the build folder")
    parser.add_argument("--assets", default=os.path.join(here, "..", "..", "assets"),
                        help="the source assets")
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("--timeout", type=float, default=30)
    args = parser.parse_args()
    game = os.path.join(args.build, "shoucheng")
    if not os.path.exists(game):
        raise SystemExit("startbench: no game at %s; build it first" % game)

    env = dict(os.environ)
    display = None
    if not env.get("DISPLAY"):
        display, env["DISPLAY"] = start_display()
    try:
        one_start(game, env, args.timeout)  # a first run warms the disk cache; it is not counted
        runs = [one_start(game, env, args.timeout) for _ in range(args.runs)]
    finally:
        if display:
            display.terminate()
            display.wait()

    median = statistics.median(runs)
    print("Start in a window to the first tap the start button takes, %d runs:" % len(runs))
    print("  min %.3f s   median %.3f s   max %.3f s   (goal: median <= %.1f s)"
          % (min(runs), median, max(runs), START_GOAL))
    parts = sizes(args.build, os.path.abspath(args.assets))
    total = sum(n for _, n in parts)
    print("Run-time files:")
    for name, n in parts:
        print("  %-24s %10s" % (name, mb(n)))
    print("  %-24s %10s   (goal: <= %s)" % ("total", mb(total), mb(SIZE_GOAL)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
