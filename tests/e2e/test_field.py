#!/usr/bin/env python3
"""End-to-end tests of what the battle shows on the field: the top bar and the weather text, the
cards' skill names, the troops' health bars, the hero skill's reach and level 1's hints.

    test_field.py --game build/shoucheng [unittest arguments, e.g. FieldTest]
"""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import test_automation as base  # noqa: E402
from test_automation import GameCase, component, find  # noqa: E402

BATTLE = "panelRoot/BattlePanel"
WEATHER_BTN = BATTLE + "/hud/weatherBtn"
SKILL_BTN = BATTLE + "/skillBtn"
CARDS = "panelRoot/SkillSelectPanel/cards"
SCREEN = (750, 1334)
HINT_GUARD_FRAMES = 36  # a hint takes no tap in its first 0.6 s of real time
# The names and effects an unlock card gives its skill.
SKILL_NAMES = {"Lei": ("雷电", "劈中一片敌人"), "Feng": ("旋风", "卷起一排敌人"), "Tu": ("滚石", "碾过一排敌人"),
               "Bing": ("寒冰", "冻住一片敌人"), "Huo": ("烈火", "灼烧一片敌人")}
ELEMENTS = list(SKILL_NAMES)


def nodes(node, out=None):
    """Every node of a tree answer that is shown, depth first."""
    out = [] if out is None else out
    if node["activeInHierarchy"]:
        out.append(node)
        for child in node["children"]:
            nodes(child, out)
    return out


def covers(node, x, y):
    if not node["size"]:
        return False
    (cx, cy), (w, h) = node["canvas"], node["size"]
    return abs(x - cx) <= w / 2 and abs(y - cy) <= h / 2


def label(node):
    return component(node, "Label")["text"]


def start_long_battle(g):
    """Level 20: enough enemies to fill the rage and see several card offers before it is won."""
    g.wait_for_main_panel()
    g.debug("level 20")
    g.start_battle()


def fill_rage(g):
    """Enemies killed one by one until the rage is full, the cards taken as they come."""
    while g.state("DataSave")["power"] < 20:
        if g.state("panels").get("SkillSelectPanel"):
            take_card(g)
        yield
        g.debug("spawn Infantry 1 0 900")
        g.ok("step", frames=2)
        g.debug("kill all")
        g.ok("step", frames=2)
    if g.state("panels").get("SkillSelectPanel"):
        take_card(g)


def until_cards(g, kills=40):
    """Enemies killed one by one until the upgrade cards come up."""
    for _ in range(kills):
        if g.state("panels").get("SkillSelectPanel"):
            return
        g.debug("spawn Infantry 1 0 900")
        g.ok("step", frames=2)
        g.debug("kill all")
        g.ok("step", frames=2)
    g.wait_until(lambda: g.state("panels").get("SkillSelectPanel"), what="the card offer")


def take_card(g):
    """Picks the first card shown once the panel takes taps."""
    g.ok("advance", seconds=1.6)
    cards = g.ok("tree", path=CARDS)["tree"]["children"]
    shown = [c for c in cards if c["activeInHierarchy"]]
    answer = g.ok("click", path=shown[0]["path"])
    g.ok("step", frames=2)
    return answer


class FieldTest(GameCase):
    def test_the_weather_text_shows_four_seconds_then_leaves_the_field_to_the_troops(self):
        g = self.game(seed=4)
        g.start_battle()
        g.ok("step", frames=2)
        tip = g.ok("tree", path=BATTLE + "/weather")["tree"]
        self.assertTrue(tip["activeInHierarchy"], "the weather is told at the start")
        text = find(tip, "weatherText")
        self.assertTrue(label(text).startswith("天气："))
        (cx, _), (w, _) = text["canvas"], text["size"]
        self.assertLessEqual(cx + w / 2, SCREEN[0] / 2, "the description wraps inside the screen")
        self.assertGreaterEqual(cx - w / 2, -SCREEN[0] / 2)

        # Just below the top bar, wherever the screen's shape puts it.
        hud = g.ok("tree", path=BATTLE + "/hud")["tree"]
        below_bar = hud["canvas"][1] - hud["size"][1] / 2 - 40

        def covering():
            panel = g.ok("tree", path=BATTLE)["tree"]
            return [n["path"] for n in nodes(panel)
                    if not (n["size"] and n["size"][0] >= SCREEN[0] and n["size"][1] >= SCREEN[1])
                    and covers(n, 0, below_bar)]

        self.assertTrue(covering(), "the description covers the top of the field at first")
        g.ok("advance", seconds=4)
        self.assertEqual(covering(), [], "after four seconds nothing covers the field below the bar")
        # A tap on the weather icon shows the description again for four seconds.
        self.assertTrue(g.ok("click", path=WEATHER_BTN)["reached"])
        self.assertTrue(g.ok("tree", path=BATTLE + "/weather")["tree"]["activeInHierarchy"])
        g.ok("advance", seconds=3)
        self.assertTrue(g.ok("click", path=WEATHER_BTN)["reached"])  # a second tap starts the time again
        g.ok("advance", seconds=3)
        self.assertTrue(g.ok("tree", path=BATTLE + "/weather")["tree"]["activeInHierarchy"])
        g.ok("advance", seconds=1.1)
        self.assertEqual(covering(), [])

    def test_cards_name_their_skill_and_unlock_cards_say_what_it_does(self):
        g = self.game(seed=2)
        start_long_battle(g)
        seen = {"unlock": 0, "upgrade": 0}
        for round_ in range(2):
            if round_ == 1:
                for skill in ELEMENTS:  # every element held: the offer can only upgrade
                    g.debug("grant " + skill)
            until_cards(g)
            offer = g.state("cardOffer")
            cards = g.ok("tree", path=CARDS)["tree"]["children"]
            for slot, card in zip(offer, cards):
                if slot is None or slot["erro"] == 1:
                    self.assertFalse(card["activeInHierarchy"])
                    continue
                name, effect = SKILL_NAMES[slot["key"]]
                unlock = slot["upgradeType"] == "GetSkill"
                self.assertEqual(label(find(card, "skillName")), name + "\n" + effect if unlock else name)
                self.assertEqual(label(find(card, "des")), slot["des"], "the card's own text is kept")
                seen["unlock" if unlock else "upgrade"] += 1
            take_card(g)
        self.assertGreater(seen["unlock"], 0)
        self.assertGreater(seen["upgrade"], 0)

    def test_a_hurt_troop_shows_its_health_bar_and_an_unhurt_one_none(self):
        g = self.game(seed=5)
        g.start_battle()
        g.debug("spawn Infantry 1 -150 1000")
        g.debug("spawn Infantry 1 150 1000")
        g.debug("spawn Leader 1 0 1100")
        g.ok("step", frames=3)
        enemies = g.state("enemies")
        hurt, whole = [e for e in enemies if e["class"] == "Infantry"][:2]
        leader = next(e for e in enemies if e["class"] == "Leader")
        self.assertIsNone(leader["healthBar"], "the leader keeps its own bar")
        for e in (hurt, whole):
            self.assertFalse(e["healthBar"]["shown"])
        g.debug("hit PuGong %d %d" % (hurt["index"], hurt["attri"]["Hp"] * 0.4))
        g.ok("step", frames=30)
        by_node = {e["node"]: e for e in g.state("enemies")}
        hurt, whole = by_node[hurt["node"]], by_node[whole["node"]]
        self.assertLess(hurt["currHp"], hurt["attri"]["Hp"])
        bar = find(g.ok("tree", path=hurt["node"])["tree"], "healthBar")
        fill = component(find(bar, "fill"), "Image")["fillAmount"]
        self.assertTrue(bar["activeInHierarchy"])
        self.assertAlmostEqual(fill, hurt["currHp"] / hurt["attri"]["Hp"], places=4)
        self.assertTrue(0 < fill < 1, fill)
        self.assertEqual(hurt["healthBar"], {"shown": True, "fill": fill})
        self.assertFalse(find(g.ok("tree", path=whole["node"])["tree"], "healthBar")["activeInHierarchy"])
        self.assertFalse(whole["healthBar"]["shown"])

    def test_the_reach_circle_shows_only_while_the_rage_is_full(self):
        g = self.game(seed=6)
        start_long_battle(g)
        circle = lambda: g.ok("tree", path=BATTLE + "/reachCircle")["tree"]  # noqa: E731
        for _ in fill_rage(g):
            self.assertFalse(circle()["activeInHierarchy"], "no reach below a full rage")
        shown = circle()
        self.assertTrue(shown["activeInHierarchy"])
        reach = g.state("DataSave")["HeroSkillDatas"]["Range"]["_value"]
        self.assertEqual(shown["size"], [2 * reach * 100, 2 * reach * 100], "the hero skill's range, in canvas units")
        arrow_root = g.ok("tree", path="Canvas/GameLogic/arrowRoot")["tree"]
        self.assertEqual(shown["canvas"], arrow_root["canvas"], "round the firing point")
        self.assertTrue(g.ok("click", path=SKILL_BTN)["reached"])
        self.assertEqual(g.state("DataSave")["power"], 0)
        self.assertFalse(circle()["activeInHierarchy"], "spent, the reach is gone")


# Each element's mark, a sprite of its own, on every number its hits show.
MARKS = {"PuGong": "mark_pugong", "Lei": "mark_lei", "Feng": "mark_feng", "Tu": "mark_tu", "Bing": "mark_bing",
         "Huo": "mark_huo"}


def floating_numbers(g, x):
    """(text, mark sprite or None) of every number shown now over the enemy that stands at x."""
    out = []
    for hud in g.ok("tree", path="Canvas/GameLogic/effectRoot")["tree"]["children"]:
        if not hud["name"].startswith("Hud") or not hud["activeInHierarchy"] or abs(hud["localPosition"][0] - x) > 1:
            continue
        text = find(hud, "Text")
        mark = find(text, "Mark")
        out.append((label(text), component(mark, "Image")["sprite"] if mark["activeSelf"] else None))
    return out


class NotByColourTest(GameCase):
    """What the field and the buttons say does not rest on colour alone."""

    def test_each_elements_numbers_carry_its_mark_and_the_immune_notice_its_text(self):
        g = self.game()
        start_long_battle(g)
        self.assertTrue(g.ok("click", path=BATTLE + "/autoBtn")["reached"])  # no shots but ours
        # Nothing is killed, so no card brings an element that would cast by itself. Each weather
        # gives some elements their follow-ups (a burn's second bite, a thrust, a chain's first
        # number): every number of them carries the mark too.
        x = -320
        for weather in ("Snow", "Sun", "Fog", "Rain"):
            g.debug("weather " + weather)
            for element, mark in MARKS.items():
                with self.subTest(weather=weather, element=element):
                    x += 25
                    g.debug("spawn Infantry 1 %d 1100" % x)
                    g.ok("step", frames=1)
                    index = next(e["index"] for e in g.state("enemies") if abs(e["localPosition"][0] - x) < 0.5)
                    g.debug("hit %s %d 10" % (element, index))
                    seen = []
                    for _ in range(8):  # the follow-ups come within 1.5 s
                        g.ok("step", frames=12)
                        seen += floating_numbers(g, x)
                    self.assertTrue(seen, "%s in %s shows a number" % (element, weather))
                    for text, sprite in seen:
                        self.assertEqual(sprite, mark, "%s in %s: %r" % (element, weather, text))
        # A ballista is immune to the basic attack: the notice says so in words, with no mark.
        g.debug("spawn Ballista 1 300 1100")
        g.ok("step", frames=1)
        index = next(e["index"] for e in g.state("enemies") if abs(e["localPosition"][0] - 300) < 0.5)
        g.debug("hit PuGong %d 10" % index)
        g.ok("step", frames=3)
        self.assertIn(("免疫", None), floating_numbers(g, 300))

    def test_the_follow_ups_and_the_basic_hit_carry_their_elements_mark(self):
        """The burn's flames (Sun), the thrust's spikes (Fog), the chain's sparks (Rain) and the
        basic attack's spark on the struck troop each carry their element's mark."""
        effects = {"zhuoshao": "mark_huo", "tuci": "mark_tu", "chudian": "mark_lei", "hit": "mark_pugong"}
        g = self.game()
        start_long_battle(g)
        self.assertTrue(g.ok("click", path=BATTLE + "/autoBtn")["reached"])  # a shot only where tapped
        seen = {}

        def look(frames):
            for _ in range(frames):
                g.ok("step", frames=3)
                for n in nodes(g.ok("tree", path="Canvas/GameLogic")["tree"]):
                    key = next((k for k in effects if n["name"].startswith(k)), None)
                    if key:
                        mark = next((c for c in n["children"] if c["name"] == "Mark"), None)
                        seen.setdefault(key, set()).add(component(mark, "Image")["sprite"] if mark else None)
        x = -250
        for weather, element in (("Sun", "Huo"), ("Fog", "Tu"), ("Rain", "Lei")):
            g.debug("weather " + weather)
            for dx in (0, 60):  # a neighbour for the chain to reach
                g.debug("spawn Infantry 1 %d 1100" % (x + dx))
            g.ok("step", frames=1)
            index = next(e["index"] for e in g.state("enemies") if abs(e["localPosition"][0] - x) < 0.5)
            g.debug("hit %s %d 10" % (element, index))
            look(20)
            x += 200
        g.debug("spawn Infantry 1 0 900")
        g.ok("step", frames=2)
        g.ok("tap", x=0, y=950)
        look(20)
        for key, mark in effects.items():
            self.assertEqual(seen.get(key), {mark}, key)

    def test_each_elements_effects_carry_its_mark(self):
        g = self.game()
        start_long_battle(g)
        self.assertTrue(g.ok("click", path=BATTLE + "/autoBtn")["reached"])
        for element in ELEMENTS:
            g.debug("grant " + element)
        for i in range(5):
            g.debug("spawn Infantry 1 %d 900" % (-200 + i * 100))
        seen = {}
        for _ in range(150):
            g.ok("step", frames=5)
            for effect in g.ok("tree", path="Canvas/GameLogic/effectRoot")["tree"]["children"]:
                element = next((e for e in ELEMENTS if effect["name"].startswith(e.lower())), None)
                if element and effect["activeInHierarchy"]:
                    mark = find(effect, "Mark")
                    seen.setdefault(element, set()).add(component(mark, "Image")["sprite"] if mark else None)
        self.assertGreaterEqual(set(seen), {"Lei", "Feng", "Bing", "Huo"})
        for element, sprites in seen.items():
            self.assertEqual(sprites, {MARKS[element]}, element)

    def test_a_button_that_refuses_and_one_that_cannot_be_used_carry_different_badges(self):
        g = self.game()
        g.wait_for_main_panel()
        main = g.ok("tree", path="panelRoot/MainPanel")["tree"]
        older = find(find(main, "lastBtn"), "StateMark")
        self.assertTrue(older and older["activeSelf"], "the level arrow at its end has a badge")
        self.assertEqual(component(older, "Image")["sprite"], "state_unusable")
        self.assertFalse(find(find(main, "startGame"), "StateMark"), "a usable button has none")
        g.ok("click", path="panelRoot/MainPanel/openShop")
        g.ok("step", frames=30)
        shop = g.ok("tree", path="panelRoot/ShopPanel")["tree"]
        badges = {}
        for n in nodes(shop):
            button = component(n, "Button")
            image = component(n, "Image")
            if not button or not image or not image.get("greyed"):
                continue
            mark = next((c for c in n["children"] if c["name"] == "StateMark" and c["activeSelf"]), None)
            self.assertTrue(mark, n["path"] + ": a greyed button has its badge")
            badges[component(mark, "Image")["sprite"]] = n["path"]
        self.assertIn("state_refusing", badges, "a purchase beyond the coins refuses with its own badge")


class HintTest(GameCase):
    def wait_hint(self, g, hint, frames=1200):
        g.wait_until(lambda: g.state("hint") is not None, frames=frames, what="a hint")
        self.assertEqual(g.state("hint"), hint)
        panel = g.ok("tree", path="panelRoot/HintPanel")["tree"]
        self.assertTrue(panel["activeInHierarchy"])
        self.assertTrue(label(find(panel, "text")))

    def dismiss(self, g, x=0, y=700):
        g.ok("step", frames=HINT_GUARD_FRAMES)
        answer = g.ok("tap", x=x, y=y)
        self.assertEqual(answer["target"], "Canvas/panelRoot/HintPanel/tapAnywhere", "the tap goes no further")
        self.assertIsNone(g.state("hint"))
        self.assertFalse(g.state("panels")["HintPanel"])

    def test_level_one_shows_each_hint_once(self):
        folder = self.folder()
        g = self.game(seed=8, data_dir=folder, hints=True)
        g.start_battle()
        self.assertIsNone(g.state("hint"))
        # The first enemy within the basic attack's reach.
        self.wait_hint(g, "tapEnemy")
        reach = 250 + g.state("skills")[0]["_data"]["range"]
        self.assertTrue(any(e["localPosition"][1] <= reach for e in g.state("enemies")))
        # Going to the background under a hint still pauses the battle.
        g.ok("background")
        self.assertTrue(g.state("panels")["PausePanel"])
        self.dismiss(g)
        self.assertTrue(g.ok("click", path="panelRoot/PausePanel/window/resumeBtn")["reached"])
        self.assertFalse(g.state("panels")["PausePanel"])
        # The first card offer: the tap that puts the hint away picks no card.
        until_cards(g)
        self.wait_hint(g, "firstCard", frames=5)
        self.dismiss(g, 0, 672)
        self.assertTrue(g.state("panels")["SkillSelectPanel"])
        take_card(g)
        # Level 1 is won before the rage fills; it is full, for the first time, in level 2.
        for _ in range(60):
            if g.state("panels").get("SettlementPanel"):
                break
            if g.state("panels").get("SkillSelectPanel"):
                self.assertIsNone(g.state("hint"), "the card hint is shown once")
                take_card(g)
            g.debug("kill all")
            g.ok("step", frames=30)
        self.assertTrue(g.state("panels")["SettlementPanel"], "level 1 won")
        self.assertLess(g.state("DataSave")["power"], 20)
        self.assertIsNone(g.state("hint"))
        g.ok("click", path="panelRoot/SettlementPanel/back")
        g.ok("step", frames=2)
        if g.state("panels").get("TipPanel"):  # a first perfect victory announces its gemstones
            g.ok("click", path="panelRoot/TipPanel/window/okBtn")
        g.debug("level 2")
        g.start_battle()
        for _ in fill_rage(g):
            self.assertIsNone(g.state("hint"), "no hint but the rage's on level 2")
        self.wait_hint(g, "rageFull", frames=5)
        self.dismiss(g, 300, 84)
        self.assertEqual(g.state("DataSave")["power"], 20, "the tap on the hint released nothing")
        store = g.ok("store")["store"]
        for hint in ("tapEnemy", "firstCard", "rageFull"):
            self.assertEqual(store["hintSeen." + hint], 1)
        g.quit()

        # Never again, in a later run: level 1 with an enemy in reach and a card offer, then a full rage.
        again = self.game(seed=8, data_dir=folder, hints=True)
        again.wait_for_main_panel()
        again.debug("level 1")
        again.start_battle()
        again.wait_until(lambda: any(e["localPosition"][1] <= reach for e in again.state("enemies")),
                         frames=1200, what="an enemy in reach")
        again.ok("step", frames=2)
        self.assertIsNone(again.state("hint"))
        until_cards(again)
        again.ok("step", frames=2)
        self.assertIsNone(again.state("hint"))
        take_card(again)
        again.ok("click", path=BATTLE + "/hud/exit")
        again.ok("click", path="panelRoot/ConfirmPanel/window/okBtn")
        start_long_battle(again)
        for _ in fill_rage(again):
            pass
        again.ok("step", frames=2)
        self.assertIsNone(again.state("hint"))

    def test_a_hint_takes_no_tap_in_its_first_0_6_seconds_of_real_time_and_is_seen_once_it_has_stood_them(self):
        folder = self.folder()
        g = self.game(seed=8, data_dir=folder, hints=True)
        g.start_battle()
        self.wait_hint(g, "tapEnemy")
        g.debug("speed 1.5")  # the guard is real time: 0.5 s of it is 0.75 s of the battle's
        for frames in (0, 1, 29):  # taps 0, 1/60 and 0.5 s after it showed
            g.ok("step", frames=frames)
            answer = g.ok("tap", x=0, y=700)
            self.assertEqual(answer["target"], "Canvas/panelRoot/HintPanel/tapAnywhere", "the tap goes no further")
            g.ok("key", key="AC_Back")
            self.assertEqual(g.state("hint"), "tapEnemy", "put away %d frames after it showed" % frames)
        switch = g.ok("tree", path=BATTLE + "/autoBtn")["tree"]
        self.assertEqual(label(find(switch, "Text")), "自动", "no tap reached the field")
        self.assertNotIn("hintSeen.tapEnemy", g.ok("store")["store"])
        g.proc.kill()  # the game is killed before the hint has stood its time: it comes back
        g.proc.wait()

        again = self.game(seed=8, data_dir=folder, hints=True)
        again.start_battle()
        self.wait_hint(again, "tapEnemy")
        again.ok("step", frames=HINT_GUARD_FRAMES)
        self.assertEqual(again.state("hint"), "tapEnemy")
        self.assertEqual(again.ok("store")["store"].get("hintSeen.tapEnemy"), 1, "seen once it has stood 0.6 s")
        self.dismiss(again)

    def test_the_tap_an_enemy_hint_tells_that_a_tap_turns_to_manual_fire_and_how_to_turn_back(self):
        g = self.game(seed=8, hints=True)
        g.start_battle()
        self.wait_hint(g, "tapEnemy")
        text = label(find(g.ok("tree", path="panelRoot/HintPanel")["tree"], "text"))
        switch = g.ok("tree", path=BATTLE + "/autoBtn")["tree"]
        self.assertEqual(label(find(switch, "Text")), "自动")
        self.assertIn("转为手动", text)
        self.assertIn("“自动/手动”", text, "the button that turns automatic fire back on, by its two labels")
        self.dismiss(g)
        answer = g.ok("tap", x=0, y=700)  # the first tap on the field turns to manual fire
        self.assertIn("当前为手动攻击模式", g.ok("toasts")["toasts"], answer)
        self.assertEqual(label(find(g.ok("tree", path=BATTLE + "/autoBtn")["tree"], "Text")), "手动")

    def test_other_levels_show_no_hints_but_the_rages(self):
        g = self.game(seed=9, hints=True)
        start_long_battle(g)
        g.ok("advance", seconds=12)
        until_cards(g)
        g.ok("step", frames=2)
        self.assertIsNone(g.state("hint"))
        store = g.ok("store")["store"]
        self.assertNotIn("hintSeen.tapEnemy", store)
        self.assertNotIn("hintSeen.firstCard", store)


if __name__ == "__main__":
    base.main()
