#!/usr/bin/env python3
"""The web page in a phone's browser: serves the built page on 127.0.0.1, opens it in headless
Chromium with a phone's screen (390 x 844 points, touch), waits until the canvas shows the main panel
(a picture unlike the loading screen's) and keeps a screenshot of it.

Needs Debian's chromium, chromium-driver and python3-selenium (scripts/install-deps); the browser is
found on PATH, or named by SC_CHROMIUM (and its driver by SC_CHROMEDRIVER)."""
import argparse
import io
import os
import shutil
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "web"))
import serve  # noqa: E402

PHONE = {"width": 390, "height": 844, "pixelRatio": 3, "touch": True}
PHONE_AGENT = ("Mozilla/5.0 (Linux; Android 13; Pixel 7) AppleWebKit/537.36 (KHTML, like Gecko) "
               "Chrome/120.0 Mobile Safari/537.36")


def fail(text):
    print(f"web smoke test: FAILED: {text}", flush=True)
    sys.exit(1)


def find_program(setting, names):
    named = os.environ.get(setting)
    if named:
        if not os.access(named, os.X_OK):
            fail(f"{setting} names {named}, which is not a program")
        return named
    for name in names:
        found = shutil.which(name)
        if found:
            return found
    fail(f"none of {', '.join(names)} is on PATH (scripts/install-deps installs them; "
         f"or name one with {setting})")


def open_browser(profile):
    try:
        from selenium import webdriver
        from selenium.webdriver.chrome.service import Service
    except ImportError:
        fail(f"python3-selenium is missing for {sys.executable} (scripts/install-deps installs it "
             "for Debian's /usr/bin/python3)")
    options = webdriver.ChromeOptions()
    options.binary_location = find_program("SC_CHROMIUM", ["chromium", "chromium-browser"])
    for flag in ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update", "--disable-sync",
                 "--autoplay-policy=user-gesture-required", f"--user-data-dir={profile}"]:
        options.add_argument(flag)
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")  # Chromium refuses to run as root with its sandbox
    options.add_experimental_option("mobileEmulation", {"deviceMetrics": PHONE, "userAgent": PHONE_AGENT})
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    service = Service(find_program("SC_CHROMEDRIVER", ["chromedriver"]))
    return webdriver.Chrome(service=service, options=options)


def picture(driver):
    from PIL import Image
    return Image.open(io.BytesIO(driver.get_screenshot_as_png())).convert("RGB")


def colours(image):
    """The number of distinct colours in a small copy: a drawn panel has many, a loading screen few."""
    return len(set(image.resize((98, 211)).getdata()))


def difference(a, b):
    """The share of pixels that differ clearly between two pictures of the same size."""
    from PIL import ImageChops
    if a.size != b.size:
        return 1.0
    diff = ImageChops.difference(a, b).convert("L").point(lambda v: 255 if v > 40 else 0)
    return sum(1 for v in diff.resize((98, 211)).getdata() if v > 127) / (98 * 211)


def browser_log(driver):
    try:
        return "\n".join(f"  {e['level']}: {e['message']}" for e in driver.get_log("browser"))
    except Exception:  # the log is only for the failure message
        return "  (no browser log)"


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--site", required=True, help="the built page's folder")
    parser.add_argument("--shots", required=True, help="where the screenshots go")
    parser.add_argument("--timeout", type=float, default=180, help="seconds to wait for the main panel")
    args = parser.parse_args()
    try:
        server = serve.make_server(args.site, 0, quiet=True)
    except (FileNotFoundError, OSError) as error:
        fail(str(error))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    url = f"http://127.0.0.1:{server.server_address[1]}/"
    os.makedirs(args.shots, exist_ok=True)
    profile = tempfile.mkdtemp(prefix="shoucheng-chromium-")
    driver = None
    try:
        driver = open_browser(profile)
        driver.set_page_load_timeout(60)
        driver.get(url)
        size = driver.execute_script("return [innerWidth, innerHeight, devicePixelRatio, 'ontouchstart' in window]")
        if size[:2] != [PHONE["width"], PHONE["height"]] or not size[3]:
            fail(f"the page does not see a phone's touch screen: {size}")
        loading = picture(driver)
        loading.save(os.path.join(args.shots, "web-loading.png"))
        deadline = time.monotonic() + args.timeout
        last = None
        while True:
            state = driver.execute_script(
                "return [document.body.dataset.started || '', document.body.dataset.failed || '']")
            if state[1]:
                fail(f"the page failed to start:\n{browser_log(driver)}")
            if state[0]:
                shot = picture(driver)
                # The panel is drawn and settled: rich in colour, unlike the loading screen, and the
                # same in two pictures in a row.
                if (colours(shot) >= 64 and difference(shot, loading) > 0.2 and last is not None
                        and difference(shot, last) < 0.02):
                    break
                last = shot
            if time.monotonic() > deadline:
                if last is not None:
                    last.save(os.path.join(args.shots, "web-timeout.png"))
                fail(f"no main panel within {args.timeout:.0f} s (started: {bool(state[0])}):\n"
                     f"{browser_log(driver)}")
            time.sleep(1)
        path = os.path.join(args.shots, "web-main-panel.png")
        shot.save(path)
        canvas = driver.execute_script(
            "var c = document.getElementById('canvas'); return [c.width, c.height]")
        expect = [PHONE["width"] * PHONE["pixelRatio"], PHONE["height"] * PHONE["pixelRatio"]]
        if canvas != expect:
            fail(f"the canvas has {canvas[0]} x {canvas[1]} pixels, not the screen's {expect[0]} x {expect[1]}")
        print(f"web smoke test: passed; the main panel is in {path}", flush=True)
    finally:
        if driver is not None:
            driver.quit()
        server.shutdown()
        shutil.rmtree(profile, ignore_errors=True)


if __name__ == "__main__":
    main()
