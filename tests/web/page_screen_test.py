#!/usr/bin/env python3
"""The web page on phones' screens, in headless Chromium: the page at 390 x 844 points (pixel ratio
3, a notch's safe-area insets emulated through the page's own CSS) and at 412 x 915 (ratio 2.625)
shows no bars, the top bar below the top inset and the bottom bar above the bottom one, and the
game's state gives the screen as the page measured it. Screenshots of the main panel and a battle
are kept.

Needs Debian's chromium, chromium-driver and python3-selenium (scripts/install-deps)."""
import argparse
import io
import os
import sys
import tempfile
import time

import browser
from browser import Failure, browser_log, close_session, open_browser, serve_site
from page_loop_test import START_GAME, Page

BATTLE = "panelRoot/BattlePanel"
# A phone's screen: CSS size, pixel ratio, safe-area insets (top, right, bottom, left).
PHONES = [(390, 844, 3, (47, 0, 34, 0)), (412, 915, 2.625, (0, 0, 0, 0))]
# The notch emulated: the page measures env(safe-area-inset-*) on its probe element, whose padding
# this rule sets as a notched phone's browser would.
NOTCH = """document.addEventListener('DOMContentLoaded', function () {
  var rule = document.createElement('style');
  rule.textContent = '#sc-safe-area { padding: %dpx %dpx %dpx %dpx !important; }';
  document.head.appendChild(rule);
});"""


def say(text):
    print(f"web screen test: {text}", flush=True)


def picture(driver):
    from PIL import Image
    return Image.open(io.BytesIO(driver.get_screenshot_as_png())).convert("RGB")


def bars(image):
    """Rows and columns of the screenshot that are all black: what nothing was drawn on."""
    width, height = image.size
    pixels = image.load()
    rows = [y for y in range(0, height, 2) if all(pixels[x, y] == (0, 0, 0) for x in range(0, width, 3))]
    cols = [x for x in range(0, width, 2) if all(pixels[x, y] == (0, 0, 0) for y in range(0, height, 3))]
    return rows, cols


def top_of(screen, node):
    """A node's top and bottom edges in CSS pixels."""
    (_, cy), (_, h) = node["canvas"], node["size"]
    c, s = screen["canvas"], screen["scale"]
    return c["y"] + (1334 - (cy + h / 2)) * s, c["y"] + (1334 - (cy - h / 2)) * s


def open_page(driver, url, timeout):
    driver.get(url)
    deadline = time.monotonic() + timeout
    while not driver.execute_script("return document.body.dataset.started || ''"):
        if driver.execute_script("return document.body.dataset.failed || ''"):
            raise Failure(f"the page failed to start:\n{browser_log(driver)}")
        if time.monotonic() > deadline:
            raise Failure(f"the page did not start within {timeout:.0f} s")
        time.sleep(0.2)
    page = Page(driver)
    page.wait_until(lambda: "MainPanel" in page.panels() and page.node(START_GAME)["activeInHierarchy"],
                    "main panel", frames=1200)
    page.step(60)
    return page


def check(driver, page, name, width, height, insets, shots, what):
    shot = picture(driver)
    shot.save(os.path.join(shots, f"web-{name}-{what}.png"))
    rows, cols = bars(shot)
    if rows or cols:
        raise Failure(f"{name} {what}: black rows {rows[:4]} or columns {cols[:4]} (of {shot.size})")
    screen = page.state("screen")
    if screen["size"] != [width, height]:
        raise Failure(f"{name}: the game sees a screen of {screen['size']}")
    if [screen["safeArea"][k] for k in ("top", "right", "bottom", "left")] != list(insets):
        raise Failure(f"{name}: the game's safe area is {screen['safeArea']}, not the page's {insets}")
    return screen


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--site", required=True, help="the built page's folder")
    parser.add_argument("--shots", required=True, help="where the screenshots go")
    parser.add_argument("--timeout", type=float, default=180)
    args = parser.parse_args()
    os.makedirs(args.shots, exist_ok=True)
    work = tempfile.mkdtemp(prefix="shoucheng-web-screen-")
    server = driver = None
    try:
        server, url = serve_site(args.site)
        for width, height, ratio, insets in PHONES:
            name = f"{width}x{height}"
            # A browser of its own for each phone, its screen emulated from the start.
            if driver is not None:
                driver.quit()
            browser.PHONE.update(width=width, height=height, pixelRatio=ratio)
            driver = open_browser(os.path.join(work, f"profile-{name}"))
            driver.set_page_load_timeout(60)
            driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": NOTCH % insets})
            page = open_page(driver, url + "?automation=1&seed=3", args.timeout)
            screen = check(driver, page, name, width, height, insets, args.shots, "main")
            hud_top, _ = top_of(screen, page.node("panelRoot/MainPanel/hud"))
            if abs(hud_top - insets[0]) > 0.5:
                raise Failure(f"{name}: the main panel's top bar starts at {hud_top:.1f}, not below the inset")
            page.touch_node(START_GAME)
            page.wait_until(lambda: "BattlePanel" in page.panels(), "battle", frames=300)
            page.ok("advance", seconds=5)
            screen = check(driver, page, name, width, height, insets, args.shots, "battle")
            hud_top, _ = top_of(screen, page.node(BATTLE + "/hud"))
            _, rage_bottom = top_of(screen, page.node(BATTLE + "/rageBar"))
            if abs(hud_top - insets[0]) > 0.5 or rage_bottom > height - insets[2] + 0.5:
                raise Failure(f"{name}: the battle's bars at {hud_top:.1f} and {rage_bottom:.1f} leave the safe area")
            # The first enemy within reach brings the tap-an-enemy hint, the longest text of the
            # first battle: it fits its bubble as the page lays it out.
            page.check_hint_fits(page.wait_until(lambda: page.state("hint"), "hint", frames=3000))
            say(f"{name} at ratio {ratio}: no bars, the bars inside the safe area {insets}, the hint's text fits")
        say(f"passed ({args.shots})")
    except Failure as failure:
        say(f"FAILED: {failure}")
        sys.exit(1)
    finally:
        close_session(driver, server, work)


if __name__ == "__main__":
    main()
