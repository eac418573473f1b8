#!/usr/bin/env python3
"""The whole loop of the game played in the web page, in headless Chromium with a phone's screen
(390 x 844 points, touch). The page is opened in automation mode (?automation=1&seed=7): the test
reads the game through the automation commands the page gives its script
(Module.shoucheng.command) and runs the frames with "step", while the player's part comes as a
player's would: touches dispatched in the browser onto the canvas, keys typed into the page's field.

The loop: the main panel; a touch on 开始游戏; enemies on the field and a basic-attack hit; a card
taken by touch; the level won (the enemies killed by the debug command, as waiting for the basic
attack would be long); the settlement; back by touch, the shop and one purchase by touch; a gift code
typed into the field and redeemed by touch; the page loaded again, finding the coins, the level and
the purchase kept; a screenshot at the end."""
import argparse
import json
import os
import sys
import tempfile
import time

from browser import Failure, browser_log, check_phone_screen, close_session, open_browser, serve_site

BEGAN = time.monotonic()
CANVAS_WIDTH, CANVAS_HEIGHT = 750, 1334
START_GAME = "panelRoot/MainPanel/startGame"
OPEN_SHOP = "panelRoot/MainPanel/openShop"
GIFT_CODE = "panelRoot/MainPanel/cdkeyInput"
REDEEM = "panelRoot/MainPanel/cdkeyOk"
SHOP_ENTRIES = "panelRoot/ShopPanel/skillItemRoot/Viewport/Content"
BATTLE_FRAMES = 6000  # frames a stage of the battle may take before the test gives up
HINT_GUARD_FRAMES = 36  # a first-battle hint takes no touch in its first 0.6 s of real time


def say(text):
    print(f"web loop test [{time.monotonic() - BEGAN:5.1f} s]: {text}", flush=True)


class Page:
    """The game in the page: automation commands through the page's script, touches and keys
    through the browser."""

    def __init__(self, driver):
        self.driver = driver

    def send(self, cmd, **args):
        args["cmd"] = cmd
        line = self.driver.execute_script("return Module.shoucheng.command(arguments[0])", json.dumps(args))
        return json.loads(line)

    def ok(self, cmd, **args):
        answer = self.send(cmd, **args)
        if answer.get("ok") is not True:
            raise Failure(f"{cmd} {args} was answered {answer}")
        return answer

    def state(self, name):
        return self.ok("state", only=[name])["state"][name]

    def panels(self):
        return {name for name, shown in self.state("panels").items() if shown}

    def step(self, frames):
        self.ok("step", frames=frames)

    def wait_until(self, predicate, what, frames=BATTLE_FRAMES, each=30):
        for _ in range(0, frames, each):
            found = predicate()
            if found:
                return found
            self.step(each)
        raise Failure(f"no {what} within {frames} frames")

    def node(self, path):
        return self.ok("tree", path=path)["tree"]

    def page_point(self, canvas_point):
        """The page's point (CSS pixels) showing a canvas point, where the game's state says the
        canvas lies on the screen."""
        screen = self.state("screen")
        placed, scale = screen["canvas"], screen["scale"]
        x, y = canvas_point
        return (placed["x"] + (x + CANVAS_WIDTH / 2) * scale, placed["y"] + (CANVAS_HEIGHT - y) * scale)

    def touch(self, canvas_point, expect=None):
        """A finger put down on the screen and lifted, as the browser gets it from a phone's
        screen; `expect` is the node (or a node under it) the game must see it land on."""
        if expect is not None:
            target = self.ok("raycast", x=canvas_point[0], y=canvas_point[1])["target"] or ""
            if not (target.endswith(expect) or ("/" + expect + "/") in target):
                raise Failure(f"a touch at {canvas_point} would land on {target}, not {expect}")
        x, y = self.page_point(canvas_point)
        self.driver.execute_cdp_cmd("Input.dispatchTouchEvent",
                                    {"type": "touchStart", "touchPoints": [{"x": x, "y": y, "id": 1}]})
        self.step(2)
        self.driver.execute_cdp_cmd("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})
        self.step(2)

    def dismiss_hint(self):
        """A first-battle hint covers the screen until a touch anywhere puts it away: the player's
        touch, as a phone gives it, once the hint has stood the 0.6 s in which it takes no touch.
        Returns the hint's id, or None when none was shown."""
        hint = self.state("hint")
        if hint:
            self.check_hint_fits(hint)
            self.step(HINT_GUARD_FRAMES)
            self.touch((0, CANVAS_HEIGHT / 2), expect="HintPanel")
            if self.state("hint"):
                raise Failure(f"a touch did not put the hint {hint} away")
            say(f"the hint {hint} put away by a touch")
        return hint

    def check_hint_fits(self, hint):
        """The hint's text, laid out with the page's font as the browser draws it, fits its bubble."""
        text = self.node("panelRoot/HintPanel/bubble/text")
        label = next(c for c in text["components"] if c["type"] == "Label")
        if any(need > room + 0.5 for need, room in zip(label["preferredSize"], text["size"])):
            raise Failure(f"the hint {hint}'s text needs {label['preferredSize']}, its bubble gives {text['size']}")

    def touch_node(self, path):
        node = self.node(path)
        self.touch(node["canvas"], expect=node["path"].split("/")[-1])

    def saved(self):
        s = self.state("DataSave")
        return {"Coin": s["Coin"], "Gemstone": s["Gemstone"], "wave": s["wave"], "CurrenWave": s["CurrenWave"],
                "BaseAttDatas": s["BaseAttDatas"]}


def label_text(node, name):
    """The text of the label on the node called `name` under `node`."""
    if node["name"] == name:
        return next(c for c in node["components"] if c["type"] == "Label")["text"]
    for child in node.get("children", []):
        found = label_text(child, name)
        if found is not None:
            return found
    return None


def gift_code():
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, "..", "..", "assets", "config", "giftCodes.json"), encoding="utf-8") as f:
        codes = [e for e in json.load(f) if e["reward"].startswith("coin|")]
    return codes[0]["code"], float(codes[0]["reward"].split("|")[1])


def open_game(driver, url, timeout):
    """Loads the page and waits for the game's main panel (running frames as the test does)."""
    driver.get(url)
    check_phone_screen(driver)
    deadline = time.monotonic() + timeout
    while True:
        state = driver.execute_script(
            "return [document.body.dataset.started || '', document.body.dataset.failed || '']")
        if state[1]:
            raise Failure(f"the page failed to start:\n{browser_log(driver)}")
        if state[0]:
            break
        if time.monotonic() > deadline:
            raise Failure(f"the page did not start within {timeout:.0f} s:\n{browser_log(driver)}")
        time.sleep(0.2)
    page = Page(driver)
    page.wait_until(lambda: "MainPanel" in page.panels() and page.node(START_GAME)["activeInHierarchy"],
                    "main panel", frames=1200)
    page.step(30)  # the menu's fade-in ends
    return page


def take_card(page):
    """Takes the first card offered by touch, once the panel takes touches (it ignores them for a
    moment after it opens); the kind of skill gained."""
    skills_before = len(page.state("skills"))
    cards = [c for c in page.node("panelRoot/SkillSelectPanel/cards")["children"] if c["activeInHierarchy"]]
    if not cards:
        raise Failure("the card panel shows no card")
    card = cards[0]
    x, y = card["canvas"]

    def takes_touches():
        page.dismiss_hint()  # the first offer comes with a hint over it
        return (page.ok("raycast", x=x, y=y)["target"] or "").startswith(card["path"])

    page.wait_until(takes_touches, "card taking touches", frames=300)
    page.touch(card["canvas"], expect=card["name"])
    page.step(10)
    if "SkillSelectPanel" in page.panels() or len(page.state("skills")) <= skills_before:
        raise Failure(f"the touch on {card['path']} took no card")
    return page.state("skills")[-1]["type"]


def battle(page):
    """From the main panel to the settlement, the player's part by touch."""
    page.touch_node(START_GAME)
    if "BattlePanel" not in page.wait_until(lambda: page.panels() & {"BattlePanel"}, "battle", frames=60, each=5):
        raise Failure("the touch on 开始游戏 did not start the battle")
    say("a touch on 开始游戏 started the battle")
    page.ok("events")
    page.wait_until(lambda: page.state("enemies"), "enemy on the field")

    # A touch on the enemy nearest the wall aims the basic attack at it, once it is below the top bar.
    def aimed_hit():
        hits = [e for e in page.ok("events")["events"] if e["key"] == "PuGong"]
        if hits:
            return hits
        page.dismiss_hint()  # the first enemy in reach comes with a hint to touch it
        near = [e for e in page.state("enemies") if e["localPosition"][1] < 1150]
        if near:
            target = min(near, key=lambda e: e["localPosition"][1])
            page.touch(target["localPosition"][:2])
        return None

    hits = page.wait_until(aimed_hit, "basic-attack hit", each=60)
    hurt = [e for e in page.state("enemies") if e["currHp"] < e["attri"]["Hp"]]
    if not hurt and not page.state("agent")["killCount"]:
        raise Failure("the basic attack hit, yet no enemy is hurt or killed")
    say(f"enemies on the field, {len(hits)} basic-attack hit(s), {len(hurt)} enemy hurt")

    # Kills earn experience: the card offer comes, and a card is taken by touch once the panel
    # takes touches (it ignores them for a moment after it opens).
    def card_offer():
        if "SkillSelectPanel" in page.panels():
            return True
        if page.state("enemies"):
            page.ok("debug", line="kill all")
        return False

    page.wait_until(card_offer, "card offer")
    taken = take_card(page)
    say(f"a card taken by touch ({taken})")

    def won():
        if "SettlementPanel" in page.panels():
            return True
        if page.state("enemies") and "SkillSelectPanel" not in page.panels():
            page.ok("debug", line="kill all")
        elif "SkillSelectPanel" in page.panels():
            take_card(page)
        return False

    page.wait_until(won, "settlement", frames=BATTLE_FRAMES, each=60)
    page.step(30)
    agent = page.state("agent")
    if not agent["settled"] or agent["currHp"] <= 0:
        raise Failure(f"the battle did not end in a victory: {agent}")
    say("the level won, the settlement shows")


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--site", required=True, help="the built page's folder")
    parser.add_argument("--shots", required=True, help="where the screenshots go")
    parser.add_argument("--timeout", type=float, default=180, help="seconds to wait for the page to start")
    args = parser.parse_args()
    os.makedirs(args.shots, exist_ok=True)
    work = tempfile.mkdtemp(prefix="shoucheng-web-loop-")
    server = driver = None
    try:
        server, url = serve_site(args.site)
        url += "?automation=1&seed=7"
        driver = open_browser(os.path.join(work, "profile"))
        driver.set_page_load_timeout(60)
        page = open_game(driver, url, args.timeout)
        say("the page started")
        first = page.saved()
        # In automation mode only "step" and "advance" run frames, never the page's animation frames.
        frame = page.state("time")["frame"]
        time.sleep(0.5)
        if page.state("time")["frame"] != frame:
            raise Failure("frames ran in automation mode without a step")
        say("the main panel shows; frames run only when stepped")

        battle(page)
        driver.save_screenshot(os.path.join(args.shots, "web-loop-settlement.png"))
        won = page.saved()
        if (won["wave"], won["CurrenWave"]) != (2, 2) or won["Coin"] <= first["Coin"]:
            raise Failure(f"the victory did not pay or unlock level 2: {first} -> {won}")
        paid = label_text(page.node("panelRoot/SettlementPanel/board"), "allCoin")
        if paid != str(int(won["Coin"] - first["Coin"])):
            raise Failure(f"the settlement says {paid!r} coins, but the victory paid {won['Coin'] - first['Coin']:g}")
        page.touch_node("panelRoot/SettlementPanel/back")
        page.step(5)
        if "TipPanel" in page.panels():  # a first perfect victory announces its gemstones
            page.touch_node("panelRoot/TipPanel/window/okBtn")
        page.wait_until(lambda: "MainPanel" in page.panels() and page.node(OPEN_SHOP)["activeInHierarchy"],
                        "main panel after the settlement", frames=300)
        page.step(30)

        # The shop: the first entry (the basic attack's damage), bought by touch.
        page.touch_node(OPEN_SHOP)
        page.wait_until(lambda: "ShopPanel" in page.panels(), "shop", frames=120)
        page.step(5)
        entries = [c for c in page.node(SHOP_ENTRIES)["children"] if c["activeInHierarchy"]]
        if not entries:
            raise Failure("the shop lists nothing")
        first_entry = min(entries, key=lambda c: -c["localPosition"][1])
        before = page.saved()
        page.ok("toasts")
        page.touch_node(first_entry["path"] + "/btn")
        toasts = page.ok("toasts")["toasts"]
        bought = page.saved()
        if "兑换成功" not in toasts or bought["Coin"] >= before["Coin"] or bought["BaseAttDatas"] == before["BaseAttDatas"]:
            raise Failure(f"the touch on the shop's first entry bought nothing (toasts {toasts}): {before} -> {bought}")
        say(f"one purchase in the shop ({before['Coin']:g} -> {bought['Coin']:g} coins)")
        page.touch_node("panelRoot/ShopPanel/back")
        page.wait_until(lambda: "MainPanel" in page.panels() and "ShopPanel" not in page.panels(),
                        "main panel after the shop", frames=120)
        page.step(30)

        # The gift code: the field taken by touch brings up the page's keyboard field, into which
        # the browser types the code key by key; 确定 is touched.
        code, reward = gift_code()
        page.touch_node(GIFT_CODE)
        typed_into = driver.switch_to.active_element
        if typed_into.get_attribute("id") != "sc-keyboard":
            raise Failure(f"the touch on the gift-code field gave the keyboard to <{typed_into.tag_name} "
                          f"id={typed_into.get_attribute('id')!r}>, not the page's keyboard field")
        typed_into.send_keys(code)
        page.step(5)
        field = page.node(GIFT_CODE)
        shown = next(c for c in field["components"] if c["type"] == "InputField")["text"]
        if shown != code:
            raise Failure(f"the gift-code field shows {shown!r} after {code!r} was typed")
        page.ok("toasts")
        page.touch_node(REDEEM)
        page.step(5)
        redeemed = page.saved()
        if redeemed["Coin"] != bought["Coin"] + reward:
            raise Failure(f"the gift code {code} did not pay its {reward:g} coins: "
                          f"{bought['Coin']:g} -> {redeemed['Coin']:g} (toasts {page.ok('toasts')['toasts']})")
        say(f"the gift code typed into the field paid {reward:g} coins")

        # Loaded again once the progress is in the browser's storage: everything is kept.
        page.step(2)
        deadline = time.monotonic() + 30
        while driver.execute_script("return document.body.dataset.saving || ''"):
            if time.monotonic() > deadline:
                raise Failure("the progress was still being written to the browser's storage after 30 s")
            time.sleep(0.1)
        page = open_game(driver, url, args.timeout)
        kept = page.saved()
        if kept != redeemed:
            raise Failure(f"the page loaded again has {kept}, not the {redeemed} it had")
        store = page.ok("store")
        if store["file"] is None or store["damagedCopy"] is not None:
            raise Failure(f"the store the page loaded again is not the player's file: {store}")
        say("the page loaded again keeps the coins, the level and the purchase")
        end = os.path.join(args.shots, "web-loop-end.png")
        driver.save_screenshot(end)
        say(f"passed ({end})")
    except Failure as failure:
        log = browser_log(driver) if driver is not None else ""
        say(f"FAILED: {failure}" + (f"\nbrowser log:\n{log}" if log else ""))
        if driver is not None:
            driver.save_screenshot(os.path.join(args.shots, "web-loop-failed.png"))
        sys.exit(1)
    finally:
        close_session(driver, server, work)


if __name__ == "__main__":
    main()
