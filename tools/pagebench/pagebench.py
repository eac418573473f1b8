#!/usr/bin/env python3
"""The web page's drawing at a phone's pixel ratios: the busy battle's frame rate, render calls and
texture switches, and how soon the main panel takes a tap, in headless Chromium with a phone's
screen (390 x 844 points, touch) at device pixel ratios 1, 2 and 3.

    pagebench.py --site build-web/site [--ratios 1 2 3] [--seconds 6] [--shots DIR]

First tap: a script put in the page before it loads asks the game, in every animation frame, to
tap the main panel's start button (the automation "click", through the real input routing); the
time is the page's clock from navigation to the first tap the button takes.
The busy battle: that tap starts the battle; then every elemental skill is granted and raised to
its highest levels, it rains, and 150 enemies of the marching troop types stand over the field,
kept at 150 as they fall (debug commands). The page's own animation frames run the game; over
`seconds` the frames drawn give the rate, and the render calls and texture switches of the drawn
frames (the "render" state, read in frames) their median and maximum. The wasm heap's size (the
game's heap: it grows only when full), the texture pages' bytes and the resident memory of the
browser's page process and GPU process (where WebGL keeps the textures) are reported too.
Pictures (with --shots): the page opened with ?automation=1&seed=7 and run the same number of
frames at each ratio, the main panel and a battle, the reference canvas's part of the screen (the
game fills the screen and says where that part lies) scaled to 750 x 1334 and compared with ratio
1's (or with an earlier ratio 1's, --against): the share of pixels whose channels differ by more than 48 of 255, once both are blurred by 1.5 pixels (ratio 1 has 390 pixels
across, so its edges are soft at 750; what is compared is what shows, not how sharp), and unblurred.

Needs Debian's chromium, chromium-driver and python3-selenium (as the page's tests), and PIL for
the pictures. Run with Debian's python (/usr/bin/python3)."""
import argparse
import io
import json
import os
import statistics
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "web"))
from browser import PHONE, Failure, browser_log, open_browser, serve_site  # noqa: E402

START_GAME = "panelRoot/MainPanel/startGame"
TROOPS = ["Infantry", "Hypaspist", "Archers", "Cavalry", "Drumming", "Ballista", "Leader"]
SKILLS = ["Lei", "Feng", "Tu", "Bing", "Huo"]
ENEMIES = 150
DIFFER = 48  # of 255, in any channel
SOFTEN = 1.5  # pixels of Gaussian blur at 750 x 1334 before comparing
GOAL_CALLS, GOAL_SWITCHES = 30, 20

# Put in the page before its own scripts: taps the start button in every animation frame until it
# takes one, and keeps the time.
FIRST_TAP = """
window.__firstTap = null;
(function tryTap() {
  var m = window.Module;
  if (m && m.shoucheng) {
    try {
      var a = JSON.parse(m.shoucheng.command('{"cmd": "click", "path": "%s"}'));
      if (a.ok && a.reached && a.active) { window.__firstTap = performance.now(); return; }
    } catch (e) {}
  }
  requestAnimationFrame(tryTap);
})();
""" % START_GAME

# Counts the frames and reads the render state of each for `ms`; keeps the field full meanwhile.
MEASURE = """
var done = arguments[arguments.length - 1], ms = arguments[0], troops = arguments[1], enemies = arguments[2];
function ask(o) { return JSON.parse(Module.shoucheng.command(JSON.stringify(o))); }
var frames = 0, calls = [], switches = [], began = performance.now(), i = 0, freed0 = null, freed = 0, bytes = 0;
function fill() {
  var n = (ask({cmd: 'state', only: ['enemies']}).state.enemies || []).length;
  for (; n < enemies; ++n, ++i)
    ask({cmd: 'debug', line: 'spawn ' + troops[i % troops.length] + ' 30 ' + (-330 + (i * 47) % 660) + ' ' +
         (560 + (i * 73) % 760)});
}
function frame(now) {
  ++frames;
  var r = ask({cmd: 'state', only: ['render']}).state.render;
  if (r) {
    calls.push(r.renderCalls); switches.push(r.textureSwitches);
    if (freed0 === null) freed0 = r.picturesFreed;
    freed = r.picturesFreed - freed0; bytes = r.pageBytes;
  }
  if (frames % 30 == 0) fill();
  if (now - began < ms) { requestAnimationFrame(frame); return; }
  done({fps: frames * 1000 / (now - began), calls: calls, switches: switches, freed: freed, pageBytes: bytes,
        heap: (typeof HEAP8 !== 'undefined') ? HEAP8.length : (Module.HEAP8 ? Module.HEAP8.length : 0)});
}
fill();
requestAnimationFrame(frame);
"""


def say(text):
    print("pagebench: " + text, flush=True)


def send(driver, cmd, **args):
    args["cmd"] = cmd
    return json.loads(driver.execute_script("return Module.shoucheng.command(arguments[0])", json.dumps(args)))


def descendants(pid):
    """The processes under `pid` (its children, theirs and so on), from /proc."""
    children = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as stat:
                parent = int(stat.read().rsplit(")", 1)[1].split()[1])
        except (OSError, IndexError, ValueError):
            continue
        children.setdefault(parent, []).append(int(entry))
    found, todo = [], [pid]
    while todo:
        for child in children.get(todo.pop(), []):
            found.append(child)
            todo.append(child)
    return found


def process_memory(driver):
    """The resident memory of the browser's page and GPU processes, now and at their peak (MB):
    {"renderer": (now, peak), "gpu": (now, peak)}, the largest of each kind."""
    out = {}
    for pid in descendants(driver.service.process.pid):
        try:
            with open(f"/proc/{pid}/cmdline") as f:
                command = f.read()
            with open(f"/proc/{pid}/status") as f:
                status = dict(line.split(":", 1) for line in f if ":" in line)
        except OSError:
            continue
        kind = "renderer" if "--type=renderer" in command else "gpu" if "--type=gpu-process" in command else None
        if not kind or "VmRSS" not in status:
            continue
        now = int(status["VmRSS"].split()[0]) / 1024
        peak = int(status.get("VmHWM", status["VmRSS"]).split()[0]) / 1024
        if now > out.get(kind, (0, 0))[0]:
            out[kind] = (now, peak)
    return out


def busy_battle(driver, seconds):
    for skill in SKILLS:
        send(driver, "debug", line="grant " + skill)
        for kind in ["Att", "Range", "CoolDown", "MaxPeople"]:
            for _ in range(20):
                send(driver, "debug", line=f"upgrade {skill} {kind}")
    send(driver, "debug", line="weather Rain")
    driver.set_script_timeout(seconds + 60)
    return driver.execute_async_script(MEASURE, seconds * 1000, TROOPS, ENEMIES)


def one_ratio(url, ratio, seconds, work):
    driver = open_browser(os.path.join(work, f"profile-{ratio}"), pixel_ratio=ratio)
    try:
        driver.set_page_load_timeout(120)
        driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": FIRST_TAP})
        driver.get(url)
        driver.set_script_timeout(120)
        tap = driver.execute_async_script("""
            var done = arguments[0];
            (function wait() { if (window.__firstTap !== null) done(window.__firstTap); else setTimeout(wait, 20); })();""")
        result = busy_battle(driver, seconds)
        result["tap"] = tap / 1000
        result["memory"] = process_memory(driver)
        return result
    except Exception as error:
        raise Failure(f"ratio {ratio}: {error}\n{browser_log(driver)}")
    finally:
        driver.quit()


def game_area(driver, image):
    """The reference canvas's part of the page's picture, at 750 x 1334: the game fills the screen
    and says where the reference canvas lies on it (state.screen), in the screen's own units."""
    from PIL import Image
    screen = send(driver, "state", only=["screen"])["state"]["screen"]
    sw, sh = screen["size"]
    canvas = screen["canvas"]
    w, h = image.size
    kx, ky = w / sw, h / sh
    box = (max(0, round(canvas["x"] * kx)), max(0, round(canvas["y"] * ky)),
           min(w, round((canvas["x"] + canvas["width"]) * kx)), min(h, round((canvas["y"] + canvas["height"]) * ky)))
    return image.convert("RGB").crop(box).resize((750, 1334), Image.LANCZOS)


def pictures(url, ratio, work, shots):
    from PIL import Image
    driver = open_browser(os.path.join(work, f"shots-{ratio}"), pixel_ratio=ratio)
    out = {}
    try:
        driver.set_page_load_timeout(120)
        driver.get(url + "?automation=1&seed=7")
        driver.set_script_timeout(120)
        driver.execute_async_script("""
            var done = arguments[0];
            (function wait() {
              try { if (JSON.parse(Module.shoucheng.command('{"cmd": "step", "frames": 1}')).ok) { done(); return; } }
              catch (e) {}
              setTimeout(wait, 50);
            })();""")
        for name, steps in [("main-panel", 400), ("battle", 300)]:
            if name == "battle":
                send(driver, "click", path=START_GAME)
            send(driver, "step", frames=steps)
            shot = Image.open(io.BytesIO(driver.get_screenshot_as_png()))
            small = game_area(driver, shot)
            path = os.path.join(shots, f"page-{name}-ratio{ratio}.png")
            small.save(path)
            out[name] = small
    finally:
        driver.quit()
    return out


def differing(a, b, soften=0):
    """The share of pixels whose channels differ by more than DIFFER, after a Gaussian blur of
    `soften` pixels of both (ratio 1 has 390 pixels across, so at 750 its edges are soft)."""
    if soften:
        from PIL import ImageFilter
        a, b = a.filter(ImageFilter.GaussianBlur(soften)), b.filter(ImageFilter.GaussianBlur(soften))
    pa, pb = a.load(), b.load()
    count = 0
    for y in range(a.size[1]):
        for x in range(a.size[0]):
            p, q = pa[x, y], pb[x, y]
            if max(abs(p[0] - q[0]), abs(p[1] - q[1]), abs(p[2] - q[2])) > DIFFER:
                count += 1
    return count / (a.size[0] * a.size[1])


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--site", required=True, help="the built page's folder")
    parser.add_argument("--ratios", type=float, nargs="+", default=[1, 2, 3])
    parser.add_argument("--seconds", type=float, default=6)
    parser.add_argument("--shots", help="where the compared pictures go (none without it)")
    parser.add_argument("--against", help="a folder of earlier pictures (page-<name>-ratio1.png) to compare "
                        "with in place of this run's ratio 1")
    args = parser.parse_args()
    try:
        server, url = serve_site(args.site)
    except Failure as failure:
        raise SystemExit(f"pagebench: {failure}")
    work = tempfile.mkdtemp(prefix="sc-pagebench-")
    rows = []
    try:
        for ratio in args.ratios:
            r = one_ratio(url, ratio, args.seconds, work)
            rows.append((ratio, r))
            calls, switches = r["calls"] or [0], r["switches"] or [0]
            say(f"ratio {ratio:g} ({PHONE['width'] * ratio:.0f} x {PHONE['height'] * ratio:.0f}): "
                f"{r['fps']:.1f} frames a second; render calls median {statistics.median(calls):.0f} "
                f"max {max(calls)}; texture switches median {statistics.median(switches):.0f} max {max(switches)} "
                f"(goal: at most {GOAL_CALLS} and {GOAL_SWITCHES}); first tap {r['tap']:.3f} s after navigation; "
                f"wasm heap {r['heap'] / 2**20:.0f} MB; pages {(r.get('pageBytes') or 0) / 2**20:.0f} MB, "
                f"{r.get('freed') or 0} pictures freed to make room while measured; resident "
                + ", ".join(f"{kind} process {now:.0f} MB (peak {peak:.0f})"
                            for kind, (now, peak) in sorted(r["memory"].items())))
        if args.shots:
            os.makedirs(args.shots, exist_ok=True)
            first, against = None, f"ratio {args.ratios[0]:g}'s"
            if args.against:
                from PIL import Image
                first = {name: Image.open(os.path.join(args.against, f"page-{name}-ratio1.png")).convert("RGB")
                         for name in ["main-panel", "battle"]}
                against = "the earlier ratio 1's"
            for ratio in args.ratios:
                shots = pictures(url, ratio, work, args.shots)
                if first is None:
                    first = shots
                    continue
                for name, picture in shots.items():
                    say(f"ratio {ratio:g} {name}: {100 * differing(picture, first[name], SOFTEN):.2f} % of pixels "
                        f"differ from {against} by more than {DIFFER}/255 after a blur of {SOFTEN} px (goal: at "
                        f"most 1 %); {100 * differing(picture, first[name]):.2f} % unblurred")
            say(f"pictures in {args.shots}")
    except Failure as failure:
        raise SystemExit(f"pagebench: {failure}")
    finally:
        server.shutdown()
    return 0


if __name__ == "__main__":
    sys.exit(main())
