#!/usr/bin/env python3
"""End-to-end tests of the settings panel: every setting kept across a restart, the motor's pulses,
and the save code: copied, refused when bad, imported after the question with the modes' records.

    test_settings.py --game build/shoucheng [unittest arguments, e.g. SaveCodeTest]
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import test_automation as base  # noqa: E402
from test_automation import GameCase, component, find  # noqa: E402

MAIN = "panelRoot/MainPanel"
SETTINGS = "panelRoot/SettingPanel"
SETTING = SETTINGS + "/window/list/Viewport/Content/"
CONFIRM = "panelRoot/ConfirmPanel"
QUESTION = "导入存档将覆盖当前进度，确定？"


def open_settings(g):
    g.wait_for_main_panel()
    assert g.ok("click", path=MAIN + "/hud/openSet")["reached"]
    g.ok("step", frames=10)


def import_code(g, code):
    """Types the code into the import field and presses 导入; the toasts it brought."""
    g.ok("toasts")
    g.ok("scroll", path=SETTINGS + "/window/list", dy=2000)
    g.ok("type", path=SETTING + "importInput", text=code)
    assert g.ok("click", path=SETTING + "importBtn")["reached"]
    g.ok("step", frames=5)
    return g.ok("toasts")["toasts"]


class SettingsTest(GameCase):
    def test_every_setting_is_kept_across_a_restart(self):
        folder = self.folder()
        g = self.game(data_dir=folder)
        open_settings(g)
        settings = g.state("settings")
        self.assertEqual((settings["textSize"], settings["leftHand"], settings["softFlashes"]), (100, False, False))
        self.assertTrue(settings["vibration"], "on by default where the device has a motor")
        for path, on in (("textSize/size125", True), ("leftHand", True), ("vibration", False), ("softFlash", True)):
            g.ok("toggle", path=SETTING + path, on=on)
        g.ok("slide", path=SETTING + "musicSlider", value=0.2)
        g.quit()

        again = self.game(data_dir=folder)
        open_settings(again)
        settings = again.state("settings")
        self.assertEqual((settings["textSize"], settings["textScale"], settings["leftHand"], settings["vibration"],
                          settings["softFlashes"]), (125, 1.25, True, False, True))
        tree = again.ok("tree", path=SETTINGS)["tree"]
        for name, on in (("size125", True), ("size100", False), ("leftHand", True), ("vibration", False),
                         ("softFlash", True)):
            self.assertEqual(component(find(tree, name), "Toggle")["isOn"], on, name)
        self.assertAlmostEqual(component(find(tree, "musicSlider"), "Slider")["value"], 0.2, places=5)

    def test_the_wall_struck_and_the_hero_skill_pulse_the_motor(self):
        g = self.game()
        g.wait_for_main_panel()
        g.debug("level 20")
        g.start_battle()
        g.ok("click", path="panelRoot/BattlePanel/autoBtn")  # the soldier is left to strike
        g.debug("spawn Infantry 1 0 600")
        g.wait_until(lambda: g.state("agent")["currHp"] < 5000, frames=1200, what="a blow on the wall")
        self.assertEqual(g.state("settings")["haptics"]["pulses"], [40])


class SaveCodeTest(GameCase):
    def test_the_code_is_copied_bad_codes_are_refused_and_a_good_one_replaces_the_progress(self):
        source = self.game()
        source.wait_for_main_panel()
        source.debug("coins 4321")
        source.debug("gems 12")
        source.debug("level 5")
        source.debug("records 14 230 420")
        open_settings(source)
        self.assertTrue(source.ok("click", path=SETTING + "copyBtn")["reached"])
        source.ok("step", frames=2)
        self.assertIn("存档码已复制", source.ok("toasts")["toasts"])
        settings = source.state("settings")
        code = settings["clipboard"]
        self.assertEqual(code, settings["saveCode"])
        shown = component(find(source.ok("tree", path=SETTINGS)["tree"], "saveCodeText"), "Label")["text"]
        self.assertEqual(shown, code, "the code is shown as text")
        source.quit()

        g = self.game()
        open_settings(g)
        before = g.state("DataSave")
        changed = code[:12] + ("B" if code[12] == "A" else "A") + code[13:]
        for bad, message in ((code[:-6], "存档码不完整或有误，请检查后重试"),
                             (changed, "存档码不完整或有误，请检查后重试"),
                             ("", "请先粘贴存档码")):
            with self.subTest(code=bad[:20]):
                self.assertIn(message, import_code(g, bad))
                self.assertFalse(g.state("panels").get("ConfirmPanel"), "a bad code asks nothing")
                self.assertEqual(g.state("DataSave"), before)

        # A good code asks first; 取消 changes nothing, 确定 replaces the progress.
        import_code(g, code)
        self.assertTrue(g.state("panels").get("ConfirmPanel"))
        self.assertEqual(component(find(g.ok("tree", path=CONFIRM)["tree"], "text"), "Label")["text"], QUESTION)
        g.ok("click", path=CONFIRM + "/window/cancelBtn")
        g.ok("step", frames=5)
        self.assertEqual(g.state("DataSave"), before)
        import_code(g, code)
        g.ok("click", path=CONFIRM + "/window/okBtn")
        g.ok("step", frames=5)
        self.assertIn("存档已导入", g.ok("toasts")["toasts"])
        saved = g.state("DataSave")
        self.assertEqual((saved["Coin"], saved["Gemstone"], saved["wave"]), (4321, 12, 5))
        hud = g.ok("tree", path=MAIN + "/hud")["tree"]
        self.assertEqual([component(find(hud, name), "Label")["text"] for name in ("coinText", "gemstoneText")],
                         ["4321", "12"], "the main panel under the settings shows the imported totals")
        modes = g.state("modes")
        self.assertEqual((modes["endless"]["bestWaves"], modes["endless"]["bestKills"], modes["daily"]["score"],
                          modes["daily"]["best"], modes["daily"]["scoredRunSpent"]), (14, 230, 420, 420, True))
        self.assertEqual(g.state("settings")["saveCode"], code)


if __name__ == "__main__":
    base.main()
