#!/usr/bin/env python3
"""End-to-end tests of the battle's pause, the questions before leaving and the back key.

    test_pause.py --game build/shoucheng [unittest arguments, e.g. PauseTest]
"""
import json
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import test_automation as base  # noqa: E402
import test_field  # noqa: E402
from test_automation import GameCase, find  # noqa: E402

PAUSE = "panelRoot/BattlePanel/hud/pauseBtn"
EXIT = "panelRoot/BattlePanel/hud/exit"
SPEED = "panelRoot/BattlePanel/jiasuBtn"
RESUME = "panelRoot/PausePanel/window/resumeBtn"
LEAVE = "panelRoot/PausePanel/window/exitBtn"
MUSIC = "panelRoot/PausePanel/window/musicSlider"
OK = "panelRoot/ConfirmPanel/window/okBtn"
CANCEL = "panelRoot/ConfirmPanel/window/cancelBtn"
QUESTION = "panelRoot/ConfirmPanel/window/text"
LEAVE_QUESTION = "确定退出战斗？本局奖励将不会获得。"
QUIT_QUESTION = "确定退出游戏？"
SETTLEMENT_BACK = "panelRoot/SettlementPanel/back"
TEN_SECONDS = 600  # frames of 1/60 s


def field(g):
    """Everything on the field that could move or count down: each node under the battle's roots
    with its position and visible state (toasts keep their own time and are left out), the live
    enemies, the skills' timers and the battle controller's counters."""
    tree = g.ok("tree", path="Canvas/GameLogic")["tree"]
    tree["children"] = [c for c in tree["children"] if c["name"] != "messgeRoot"]
    state = g.state("enemies", "skills", "agent", "weather")
    return {"tree": tree, "state": state}


def names(node, out=None):
    out = [] if out is None else out
    if node["activeInHierarchy"]:
        out.append(node["name"])
    for c in node["children"]:
        names(c, out)
    return out


def shown(g, panel):
    return g.state("panels").get(panel)


class PauseTest(GameCase):
    def busy_battle(self, speed_up):
        """A battle with enemies walking, archers shooting, skills cooling down and bullets flying."""
        g = self.game(seed=7)
        g.start_battle()
        if speed_up:
            g.ok("click", path=SPEED)
        for skill in ("Lei", "Bing", "Huo"):
            g.debug("grant " + skill)
        g.debug("spawn Archers 1 -100 700")
        g.debug("spawn Archers 1 100 700")
        g.debug("spawn Infantry 1 0 1100")

        def in_flight():
            seen = names(g.ok("tree", path="Canvas/GameLogic")["tree"])
            return any(n.startswith("bullet") for n in seen) and any(n.startswith("arrow") for n in seen)
        g.wait_until(in_flight, frames=1200, what="a bullet and an arrow in flight")
        return g

    def test_a_paused_battle_stands_still_and_goes_on_from_the_same_values(self):
        for speed_up in (False, True):
            with self.subTest(speed_up=speed_up):
                paused, control = self.busy_battle(speed_up), self.busy_battle(speed_up)
                scale = 1.5 if speed_up else 1
                self.assertEqual(paused.state("time")["timeScale"], scale)
                before = field(paused)
                self.assertEqual(before, field(control))
                queue = before["state"]["agent"]["m_queue"]

                paused.ok("click", path=PAUSE)
                self.assertTrue(shown(paused, "PausePanel"))
                self.assertEqual(paused.state("time")["timeScale"], 0)
                paused.ok("step", frames=TEN_SECONDS)
                self.assertEqual(field(paused), before)  # nothing moved, nothing counted down
                self.assertEqual(paused.state("agent")["m_queue"], queue)  # no spawn gap elapsed
                self.assertEqual(paused.state("DataSave")["_state"], "Battle")

                paused.ok("click", path=RESUME)
                self.assertFalse(shown(paused, "PausePanel"))
                self.assertEqual(paused.state("time")["timeScale"], scale)
                # From here on the paused battle runs as one that never paused.
                for g in (paused, control):
                    g.ok("step", frames=240)
                self.assertEqual(field(paused), field(control))

    def test_the_pause_panel_sets_the_volumes_the_settings_panel_shows(self):
        g = self.game()
        g.start_battle()
        g.ok("click", path=PAUSE)
        g.ok("slide", path=MUSIC, value=0.2)
        self.assertAlmostEqual(g.ok("store")["store"]["bgmVolume"], 0.2, places=5)
        g.ok("click", path=RESUME)

    def test_escape_in_a_battle_pauses_and_does_not_quit(self):
        for key in ("Escape", "AC_Back"):
            with self.subTest(key=key):
                g = self.game()
                g.start_battle()
                g.ok("key", key=key)
                self.assertTrue(shown(g, "PausePanel"))
                self.assertEqual(g.state("time")["timeScale"], 0)
                answer = g.ok("step", frames=5)
                self.assertNotIn("quit", answer)
                g.ok("key", key=key)  # again: the pause panel resumes, as 继续 does
                self.assertFalse(shown(g, "PausePanel"))
                self.assertEqual(g.state("time")["timeScale"], 1)
                self.assertTrue(shown(g, "BattlePanel"))

    def test_a_debug_speed_under_a_question_keeps_the_battle_still_until_it_is_answered(self):
        for opener in ([EXIT], [PAUSE]):
            with self.subTest(opener=opener):
                g = self.game()
                g.start_battle()
                g.ok("step", frames=60)
                for path in opener:
                    g.ok("click", path=path)
                self.assertEqual(g.state("time")["timeScale"], 0)
                g.debug("speed 2")
                self.assertEqual(g.state("time")["timeScale"], 0)
                g.ok("step", frames=1)  # a troop that entered in the last frame takes up its walk
                before = field(g)
                g.ok("step", frames=120)
                self.assertEqual(field(g), before)  # the battle stays where the question stopped it
                g.ok("click", path=CANCEL if opener == [EXIT] else RESUME)
                self.assertEqual(g.state("time")["timeScale"], 2)

    def test_leaving_asks_and_cancel_goes_back_where_it_was_asked_with_nothing_changed(self):
        for opener in ([EXIT], [PAUSE, LEAVE]):
            from_pause = opener[0] == PAUSE
            with self.subTest(opener=opener):
                g, control = self.game(), self.game()
                for game in (g, control):
                    game.start_battle()
                    game.ok("step", frames=120)
                for path in opener:
                    g.ok("click", path=path)
                self.assertTrue(shown(g, "ConfirmPanel"))
                self.assertFalse(shown(g, "PausePanel"))
                label = g.ok("tree", path=QUESTION)["tree"]["components"]
                self.assertEqual(next(c for c in label if c["type"] == "Label")["text"], LEAVE_QUESTION)
                self.assertEqual(g.state("time")["timeScale"], 0)  # paused while asking
                g.ok("events")
                g.ok("step", frames=60)
                g.ok("click", path=CANCEL)
                self.assertEqual(g.ok("events")["events"], [])
                self.assertFalse(shown(g, "ConfirmPanel"))
                self.assertTrue(shown(g, "BattlePanel"))
                # Asked from the pause panel, 取消 goes back to it, the battle still paused.
                self.assertEqual(shown(g, "PausePanel"), from_pause)
                self.assertEqual(g.state("time")["timeScale"], 0 if from_pause else 1)
                if from_pause:
                    g.ok("step", frames=60)
                    g.ok("click", path=RESUME)
                    self.assertEqual(g.state("time")["timeScale"], 1)
                # The battle goes on as one that was never asked about.
                for game in (g, control):
                    game.ok("step", frames=60)
                self.assertEqual(field(g), field(control))

    def test_ok_leaves_the_battle_as_before(self):
        g = self.game()
        g.start_battle()
        g.ok("click", path=SPEED)  # the speed-up carries into the menus, as it always did
        g.ok("step", frames=120)
        g.ok("events")
        g.ok("click", path=EXIT)
        g.ok("click", path=OK)
        panels = g.state("panels")
        self.assertTrue(panels["MainPanel"])
        self.assertFalse(panels["BattlePanel"] or panels["ConfirmPanel"] or panels["PausePanel"])
        self.assertIn("BackToMainPanel", [e["key"] for e in g.ok("events")["events"]])
        self.assertEqual(g.state("time")["timeScale"], 1.5)
        g.ok("step", frames=2)
        self.assertEqual(g.state("enemies"), [])
        self.assertEqual(g.state("skills"), [])

    def test_going_to_the_background_in_a_battle_pauses_it(self):
        g = self.game()
        g.start_battle()
        g.ok("background")
        self.assertTrue(shown(g, "PausePanel"))
        self.assertEqual(g.state("time")["timeScale"], 0)
        g.ok("background")  # again, while paused: still one pause, resumed by one 继续
        g.ok("click", path=RESUME)
        self.assertEqual(g.state("time")["timeScale"], 1)

    def test_a_toast_shown_over_a_paused_battle_runs_out(self):
        g = self.game()
        g.start_battle()
        g.ok("click", path=PAUSE)
        g.ok("step", frames=200)
        toasts = g.ok("tree", path="Canvas/GameLogic/messgeRoot")["tree"]
        self.assertEqual([c["name"] for c in toasts["children"] if c["activeInHierarchy"]], [])


class PauseReplayTest(GameCase):
    def test_a_pause_by_the_back_key_and_the_background_replays_to_the_same_state(self):
        recording = os.path.join(self.folder(), "pause.rec")
        g = self.game("--record", recording, seed=11, offscreen=False)
        g.start_battle()
        g.ok("step", frames=120)
        g.ok("key", key="Escape")
        g.ok("step", frames=90)
        g.ok("click", path=RESUME)
        g.ok("step", frames=60)
        g.ok("background")
        g.ok("step", frames=30)
        g.ok("key", key="AC_Back")
        g.ok("step", frames=60)
        recorded = g.state()
        end = g.quit()[0]["frame"]

        r = self.game("--replay", recording, offscreen=False)
        step = r.ok("step", frames=end)
        self.assertTrue(step["replay"]["finished"], step)
        self.assertEqual(r.state(), recorded)


class BackKeyTest(GameCase):
    def test_the_back_key_on_the_main_panel_asks_before_quitting(self):
        g = self.game()
        g.wait_for_main_panel()
        g.ok("key", key="AC_Back")
        self.assertTrue(shown(g, "ConfirmPanel"))
        label = g.ok("tree", path=QUESTION)["tree"]["components"]
        self.assertEqual(next(c for c in label if c["type"] == "Label")["text"], QUIT_QUESTION)
        g.ok("click", path=CANCEL)
        self.assertFalse(shown(g, "ConfirmPanel"))
        self.assertNotIn("quit", g.ok("step", frames=5))
        self.assertTrue(shown(g, "MainPanel"))

        g.debug("coins 4321")
        g.ok("key", key="Escape")
        g.ok("click", path=OK)
        self.assertTrue(g.ok("step", frames=1).get("quit"))
        self.assertEqual(g.finish(), 0)
        again = self.game(data_dir=g.data_dir)
        again.wait_for_main_panel()
        self.assertEqual(again.state("DataSave")["Coin"], 4321)  # the quit path saved

    def test_the_back_key_on_every_panel(self):
        def main(g):
            g.wait_for_main_panel()

        def over_main(opener):
            def reach(g):
                g.wait_for_main_panel()
                g.ok("click", path=opener)
            return reach

        def battle(*clicks):
            def reach(g):
                g.start_battle()
                for path in clicks:
                    g.ok("click", path=path)
            return reach

        def cards(g):
            g.start_battle()
            test_field.until_cards(g)

        def settlement(g):
            g.start_battle()
            g.wait_until(lambda: g.state("enemies"), what="the enemy")
            g.debug("kill all")
            g.wait_until(lambda: shown(g, "SettlementPanel"), frames=600, what="the settlement")

        def tip(g):
            settlement(g)
            g.ok("click", path=SETTLEMENT_BACK)
            g.ok("step", frames=2)

        def defeat(g):
            g.start_battle()
            g.wait_until(lambda: shown(g, "SettlementPanel"), frames=900, what="the defeat")

        one_enemy = ("config/waveInfo.json", base.ONE_ENEMY_LEVELS)
        bomber = ("config/waveInfo.json", json.dumps([{"id": 1, "level": 1, "type": 4, "count": 1}]),
                  "config/enemyInfo.json", json.dumps([{"id": 1, "att": 1000, "hp": 100000}]))
        # (the panel on top, its own tables, how it is reached, the panels shown or hidden after the
        # back key, the events it sends, the time scale after it)
        cases = [
            ("MainPanel", (), main, {"ConfirmPanel": True, "MainPanel": True}, [], 1),  # asks before quitting
            ("ShopPanel", (), over_main("panelRoot/MainPanel/openShop"), {"ShopPanel": False, "MainPanel": True},
             [], 1),
            ("PromptPanel", (), over_main("panelRoot/MainPanel/promptBtn"),
             {"PromptPanel": False, "MainPanel": True}, [], 1),
            ("SettingPanel", (), over_main("panelRoot/MainPanel/hud/openSet"),
             {"SettingPanel": False, "MainPanel": True}, [], 1),
            ("LevelMapPanel", (), over_main("panelRoot/MainPanel/levelBar/levelText"),
             {"LevelMapPanel": False, "MainPanel": True, "ConfirmPanel": False}, [], 1),
            # 返回 after a level's first perfect victory hands over to the tip...
            ("SettlementPanel", one_enemy, settlement, {"SettlementPanel": False, "TipPanel": True}, [], 1),
            # ...whose 确定 leads back to the main panel; after a defeat 返回 goes there at once.
            ("TipPanel", one_enemy, tip, {"TipPanel": False, "MainPanel": True}, ["BackToMainPanel"], 1),
            ("SettlementPanel", bomber, defeat, {"SettlementPanel": False, "MainPanel": True},
             ["BackToMainPanel"], 1),
            # 关闭: the battle goes on without a rally.
            ("HeartenPanel", (), battle("panelRoot/BattlePanel/guBtn"),
             {"HeartenPanel": False, "BattlePanel": True}, ["GetBackBattle"], 1),
            ("SkillSelectPanel", (), cards, {"SkillSelectPanel": True}, [], 1),  # a card must be chosen
            ("PausePanel", (), battle(PAUSE), {"PausePanel": False, "BattlePanel": True}, [], 1),  # resumes
            # 取消: back to the pause panel, the battle still paused.
            ("ConfirmPanel", (), battle(PAUSE, LEAVE), {"ConfirmPanel": False, "PausePanel": True}, [], 0),
        ]
        for number, (panel, files, reach, after, sent, scale) in enumerate(cases):
            with self.subTest(case=number, panel=panel):
                extra = ()
                if files:
                    overlay = self.folder()
                    for name, text in zip(files[::2], files[1::2]):
                        os.makedirs(os.path.dirname(os.path.join(overlay, name)), exist_ok=True)
                        with open(os.path.join(overlay, name), "w") as f:
                            f.write(text)
                    extra = ("--assets-overlay", overlay)
                g = self.game(*extra)
                reach(g)
                self.assertTrue(shown(g, panel), "%s is not shown" % panel)
                gems = g.state("DataSave")["Gemstone"]
                g.ok("events")
                g.ok("key", key="AC_Back")
                panels = g.state("panels")
                self.assertEqual({name: bool(panels[name]) for name in after}, after)
                self.assertEqual([e["key"] for e in g.ok("events")["events"]], sent)
                self.assertEqual(g.state("time")["timeScale"], scale)
                self.assertEqual(g.state("DataSave")["Gemstone"], gems, "the back key buys nothing")
                self.assertNotIn("quit", g.ok("step", frames=2))

    def test_an_unknown_key_is_refused(self):
        g = self.game()
        self.assertFalse(g.send("key", key="F13")["ok"])


if __name__ == "__main__":
    base.main()
