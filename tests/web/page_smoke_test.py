#!/usr/bin/env python3
"""The web page in a phone's browser: serves the built page on 127.0.0.1 and opens it in headless
Chromium with a phone's screen (390 x 844 points, touch).
- The page shows the main panel: its pictures are compared with the desktop game's own, drawn
  offscreen at the same size: the main panel's (which it must match) and the loading screen's (which it
  must not). A screenshot is kept.
- Progress is kept: coins set through the debug console are shown when the page is loaded again
  after it went to the background and was then ended abruptly (going to the background saves, and
  the store is written through to the browser's IndexedDB).
- A first visit downloads at most 12 MB: the page, the game's script and code, and its packed assets.
- The page's script reaches the automation commands (Module.shoucheng.command), the desktop game's
  own; while the page's animation frames run the game, "step" is refused.

Needs Debian's chromium, chromium-driver and python3-selenium (scripts/install-deps); the browser is
found on PATH, or named by SC_CHROMIUM (and its driver by SC_CHROMEDRIVER)."""
import argparse
import io
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

from browser import PHONE, Failure, browser_log, check_phone_screen, open_browser, serve_site

# What a first visit downloads (the game's files are named by their content), and how much of it a
# phone's connection should be asked to take uncompressed.
FIRST_VISIT = re.compile(r"^(index\.html|shoucheng\.[0-9a-f]{12}\.(js|wasm|data))$")
FIRST_VISIT_LIMIT = 12_000_000


def fail(text):
    print(f"web smoke test: FAILED: {text}", flush=True)
    sys.exit(1)


def picture(driver):
    from PIL import Image
    return Image.open(io.BytesIO(driver.get_screenshot_as_png())).convert("RGB")


def difference(a, b):
    """The share of pixels that differ clearly between two pictures of the same size."""
    from PIL import ImageChops
    if a.size != b.size:
        return 1.0
    diff = ImageChops.difference(a, b).convert("L").point(lambda v: 255 if v > 40 else 0)
    return sum(1 for v in diff.resize((98, 211)).getdata() if v > 127) / (98 * 211)


def desktop_picture(game, frames, folder):
    """The desktop game's picture after `frames` frames, offscreen at the phone's size, fresh data."""
    from PIL import Image
    data = tempfile.mkdtemp(prefix="data-", dir=folder)
    path = os.path.join(folder, f"desktop-{frames}.png")
    size = f"{PHONE['width']}x{PHONE['height']}"
    env = dict(os.environ, SDL_AUDIODRIVER="dummy", SDL_VIDEODRIVER="dummy")
    run = subprocess.run([game, "--offscreen", "--size", size, "--data-dir", data, "--frames", str(frames),
                          "--screenshot", path], env=env, capture_output=True, text=True, timeout=300)
    if run.returncode != 0:
        fail(f"{game} could not draw its reference picture:\n{run.stderr}")
    return Image.open(path).convert("RGB")


def desktop_commands(game, folder):
    """The command names the desktop game's automation mode answers to."""
    env = dict(os.environ, SDL_AUDIODRIVER="dummy", SDL_VIDEODRIVER="dummy")
    data = tempfile.mkdtemp(prefix="data-", dir=folder)
    run = subprocess.run([game, "--automation", "--data-dir", data], input='{"cmd": "commands"}\n', env=env,
                         capture_output=True, text=True, timeout=120)
    if run.returncode != 0 or not run.stdout:
        fail(f"{game} --automation did not answer \"commands\":\n{run.stderr}")
    return json.loads(run.stdout.splitlines()[0])["commands"]


def phone_sized(image):
    return image.resize((PHONE["width"], PHONE["height"]))


def coin_count(image):
    """The top bar's coin count, cut from a phone-sized copy of a picture (the bar at the screen's
    top, the count beside the coin at its left)."""
    return phone_sized(image).crop((30, 12, 110, 42))


def wait_for_main_panel(driver, main_panel, loading, timeout, shots):
    """Waits until the page has started and its picture is the main panel's; returns the screenshot."""
    deadline = time.monotonic() + timeout
    shot = None
    from selenium.common.exceptions import TimeoutException
    while True:
        try:
            state = driver.execute_script(
                "return [document.body.dataset.started || '', document.body.dataset.failed || '']")
        except TimeoutException:
            fail("the page stopped answering: its script runs on without returning to the browser "
                 f"(a wait that never ends?):\n{browser_log(driver)}")
        if state[1]:
            fail(f"the page failed to start:\n{browser_log(driver)}")
        if state[0]:
            shot = picture(driver)
            small = phone_sized(shot)
            if difference(small, main_panel) < 0.1 and difference(small, loading) > 0.3:
                return shot
        if time.monotonic() > deadline:
            if shot is not None:
                shot.save(os.path.join(shots, "web-timeout.png"))
            fail(f"no main panel within {timeout:.0f} s (started: {bool(state[0])}):\n{browser_log(driver)}")
        time.sleep(0.5)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--site", required=True, help="the built page's folder")
    parser.add_argument("--game", required=True, help="the desktop game, for the reference pictures")
    parser.add_argument("--shots", required=True, help="where the screenshots go")
    parser.add_argument("--timeout", type=float, default=180, help="seconds to wait for the main panel")
    args = parser.parse_args()
    try:
        server, url = serve_site(args.site)
    except Failure as failure:
        fail(str(failure))
    os.makedirs(args.shots, exist_ok=True)
    first_visit = sorted(name for name in os.listdir(args.site) if FIRST_VISIT.match(name))
    download = sum(os.path.getsize(os.path.join(args.site, name)) for name in first_visit)
    if download > FIRST_VISIT_LIMIT:
        fail(f"a first visit downloads {download / 1e6:.1f} MB ({', '.join(first_visit)}), "
             f"more than {FIRST_VISIT_LIMIT / 1e6:.0f} MB")
    print(f"web smoke test: a first visit downloads {download / 1e6:.1f} MB", flush=True)
    work = tempfile.mkdtemp(prefix="shoucheng-web-test-")
    loading = phone_sized(desktop_picture(args.game, 1, work))
    main_panel = phone_sized(desktop_picture(args.game, 400, work))
    driver = None
    try:
        try:
            driver = open_browser(os.path.join(work, "profile"))
        except Failure as failure:
            fail(str(failure))
        driver.set_page_load_timeout(60)
        # A spare tab, opened first so that opening it later does not send the game to the background.
        spare = driver.current_window_handle
        driver.switch_to.new_window("tab")
        driver.get(url + "?console")
        try:
            check_phone_screen(driver)
        except Failure as failure:
            fail(str(failure))
        shot = wait_for_main_panel(driver, main_panel, loading, args.timeout, args.shots)
        path = os.path.join(args.shots, "web-main-panel.png")
        shot.save(path)
        canvas = driver.execute_script("var c = document.getElementById('canvas'); return [c.width, c.height]")
        expect = [PHONE["width"] * PHONE["pixelRatio"], PHONE["height"] * PHONE["pixelRatio"]]
        if canvas != expect:
            fail(f"the canvas has {canvas[0]} x {canvas[1]} pixels, not the screen's {expect[0]} x {expect[1]}")
        print(f"web smoke test: the main panel shows ({path})", flush=True)
        # The page's script reaches the automation commands; the animation frames run the game, so
        # the commands that run frames are refused.
        ask = "return Module.shoucheng.command(arguments[0])"
        panels = json.loads(driver.execute_script(ask, '{"cmd": "state", "only": ["panels"]}'))
        if not panels.get("ok") or not panels["state"]["panels"].get("MainPanel"):
            fail(f"the page's automation command does not see the main panel: {panels}")
        commands = json.loads(driver.execute_script(ask, '{"cmd": "commands"}')).get("commands")
        if commands != desktop_commands(args.game, work):
            fail(f"the page answers to the commands {commands}, not to the desktop game's")
        step = json.loads(driver.execute_script(ask, {"cmd": "step", "frames": 5}))
        if step.get("ok") is not False or "?automation=1" not in step.get("error", ""):
            fail(f"a step was not refused while the animation frames run the game: {step}")

        from selenium.webdriver.common.action_chains import ActionChains
        from selenium.webdriver.common.keys import Keys
        ActionChains(driver).send_keys(Keys.F1).pause(0.5).send_keys("coins 777").pause(0.3) \
            .send_keys(Keys.ENTER).pause(0.5).send_keys(Keys.F1).pause(1).perform()
        if "coins 777 -> coins 777" not in browser_log(driver):
            fail(f"the debug console did not take the command:\n{browser_log(driver)}")
        # The game goes to the background (another tab comes to the front), and is then ended as a
        # phone may end it, with no word to it: what it wrote through on going to the background is
        # all that is kept.
        game = driver.current_window_handle
        driver.switch_to.window(spare)
        time.sleep(2)
        driver.switch_to.window(game)
        try:
            driver.execute_cdp_cmd("Page.crash", {})
        except Exception:  # the crash takes the command's answer with it
            pass
        driver.switch_to.window(spare)
        driver.get(url)
        reloaded = wait_for_main_panel(driver, main_panel, loading, args.timeout, args.shots)
        reloaded.save(os.path.join(args.shots, "web-reloaded.png"))
        if difference(coin_count(reloaded), coin_count(shot)) < 0.01:
            fail("the page loaded again shows the first visit's coins, not the 777 set before it ended")
        print("web smoke test: the coins set before the page ended are kept", flush=True)
        print("web smoke test: passed", flush=True)
    finally:
        if driver is not None:
            driver.quit()
        server.shutdown()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
