#!/usr/bin/env python3
"""The web page's drawing at a phone's pixel ratios: the busy battle's frame rate, render calls and
texture switches, and how soon the main panel takes a tap, in headless Chromium with a phone's
screen (390 x 844 points, touch) at device pixel ratios 1, 2 and 3.

    pagebench.py --site build-web/site [--ratios 1 2 3] [--seconds 6] [--shots DIR]
    pagebench.py --site build-web/site --seconds 0 [--runs 7] [--tap-against OTHER/site]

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
With --seconds 0 only the first tap is measured (no battle), `runs` times at each ratio, giving the
median; with --tap-against the runs alternate with another build's page (before and after a change,
in the same minutes of a shared machine), run for run. --profile adds one start of each page under
Chromium's CPU profiler (DevTools' Profiler domain) and prints where the time to the tap went; the
game's functions have names in a page linked with --profiling-funcs (configure a second web build
as `make web` does, adding -DCMAKE_EXE_LINKER_FLAGS=--profiling-funcs).
Pictures (with --shots): the page opened with ?automation=1&seed=7 and run the same number of
frames at each ratio, the main panel and a battle, the reference canvas's part of the screen (the
game fills the screen and says where that part lies) scaled to 750 x 1334 and compared with ratio
1's (or with an earlier ratio 1's, --against): the share of pixels whose channels differ by more than 48 of 255, once both are blurred by 1.5 pixels (ratio 1 has 390 pixels
across, so its edges are soft at 750; what is compared is what shows, not how sharp), and unblurred.

Needs Debian's chromium, chromium-driver and python3-selenium (as the page's tests), and PIL for
the pictures. Run with Debian's python (/usr/bin/python3)."""
import argparse
import collections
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
      if (a.ok && a.reached && a.active) {
        window.__firstTap = performance.now();
        if (window.__tapMark) window.__tapMark();
        return;
      }
    } catch (e) {}
  }
  requestAnimationFrame(tryTap);
})();
""" % START_GAME

# With --profile: the tap's moment marked in the CPU profile by a function that runs for 1 ms.
TAP_MARK = """
window.__tapMark = function firstTapTaken() { var t = performance.now(); while (performance.now() - t < 1) {} };
"""
# The start-up's shares in a CPU profile, by the first listed function found on each sample's stack.
SHARES = [("SVG rasterisation", ["IMG_LoadSizedSVG_RW"]),
          ("pictures into pages (convert, upload)", ["SdlTexturePages::Place"]),
          ("text", ["SdlRenderer::TextFor"]),
          ("sound (clip lengths, device)", ["FinishOpeningAudio", "SilentAudioBackend", "SdlAudioBackend"]),
          ("settings store (SQLite)", ["SettingsStore::Open"]),
          ("GL context and renderer", ["SdlHost::Open"]),
          ("scene and templates", ["SceneLoader::Load", "Template::Parse"]),
          ("the rest of the game's frames", ["SdlHost::Frame"]),
          ("the rest of main()", ["Module._main"]),
          ("browser: wasm compile, compositing, canvas read back, GC", ["(program)", "(garbage collector)"]),
          ("idle", ["(idle)"]),
          ("the page's script, files, data package", None)]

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


def one_ratio(url, ratio, seconds, work, run=0):
    """The first tap's time, and with `seconds` the busy battle's figures; a fresh browser profile
    each time (nothing cached, no service worker)."""
    driver = open_browser(os.path.join(work, f"profile-{ratio}-{run}"), pixel_ratio=ratio)
    try:
        driver.set_page_load_timeout(120)
        driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": FIRST_TAP})
        driver.get(url)
        driver.set_script_timeout(120)
        tap = driver.execute_async_script("""
            var done = arguments[0];
            (function wait() { if (window.__firstTap !== null) done(window.__firstTap); else setTimeout(wait, 20); })();""")
        result = busy_battle(driver, seconds) if seconds > 0 else {}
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


def profile_start(url, ratio, work, out):
    """One first tap under the CPU profiler (the page built with --profiling-funcs names the game's
    functions): writes the profile (DevTools opens a .cpuprofile) and returns the milliseconds of each
    share from navigation to the tap."""
    driver = open_browser(os.path.join(work, f"profile-cpu-{ratio}"), pixel_ratio=ratio)
    try:
        driver.set_page_load_timeout(120)
        driver.get(url + "manifest.webmanifest")  # the same site, so that the profiler follows the page
        for source in (TAP_MARK, FIRST_TAP):
            driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": source})
        driver.execute_cdp_cmd("Profiler.enable", {})
        driver.execute_cdp_cmd("Profiler.setSamplingInterval", {"interval": 250})
        driver.execute_cdp_cmd("Profiler.start", {})
        driver.get(url)
        driver.set_script_timeout(120)
        driver.execute_async_script("""
            var done = arguments[0];
            (function wait() { if (window.__firstTap !== null) setTimeout(done, 50); else setTimeout(wait, 20); })();""")
        profile = driver.execute_cdp_cmd("Profiler.stop", {})["profile"]
    finally:
        driver.quit()
    with open(out, "w") as f:
        json.dump(profile, f)
    nodes = {n["id"]: n for n in profile["nodes"]}
    parent = {c: n["id"] for n in profile["nodes"] for c in n.get("children", [])}
    share_of = {}

    def share(node):
        if node not in share_of:
            names, at = [], node
            while at is not None:
                names.append(nodes[at]["callFrame"]["functionName"])
                at = parent.get(at)
            share_of[node] = next(name for name, keys in SHARES
                                  if keys is None or any(k in n for k in keys for n in names))
        return share_of[node]

    shares = collections.Counter()
    t = profile["startTime"]
    times = []
    for delta in profile["timeDeltas"]:
        t += delta
        times.append(t)
    for i, node in enumerate(profile["samples"][:-1]):
        if nodes[node]["callFrame"]["functionName"] == "firstTapTaken":
            break
        shares[share(node)] += (times[i + 1] - times[i]) / 1000
    return shares


def first_taps(args):
    """Only the first tap, `runs` times at each ratio; in turn with another page when asked."""
    sites = [("this page", args.site)] + ([("the other page", args.tap_against)] if args.tap_against else [])
    servers = []
    try:
        urls = []
        for _, site in sites:
            server, url = serve_site(site)
            servers.append(server)
            urls.append(url)
        work = tempfile.mkdtemp(prefix="sc-pagebench-")
        for ratio in args.ratios:
            taps = [[] for _ in sites]
            for run in range(max(1, args.runs)):
                # The order turns each run, so that neither page always goes first.
                order = list(range(len(sites)))
                if run % 2:
                    order.reverse()
                for i in order:
                    taps[i].append(one_ratio(urls[i], ratio, 0, work, run * len(sites) + i)["tap"])
            for (name, _), t in zip(sites, taps):
                say(f"ratio {ratio:g} ({PHONE['width'] * ratio:.0f} x {PHONE['height'] * ratio:.0f}), {name}: "
                    f"first tap {statistics.median(t):.3f} s after navigation (median of {len(t)}: "
                    f"{' '.join(f'{x:.3f}' for x in t)})")
            if args.profile:
                os.makedirs(args.profile, exist_ok=True)
                for i, (name, _) in enumerate(sites):
                    out = os.path.join(args.profile, f"start-{'this' if i == 0 else 'other'}-ratio{ratio:g}.cpuprofile")
                    shares = profile_start(urls[i], ratio, work, out)
                    whole = sum(shares.values()) or 1
                    say(f"ratio {ratio:g}, {name}, profiled to the first tap ({whole:.0f} ms sampled; {out}): " +
                        "; ".join(f"{share} {shares[share]:.0f} ms ({100 * shares[share] / whole:.0f} %)"
                                  for share, _ in SHARES))
            if len(sites) == 2:
                say(f"ratio {ratio:g}: this page's first tap is {statistics.median(taps[0]) / statistics.median(taps[1]):.2f} "
                    f"of the other's (medians); run for run {statistics.median(a / b for a, b in zip(*taps)):.2f}")
    except Failure as failure:
        raise SystemExit(f"pagebench: {failure}")
    finally:
        for server in servers:
            server.shutdown()
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--site", required=True, help="the built page's folder")
    parser.add_argument("--ratios", type=float, nargs="+", default=[1, 2, 3])
    parser.add_argument("--seconds", type=float, default=6)
    parser.add_argument("--shots", help="where the compared pictures go (none without it)")
    parser.add_argument("--against", help="a folder of earlier pictures (page-<name>-ratio1.png) to compare "
                        "with in place of this run's ratio 1")
    parser.add_argument("--runs", type=int, default=5, help="first taps measured at each ratio (--seconds 0)")
    parser.add_argument("--tap-against", help="another built page's folder, its first taps measured in turn "
                        "with this one's (--seconds 0)")
    parser.add_argument("--profile", help="a folder: one more start of each page under the CPU profiler, its "
                        "shares printed and the profile written there (--seconds 0; build the page with "
                        "--profiling-funcs to see the game's functions by name)")
    args = parser.parse_args()
    if args.seconds <= 0:
        return first_taps(args)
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
