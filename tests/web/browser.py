"""Headless Chromium with a phone's screen (390 x 844 points, touch) for the web page's tests, and
the built page served on 127.0.0.1.

Needs Debian's chromium, chromium-driver and python3-selenium (scripts/install-deps); the browser is
found on PATH, or named by SC_CHROMIUM (and its driver by SC_CHROMEDRIVER)."""
import os
import shutil
import sys
import threading

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "web"))
import serve  # noqa: E402

PHONE = {"width": 390, "height": 844, "pixelRatio": 3, "touch": True}
PHONE_AGENT = ("Mozilla/5.0 (Linux; Android 13; Pixel 7) AppleWebKit/537.36 (KHTML, like Gecko) "
               "Chrome/120.0 Mobile Safari/537.36")


class Failure(Exception):
    """A test's failure, with the text to print."""


def find_program(setting, names):
    named = os.environ.get(setting)
    if named:
        if not os.access(named, os.X_OK):
            raise Failure(f"{setting} names {named}, which is not a program")
        return named
    for name in names:
        found = shutil.which(name)
        if found:
            return found
    raise Failure(f"none of {', '.join(names)} is on PATH (scripts/install-deps installs them; "
                  f"or name one with {setting})")


def open_browser(profile, pixel_ratio=None):
    """Headless Chromium with the phone's screen; `pixel_ratio` replaces the phone's (3)."""
    try:
        from selenium import webdriver
        from selenium.webdriver.chrome.service import Service
    except ImportError:
        raise Failure(f"python3-selenium is missing for {sys.executable} (scripts/install-deps installs it "
                      "for Debian's /usr/bin/python3)")
    options = webdriver.ChromeOptions()
    options.binary_location = find_program("SC_CHROMIUM", ["chromium", "chromium-browser"])
    for flag in ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update", "--disable-sync",
                 "--autoplay-policy=user-gesture-required", f"--user-data-dir={profile}"]:
        options.add_argument(flag)
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")  # Chromium refuses to run as root with its sandbox
    metrics = dict(PHONE, pixelRatio=pixel_ratio or PHONE["pixelRatio"])
    options.add_experimental_option("mobileEmulation", {"deviceMetrics": metrics, "userAgent": PHONE_AGENT})
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    service = Service(find_program("SC_CHROMEDRIVER", ["chromedriver"]))
    return webdriver.Chrome(service=service, options=options)


def browser_log(driver):
    try:
        return "\n".join(f"  {e['level']}: {e['message']}" for e in driver.get_log("browser"))
    except Exception:  # the log is only for the failure message
        return "  (no browser log)"


def serve_site(site):
    """Serves the built page on a free port of 127.0.0.1; (the server, the page's address)."""
    try:
        server = serve.make_server(site, 0, quiet=True)
    except (FileNotFoundError, OSError) as error:
        raise Failure(str(error))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server, f"http://127.0.0.1:{server.server_address[1]}/"


def close_session(driver, server, work):
    """Ends a browser test: the browser, the page's server and the test's own folder, whichever were made."""
    if driver is not None:
        driver.quit()
    if server is not None:
        server.shutdown()
    shutil.rmtree(work, ignore_errors=True)


def check_phone_screen(driver):
    size = driver.execute_script("return [innerWidth, innerHeight, devicePixelRatio, 'ontouchstart' in window]")
    if size[:2] != [PHONE["width"], PHONE["height"]] or not size[3]:
        raise Failure(f"the page does not see a phone's touch screen: {size}")
