#!/usr/bin/env python3
"""End-to-end tests of the battle's pause, the questions before leaving and the back key.

    test_pause.py --game build/shoucheng [unittest arguments, e.g. PauseTest]
"""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import test_automation as base  # noqa: E402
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

    def test_the_back_key_does_nothing_over_the_rally_panel(self):
        g = self.game()
        g.start_battle()
        g.ok("click", path="panelRoot/BattlePanel/guBtn")
        self.assertTrue(shown(g, "HeartenPanel"))
        g.ok("key", key="Escape")
        panels = g.state("panels")
        self.assertTrue(panels["HeartenPanel"])
        self.assertFalse(panels["PausePanel"])

    def test_leaving_asks_and_cancel_stays_with_nothing_changed(self):
        for opener in ([EXIT], [PAUSE, LEAVE]):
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

    def test_the_back_key_closes_a_menu_panel_over_the_main_panel(self):
        for opener, panel in (("panelRoot/MainPanel/hud/openSet", "SettingPanel"),
                              ("panelRoot/MainPanel/promptBtn", "PromptPanel"),
                              ("panelRoot/MainPanel/openShop", "ShopPanel")):
            with self.subTest(panel=panel):
                g = self.game()
                g.wait_for_main_panel()
                g.ok("click", path=opener)
                self.assertTrue(shown(g, panel))
                g.ok("key", key="Escape")
                panels = g.state("panels")
                self.assertFalse(panels[panel])
                self.assertTrue(panels["MainPanel"])
                self.assertFalse(panels["ConfirmPanel"])

    def test_an_unknown_key_is_refused(self):
        g = self.game()
        self.assertFalse(g.send("key", key="F13")["ok"])


if __name__ == "__main__":
    base.main()
