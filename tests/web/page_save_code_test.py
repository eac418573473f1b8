#!/usr/bin/env python3
"""The save code between the desktop game and the web page, in headless Chromium: a code copied on
the desktop is imported in the page (after the question) and the page then shows that progress; a
code the page copies (through the page's clipboard) is imported by a desktop game with fresh data,
which then holds the page's progress.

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
        for line in ("coins 4321", "gems 12", "level 5"):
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
        if page.state("settings")["saveCode"] != desktop_code:
            raise Failure("the page's code after the import is not the desktop's")
        say("desktop -> page: the page holds the desktop's progress")

        # The page's own progress, copied through the page's clipboard.
        page.ok("debug", line="coins 999")
        page.ok("click", path=MAIN + "/hud/openSet")
        page.step(10)
        page.ok("scroll", path=SETTINGS + "/window/list", dy=2000)
        page.ok("click", path=SETTING + "copyBtn")
        page.step(2)
        page_code = page.state("settings")["clipboard"]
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
            toasts = []
            for _ in range(20):
                page.step(1)
                toasts += page.ok("toasts")["toasts"]
                if toasts:
                    break
            if toasts != [want]:
                raise Failure(f"a copy the browser {'refused' if refused else 'took'} showed {toasts}, "
                              f"not [{want!r}]")
        say("the copy's toast says whether the browser took the code")

        fresh = test_automation.Game()
        fresh.wait_for_main_panel()
        import_code(fresh, page_code, lambda n: fresh.ok("step", frames=n))
        got = progress(fresh.state("DataSave"))
        fresh.quit()
        if got != (999, 12, 5):
            raise Failure(f"the desktop holds {got} after importing the page's code, not (999, 12, 5)")
        say("page -> desktop: the desktop holds the page's progress")
        say("passed")
    except Failure as failure:
        say(f"FAILED: {failure}")
        sys.exit(1)
    finally:
        close_session(driver, server, work)


if __name__ == "__main__":
    main()
