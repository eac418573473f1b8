#!/usr/bin/env python3
"""The daily challenge's score checked across builds, in headless Chromium with a phone's screen:
a daily run played in the page (automation mode, its cards and aimed shots given as commands) is
downloaded from the page's link and verified by the desktop build (--verify-replay); and a run
recorded by the desktop build is given to the page input for input, at the same frames of its
battle, and must come to the score the desktop claims. Both builds must play the battle alike, bit
for bit: the page's battle logic is the web build's.

    page_daily_test.py --site build-web/site --game build/shoucheng --shots build-web/shots"""
import argparse
import json
import os
import subprocess
import sys
import tempfile
import time

from browser import Failure, close_session, open_browser, serve_site
from page_loop_test import open_game

BEGAN = time.monotonic()

DAILY = "panelRoot/MainPanel/modes/dailyBtn"
CARDS = "panelRoot/SkillSelectPanel/cards"
PAGE_DAY = "2027-01-03"
DESKTOP_DAY = "2027-01-05"
RUN_FRAMES = 60000  # frames a daily run may take before the test gives up


def say(text):
    print(f"web daily test [{time.monotonic() - BEGAN:5.1f} s]: {text}", flush=True)


def take_card(send):
    if not send("state", only=["panels"])["state"]["panels"].get("SkillSelectPanel"):
        return
    cards = send("tree", path=CARDS)["tree"]["children"]
    shown = [c for c in cards if c["activeInHierarchy"]]
    if shown:
        send("click", path=shown[0]["path"])


def play_daily(send, shots=12):
    """Plays the daily run to its end: the cards as they come and aimed taps at the foremost troop."""
    answer = send("click", path=DAILY)
    if not answer.get("reached"):
        raise Failure(f"the daily challenge's button was not reached: {answer}")
    for _ in range(0, RUN_FRAMES, 30):
        modes = send("state", only=["modes"])["state"]["modes"]
        if modes.get("lastResult"):
            return modes["lastResult"]
        take_card(send)
        enemies = send("state", only=["enemies"])["state"]["enemies"]
        if shots and enemies:
            x, y = min((e["localPosition"][:2] for e in enemies), key=lambda p: p[1])
            if y < 1200:
                send("tap", x=x, y=y)
                shots -= 1
        send("step", frames=30)
    raise Failure("the daily run did not end")


def desktop_run(game, work):
    """A daily run recorded by the desktop build; its replay's path and result."""
    data = os.path.join(work, "desktop")
    proc = subprocess.Popen([game, "--automation", "--seed", "3", "--data-dir", data, "--date", DESKTOP_DAY],
                            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)

    def send(cmd, **args):
        proc.stdin.write(json.dumps(dict(cmd=cmd, **args)) + "\n")
        proc.stdin.flush()
        return json.loads(proc.stdout.readline())
    send("debug", line="hints seen")
    for _ in range(60):  # the loading screen fades out over the main panel
        if send("state", only=["panels"])["state"]["panels"].get("MainPanel"):
            break
        send("step", frames=10)
    send("step", frames=60)
    result = play_daily(send)
    send("quit")
    proc.wait(timeout=60)
    return os.path.join(data, f"daily-{DESKTOP_DAY}.replay"), result


def page_download(driver):
    """The text of the file the page's download link offers."""
    return driver.execute_async_script(
        "var done = arguments[0]; fetch(document.getElementById('download').href)"
        ".then(function (r) { return r.text(); }).then(done, function (e) { done('failed: ' + e); });")


def replay_in_page(page, path):
    """Gives the page a desktop replay's inputs at the same frames of its battle; the page's result
    and the replay's claim."""
    lines = [json.loads(line) for line in open(path, encoding="utf-8") if line.strip()]
    head, inputs, end = lines[0], [j for j in lines[1:] if "end" not in j], lines[-1]
    page.ok("click", path=DAILY)
    page.wait_until(lambda: page.state("modes").get("startFrame") is not None, "the daily's start", frames=30, each=1)
    offset = page.state("modes")["startFrame"] - head["daily"]["start"]
    frame = page.state("time")["frame"]
    for j in inputs:
        if j.get("inStep") or not ("press" in j or "release" in j):
            raise Failure(f"the desktop replay holds an input this test cannot give: {j}")
        due = j["frame"] + offset - 1  # given after this frame, before the next
        if due > frame:
            page.step(due - frame)
            frame = due
        kind = "press" if "press" in j else "release"
        x, y = j[kind]
        page.ok(kind, x=x, y=y)
    page.step(end["frame"] + offset - frame)
    return page.state("modes").get("lastResult"), end["claim"]


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--site", required=True, help="the built page's folder")
    parser.add_argument("--game", required=True, help="the desktop build")
    parser.add_argument("--shots", required=True, help="where the screenshots go")
    parser.add_argument("--timeout", type=float, default=180, help="seconds to wait for the page to start")
    args = parser.parse_args()
    os.makedirs(args.shots, exist_ok=True)
    work = tempfile.mkdtemp(prefix="shoucheng-web-daily-")
    server = driver = None
    try:
        server, url = serve_site(args.site)
        driver = open_browser(os.path.join(work, "profile"))
        driver.set_page_load_timeout(60)
        driver.set_script_timeout(30)

        # The page's run, verified by the desktop build.
        page = open_game(driver, url + f"?automation=1&seed=7&date={PAGE_DAY}", args.timeout)
        page.ok("debug", line="hints seen")
        result = play_daily(page.send)
        if not result["scored"]:
            raise Failure(f"the page's first daily run was not the scored one: {result}")
        page.wait_until(lambda: driver.execute_script("return document.body.dataset.download || ''"),
                        "download link", frames=60, each=1)
        driver.save_screenshot(os.path.join(args.shots, "web-daily-result.png"))
        text = page_download(driver)
        if not text.startswith('{"'):
            raise Failure(f"the page's replay could not be downloaded: {text[:200]}")
        replay = os.path.join(work, f"page-daily-{PAGE_DAY}.replay")
        with open(replay, "w", encoding="utf-8") as f:
            f.write(text)
        check = subprocess.run([args.game, "--verify-replay", replay], capture_output=True, text=True, timeout=300)
        if check.returncode != 0 or f"score {result['score']} " not in check.stdout:
            raise Failure(f"the desktop build does not verify the page's run ({result}):\n{check.stdout}")
        say(f"the page's daily run (score {result['score']}) verified by the desktop build")

        # The desktop's run, played again by the page.
        path, desktop = desktop_run(args.game, work)
        page = open_game(driver, url + f"?automation=1&seed=11&date={DESKTOP_DAY}", args.timeout)
        page.ok("debug", line="hints seen")
        played, claim = replay_in_page(page, path)
        fields = ("score", "kills", "won", "digest")
        if not played or tuple(played[k] for k in fields) != tuple(claim[k] for k in fields):
            raise Failure(f"the page plays the desktop's run to {played}, the desktop claims {claim}")
        say(f"the desktop's daily run (score {claim['score']}) played alike by the page")
        print("web daily test: passed")
        return 0
    except Failure as e:
        print(f"web daily test: FAILED: {e}", file=sys.stderr)
        return 1
    finally:
        close_session(driver, server, work)


if __name__ == "__main__":
    sys.exit(main())
