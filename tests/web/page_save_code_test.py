#!/usr/bin/env python3
"""The save code between the desktop game and the web page, in headless Chromium: a code copied on
the desktop is imported in the page (after the question) and the page then shows that progress and
those records; a code the page copies to the browser's clipboard by the player's touch on 复制 is
read back from the clipboard and imported by a desktop game with fresh data, which then holds the
page's progress and records.

The page copies inside the player's gesture: while the settings panel shows the code, the page holds
the code and where 复制 lies on the screen (following the list's scroll, gone when the panel
closes), and its own handler of the finger's release writes the clipboard; the game's toast then
says what the browser answered, for a copy taken and for one refused (the clipboard's permission
denied).

Needs Debian's chromium, chromium-driver and python3-selenium (scripts/install-deps)."""
import argparse
import os
import sys
import tempfile

from browser import Failure, close_session, open_browser, serve_site
from page_screen_test import open_page

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import test_automation  # noqa: E402

MAIN = "panelRoot/MainPanel"
SETTINGS = "panelRoot/SettingPanel"
SETTING = SETTINGS + "/window/list/Viewport/Content/"
CONFIRM_OK = "panelRoot/ConfirmPanel/window/okBtn"


def say(text):
    print(f"web save code test: {text}", flush=True)


def import_code(game, code, step):
    """Imports `code` through the settings panel of `game` (the desktop's Game or the page's Page)."""
    game.ok("click", path=MAIN + "/hud/openSet")
    step(10)
    game.ok("scroll", path=SETTINGS + "/window/list", dy=2000)
    game.ok("type", path=SETTING + "importInput", text=code)
    game.ok("click", path=SETTING + "importBtn")
    step(5)
    game.ok("click", path=CONFIRM_OK)
    step(5)
    game.ok("click", path=SETTINGS + "/window/okBtn")
    step(5)


def progress(state):
    return state["Coin"], state["Gemstone"], state["wave"]


def records(modes):
    """The modes' records: the endless best run's waves and kills, today's daily score and best."""
    return (modes["endless"]["bestWaves"], modes["endless"]["bestKills"], modes["daily"]["score"],
            modes["daily"]["best"])


# Every call of the clipboard's writeText is noted with the event the page was handling then (none
# outside a handler) and whether the player's gesture was still active; the write itself goes on.
WATCH_WRITES = """
window.scWrites = [];
var write = navigator.clipboard.writeText.bind(navigator.clipboard);
navigator.clipboard.writeText = function(text) {
  scWrites.push({text: text, during: window.event ? window.event.type : null,
                 active: navigator.userActivation.isActive});
  return write(text);
};"""


def read_clipboard(driver):
    return driver.execute_async_script(
        "var done = arguments[0];"
        "navigator.clipboard.readText().then(done, function(e) { done('refused: ' + e); });")


def wait_for_toast(page, frames=60):
    toasts = []
    for _ in range(frames):
        page.step(1)
        toasts += page.ok("toasts")["toasts"]
        if toasts:
            break
    return toasts


def check_offer(driver, page, what):
    """The page holds the code offered to a tap and where 复制 can be tapped, as the game places it;
    returns the area's middle as a canvas point."""
    offer = driver.execute_script("return Module.scCopyOffer || null")
    settings = page.state("settings")
    if not offer or not settings["copyOffer"]:
        raise Failure(f"{what}: no copy offered to a tap (the page has {offer}, the game {settings['copyOffer']})")
    if offer["text"] != settings["saveCode"]:
        raise Failure(f"{what}: the page was offered {offer['text'][:24]}..., not the code shown")
    min_x, min_y, max_x, max_y = settings["copyOffer"]["box"]
    left, top = page.page_point((min_x, max_y))
    right, bottom = page.page_point((max_x, min_y))
    got = (offer["x"], offer["y"], offer["x"] + offer["width"], offer["y"] + offer["height"])
    if any(abs(a - b) > 1.5 for a, b in zip(got, (left, top, right, bottom))):
        raise Failure(f"{what}: the page's area {got} is not where 复制 lies, {(left, top, right, bottom)}")
    return (min_x + max_x) / 2, (min_y + max_y) / 2


def copy_by_touch(driver, page, url):
    """The player's touch on 复制 copies the code inside the gesture, the browser's clipboard holds
    it, and the toast says so; with the clipboard's permission denied the toast says it was refused.
    Returns the code the clipboard holds."""
    origin = url.rstrip("/")
    driver.execute_cdp_cmd("Browser.grantPermissions", {
        "origin": origin, "permissions": ["clipboardReadWrite", "clipboardSanitizedWrite"]})
    driver.execute_script(WATCH_WRITES)
    page.ok("click", path=MAIN + "/hud/openSet")
    page.step(10)
    list_path = SETTINGS + "/window/list"
    page.ok("scroll", path=list_path, dy=2000)
    page.step(2)
    button = page.node(SETTING + "copyBtn")
    (cx, cy), (w, h) = button["canvas"], button["size"]
    middle = check_offer(driver, page, "the list scrolled to its end")
    if abs(middle[0] - cx) > 0.5 or abs(middle[1] - cy) > 0.5:
        raise Failure(f"the area offered is centred on {middle}, 复制 on {(cx, cy)}")
    code = page.state("settings")["saveCode"]

    page.ok("toasts")
    page.touch(middle, expect="copyBtn")
    toasts = wait_for_toast(page)
    writes = driver.execute_script("return scWrites")
    if writes != [{"text": code, "during": "pointerup", "active": True}]:
        raise Failure(f"the touch on 复制 wrote the clipboard {writes}, not once in the release's handler")
    if toasts != ["存档码已复制"]:
        raise Failure(f"a copy the browser took showed {toasts}")
    held = read_clipboard(driver)
    if held != code:
        raise Failure(f"the clipboard holds {held[:40]!r} after the touch on 复制, not the code")
    say("a touch on 复制 copies inside the gesture: the clipboard holds the code")

    # The list scrolled back a little: the area follows the button.
    before = driver.execute_script("return Module.scCopyOffer.y")
    page.ok("scroll", path=list_path, dy=-60)
    page.step(2)
    check_offer(driver, page, "the list scrolled back")
    if driver.execute_script("return Module.scCopyOffer.y") <= before:
        raise Failure("the area offered did not move down with the list")

    # Refused: the page may not write the clipboard.
    driver.execute_cdp_cmd("Browser.setPermission", {
        "origin": origin, "permission": {"name": "clipboard-write"}, "setting": "denied"})
    middle = check_offer(driver, page, "before the refused copy")
    page.touch(middle, expect="copyBtn")
    toasts = wait_for_toast(page)
    if toasts != ["无法复制，请手动抄下存档码"]:
        raise Failure(f"a copy the browser refused showed {toasts}")
    if read_clipboard(driver) != code:
        raise Failure("the refused copy changed the clipboard")
    say("a copy the browser refuses is said so")
    driver.execute_cdp_cmd("Browser.grantPermissions", {
        "origin": origin, "permissions": ["clipboardReadWrite", "clipboardSanitizedWrite"]})

    # Closed, the panel offers nothing, and a touch where 复制 was copies nothing.
    page.ok("click", path=SETTINGS + "/window/okBtn")
    page.step(5)
    if driver.execute_script("return Module.scCopyOffer") is not None or page.state("settings")["copyOffer"]:
        raise Failure("the copy is still offered after the panel closed")
    writes = len(driver.execute_script("return scWrites"))
    page.touch(middle)
    if len(driver.execute_script("return scWrites")) != writes:
        raise Failure("a touch where 复制 was wrote the clipboard after the panel closed")
    say("the offer follows the list's scroll and ends with the panel")
    return code


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--site", required=True, help="the built page's folder")
    parser.add_argument("--game", required=True, help="the desktop game")
    parser.add_argument("--timeout", type=float, default=180)
    args = parser.parse_args()
    test_automation.GAME = args.game
    os.environ.setdefault("SDL_AUDIODRIVER", "dummy")
    work = tempfile.mkdtemp(prefix="shoucheng-web-save-code-")
    server = driver = None
    try:
        # The desktop's progress and its code.
        desktop = test_automation.Game()
        desktop.wait_for_main_panel()
        for line in ("coins 4321", "gems 12", "level 5", "records 14 230 420"):
            desktop.debug(line)
        desktop_code = desktop.state("settings")["saveCode"]
        desktop.quit()

        server, url = serve_site(args.site)
        driver = open_browser(os.path.join(work, "profile"))
        driver.set_page_load_timeout(60)
        page = open_page(driver, url + "?automation=1&seed=3", args.timeout)
        if progress(page.state("DataSave")) == (4321, 12, 5):
            raise Failure("the page starts with the desktop's progress already")
        import_code(page, desktop_code, page.step)
        got = progress(page.state("DataSave"))
        if got != (4321, 12, 5):
            raise Failure(f"the page holds {got} after importing the desktop's code, not (4321, 12, 5)")
        if records(page.state("modes")) != (14, 230, 420, 420):
            raise Failure(f"the page holds the records {records(page.state('modes'))}, not the desktop's")
        if page.state("settings")["saveCode"] != desktop_code:
            raise Failure("the page's code after the import is not the desktop's")
        say("desktop -> page: the page holds the desktop's progress and records")

        # The page's own progress, copied by the player's touch to the browser's clipboard.
        page.ok("debug", line="coins 999")
        page.ok("debug", line="records 20 310 555")
        page_code = copy_by_touch(driver, page, url)

        # A copy made without the player's gesture (automation's click goes past the browser's
        # events) is written at once and its toast says what the browser answered.
        page.ok("click", path=MAIN + "/hud/openSet")
        page.step(10)
        page.ok("scroll", path=SETTINGS + "/window/list", dy=2000)
        page.ok("click", path=SETTING + "copyBtn")
        page.step(2)
        if driver.execute_script("return document.body.dataset.clipboard || ''") != page_code:
            raise Failure("the page's clipboard was not given the code")

        # The browser may refuse the copy (no gesture, no permission): the toast says so, and
        # says 已复制 only when the browser took the text.
        for refused, want in ((True, "无法复制，请手动抄下存档码"), (False, "存档码已复制")):
            driver.execute_script(
                "var refused = arguments[0];"
                "navigator.clipboard.writeText = function() {"
                "  return refused ? Promise.reject(new Error('refused')) : Promise.resolve(); };",
                refused)
            page.ok("toasts")
            page.ok("click", path=SETTING + "copyBtn")
            toasts = wait_for_toast(page, 20)
            if toasts != [want]:
                raise Failure(f"a copy the browser {'refused' if refused else 'took'} showed {toasts}, "
                              f"not [{want!r}]")
        say("the copy's toast says whether the browser took the code")

        fresh = test_automation.Game()
        fresh.wait_for_main_panel()
        import_code(fresh, page_code, lambda n: fresh.ok("step", frames=n))
        got = progress(fresh.state("DataSave")), records(fresh.state("modes"))
        fresh.quit()
        if got != ((999, 12, 5), (20, 310, 555, 555)):
            raise Failure(f"the desktop holds {got} after importing the page's code, not "
                          "((999, 12, 5), (20, 310, 555, 555))")
        say("page -> desktop: the desktop holds the page's progress and records")
        say("passed")
    except Failure as failure:
        say(f"FAILED: {failure}")
        sys.exit(1)
    finally:
        close_session(driver, server, work)


if __name__ == "__main__":
    main()
