#!/usr/bin/env python3
"""End-to-end tests of the two ways to play besides the campaign: the daily challenge (the same
battle for every copy on a day, one scored run, its replay checked by --verify-replay) and the
endless defence after the last level.

    test_modes.py --game build/shoucheng [unittest arguments, e.g. DailyTest]
"""
import json
import os
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import test_automation as base  # noqa: E402
from test_automation import GameCase  # noqa: E402

DAILY = "panelRoot/MainPanel/modes/dailyBtn"
ENDLESS = "panelRoot/MainPanel/modes/endlessBtn"
CARDS = "panelRoot/SkillSelectPanel/cards"
DAY = "2027-01-03"
OTHER_DAY = "2027-01-04"


def take_card_if_offered(g):
    if not g.state("panels").get("SkillSelectPanel"):
        return None
    cards = g.ok("tree", path=CARDS)["tree"]["children"]
    shown = [c for c in cards if c["activeInHierarchy"]]
    if shown:
        g.ok("click", path=shown[0]["path"])
    return [c["name"] for c in shown]


def start_mode(g, path):
    g.wait_for_main_panel()
    click = g.ok("click", path=path)
    assert click["reached"], click
    g.wait_until(lambda: g.state("panels").get("BattlePanel"), what="the battle panel")


def play_to_the_end(g, shots=0, frames=30, limit=2000):
    """Plays on with the cards taken as they come (and `shots` aimed taps) until the run ends."""
    for _ in range(limit):
        if g.state("modes").get("lastResult"):
            return g.state("modes")["lastResult"]
        take_card_if_offered(g)
        enemies = g.state("enemies")
        if shots and enemies:
            x, y = min((e["localPosition"][:2] for e in enemies), key=lambda p: p[1])
            if y < 1200:
                g.ok("tap", x=x, y=y)
                shots -= 1
        g.ok("step", frames=frames)
    raise AssertionError("the run did not end\n" + g.log())


def verify(path, *extra):
    run = subprocess.run([base.GAME, "--verify-replay", path, *extra], capture_output=True, text=True,
                         timeout=300)
    return run.returncode, run.stdout


class DailyTest(GameCase):
    def first_moments(self, day, seed):
        """What one fresh copy meets in its daily battle: the weather, the first troops where they
        stand 10 s in, and the first card offer."""
        g = self.game("--date", day, seed=seed)
        start_mode(g, DAILY)
        g.ok("step", frames=600)
        seen = {"weather": g.state("weather")["weatherState"],
                "modes": g.state("modes")["daily"],
                "enemies": [(e["class"], e["currHp"], [round(v, 3) for v in e["localPosition"]]) for e in g.state("enemies")]}
        for _ in range(200):
            if g.state("panels").get("SkillSelectPanel"):
                seen["offer"] = g.state("cardOffer")
                break
            g.ok("step", frames=30)
        return seen

    def test_two_copies_on_one_date_meet_the_same_battle_and_another_date_another(self):
        a = self.first_moments(DAY, seed=1)
        b = self.first_moments(DAY, seed=99)  # the copy's own seed plays no part
        c = self.first_moments(OTHER_DAY, seed=1)
        self.assertTrue(a["enemies"], "troops are on the field")
        self.assertIn("offer", a)
        self.assertEqual(a, b)
        self.assertNotEqual(a["modes"]["seed"], c["modes"]["seed"])
        self.assertNotEqual((a["enemies"], a.get("offer")), (c["enemies"], c.get("offer")))

    def test_one_scored_run_a_day_its_score_and_the_days_best_kept(self):
        data = self.folder()
        g = self.game("--date", DAY, data_dir=data)
        start_mode(g, DAILY)
        self.assertTrue(g.state("modes").get("scoredRun"))
        first = play_to_the_end(g)
        self.assertTrue(first["scored"])
        g.ok("click", path="panelRoot/SettlementPanel/back")
        start_mode(g, DAILY)
        self.assertFalse(g.state("modes").get("scoredRun"), "the second run of the day is practice")
        g.ok("click", path="panelRoot/BattlePanel/hud/exit")  # left at once: a practice run of no kills
        g.ok("step", frames=5)
        confirm = g.send("click", path="panelRoot/ConfirmPanel/window/okBtn")
        if not confirm.get("ok"):
            self.fail("no confirmation to leave: %s" % confirm)
        g.ok("step", frames=5)
        daily = g.state("modes")["daily"]
        self.assertEqual(daily["score"], first["score"])
        self.assertEqual(daily["best"], first["score"])
        g.quit()
        # Another day, another scored run.
        g = self.game("--date", OTHER_DAY, data_dir=data)
        start_mode(g, DAILY)
        self.assertTrue(g.state("modes").get("scoredRun"))

    def test_the_players_upgrades_are_untouched_by_a_daily_run_and_by_a_kill_in_the_middle_of_one(self):
        data = self.folder()
        g = self.game("--date", DAY, data_dir=data)
        g.wait_for_main_panel()
        g.debug("coins 5000")
        before = g.state("DataSave")
        start_mode(g, DAILY)
        self.assertNotEqual(g.state("agent")["hp"], before["BaseAttDatas"]["PlusHp"]["_value"],
                            "the day's loadout, not the player's wall")
        result = play_to_the_end(g)
        after = g.state("DataSave")
        for key in ("BaseAttDatas", "HeroSkillDatas", "wave", "CurrenWave"):
            self.assertEqual(after[key], before[key], key)
        self.assertEqual(after["Coin"], before["Coin"] + result["kills"], "the kills are paid, as a defeat pays")
        store = g.ok("store")["store"]
        self.assertFalse([k for k in store if k.isdigit()], "no level's perfect-clear tip flag is set")
        g.quit()
        g = self.game("--date", OTHER_DAY, data_dir=data)
        start_mode(g, DAILY)
        g.ok("step", frames=300)
        g.proc.kill()
        g.proc.wait()
        g = self.game("--date", OTHER_DAY, data_dir=data)
        g.wait_for_main_panel()
        again = g.state("DataSave")
        for key in ("BaseAttDatas", "HeroSkillDatas", "wave", "CurrenWave"):
            self.assertEqual(again[key], before[key], key)
        self.assertTrue(g.state("modes")["daily"]["scoredRunSpent"], "a killed run still spends the day's run")


class VerifyTest(GameCase):
    def recorded_run(self, campaign_first=False):
        data = self.folder()
        g = self.game("--date", DAY, data_dir=data)
        if campaign_first:  # the assets and pools of another battle are already in
            g.start_battle()
            g.ok("step", frames=400)
            g.ok("click", path="panelRoot/BattlePanel/hud/exit")
            g.ok("step", frames=5)
            g.ok("click", path="panelRoot/ConfirmPanel/window/okBtn")
            g.ok("step", frames=5)
        start_mode(g, DAILY)
        result = play_to_the_end(g, shots=15)
        g.quit()
        path = os.path.join(data, "daily-%s.replay" % DAY)
        self.assertTrue(os.path.exists(path))
        return path, result

    def test_a_recorded_daily_run_verifies_and_one_changed_input_does_not(self):
        path, result = self.recorded_run()
        code, out = verify(path)
        self.assertEqual(code, 0, out)
        self.assertIn("date %s" % DAY, out)
        self.assertIn("score %d" % result["score"], out)
        self.assertIn("verified", out)
        with open(path, encoding="utf-8") as f:
            lines = f.read().splitlines()
        # The click that took the first card (low on the screen, under the aimed shots near the
        # top; the clicks before it came while the panel still guarded its first moment) is moved to
        # the card beside it: another skill, another battle.
        presses = [(i, json.loads(line)) for i, line in enumerate(lines) if '"press"' in line]
        first = next(n for n, (_, j) in enumerate(presses) if j["press"][1] < 1000)
        taken = first
        while taken + 1 < len(presses) and presses[taken + 1][1]["press"] == presses[first][1]["press"] \
                and presses[taken + 1][1]["frame"] - presses[taken][1]["frame"] <= 30:
            taken += 1
        at, card = presses[taken][0], presses[taken][1]["press"]
        changed = []
        for i, line in enumerate(lines):
            j = json.loads(line)
            for kind in ("press", "release"):
                if kind in j and j[kind] == card and i in (at, at + 1):
                    j[kind] = [card[0] + (230 if card[0] < 100 else -230), card[1]]
            changed.append(json.dumps(j))
        other = path + ".changed"
        open(other, "w").write("\n".join(changed) + "\n")
        code, out = verify(other)
        self.assertEqual(code, 1, out)
        self.assertIn("NOT verified", out)

    def test_a_replay_of_other_rules_or_another_day_is_refused(self):
        path, _ = self.recorded_run()
        code, out = verify(path, "--date", OTHER_DAY)
        self.assertEqual(code, 2, out)
        self.assertIn("not of %s" % OTHER_DAY, out)
        with open(path, encoding="utf-8") as f:
            lines = f.read().splitlines()
        for field, value, text in (("logic", 999, "battle logic version"), ("rules", "0000", "tables hash")):
            head = json.loads(lines[0])
            head["daily"][field] = value
            other = path + "." + field
            open(other, "w").write("\n".join([json.dumps(head)] + lines[1:]) + "\n")
            code, out = verify(other)
            self.assertEqual(code, 2, out)
            self.assertIn("other game rules", out)
            self.assertIn(text, out)

    def test_a_run_on_a_phones_screen_verifies_on_that_screen(self):
        """The pause button follows the top of a tall notched screen: a tap on it is a canvas point
        that only that screen's layout puts on the button."""
        data = self.folder()
        g = self.game("--date", DAY, "--size", "390x844", "--safe-area", "47,0,34,0", data_dir=data)
        start_mode(g, DAILY)
        g.ok("step", frames=200)
        self.assertTrue(g.ok("click", path="panelRoot/BattlePanel/hud/pauseBtn")["reached"])
        g.ok("step", frames=120)
        self.assertTrue(g.ok("click", path="panelRoot/PausePanel/window/resumeBtn")["reached"])
        play_to_the_end(g)
        g.quit()
        path = os.path.join(data, "daily-%s.replay" % DAY)
        with open(path, encoding="utf-8") as f:
            lines = f.read().splitlines()
        head = json.loads(lines[0])
        self.assertEqual(head["daily"]["screen"][:2], [390, 844])
        code, out = verify(path)
        self.assertEqual(code, 0, out)
        # The same taps on the reference canvas miss the pause button: another run.
        del head["daily"]["screen"]
        other = path + ".canvas"
        with open(other, "w", encoding="utf-8") as f:
            f.write("\n".join([json.dumps(head)] + lines[1:]) + "\n")
        code, out = verify(other)
        self.assertEqual(code, 1, out)

    def test_a_daily_run_after_a_campaign_battle_verifies(self):
        path, _ = self.recorded_run(campaign_first=True)
        code, out = verify(path)
        self.assertEqual(code, 0, out)


class EndlessTest(GameCase):
    def test_endless_opens_after_the_last_level_and_runs_until_the_wall_falls(self):
        data = self.folder()
        g = self.game(data_dir=data)
        g.wait_for_main_panel()
        self.assertFalse(g.ok("tree", path=ENDLESS)["tree"]["activeInHierarchy"])
        self.assertFalse(g.state("modes")["endless"]["open"])
        self.assertEqual(g.ok("tree", path=DAILY)["tree"]["localPosition"][0], 0)  # alone, in the middle
        g.debug("level 31")
        g.quit()
        g = self.game(data_dir=data)
        g.wait_for_main_panel()
        self.assertTrue(g.ok("tree", path=ENDLESS)["tree"]["activeInHierarchy"])
        self.assertEqual(g.ok("tree", path=DAILY)["tree"]["localPosition"][0],
                         -g.ok("tree", path=ENDLESS)["tree"]["localPosition"][0])  # side by side
        store_before = g.ok("store")["store"]
        start_mode(g, ENDLESS)
        endless = g.state("modes")["endless"]
        self.assertEqual((endless["wave"], endless["wavesHeld"]), (1, 0))
        # The first wave killed to its last enemy: the second comes 2 s later, counted on its own.
        for _ in range(400):
            endless = g.state("modes")["endless"]
            if endless["waveKills"] >= endless["waveTotal"]:
                break
            take_card_if_offered(g)
            g.debug("kill all")
            g.ok("step", frames=30)
        g.ok("advance", seconds=2.2)
        endless = g.state("modes")["endless"]
        self.assertEqual((endless["wave"], endless["wavesHeld"], endless["waveKills"]), (2, 1, 0))
        coins = g.state("DataSave")["Coin"]
        result = play_to_the_end(g, frames=60)
        self.assertEqual(result["mode"], "endless")
        self.assertGreaterEqual(result["waves"], 1)
        self.assertEqual(result["best"], result["waves"])
        save = g.state("DataSave")
        self.assertEqual((save["wave"], save["CurrenWave"]), (31, 31))
        self.assertEqual(save["Coin"], coins + result["kills"])
        self.assertEqual(g.state("modes")["endless"]["bestWaves"], result["waves"])
        store = g.ok("store")["store"]
        self.assertEqual({k: v for k, v in store.items() if k.isdigit()},
                         {k: v for k, v in store_before.items() if k.isdigit()}, "no perfect flag changes")


if __name__ == "__main__":
    base.main()
