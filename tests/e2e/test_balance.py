#!/usr/bin/env python3
"""The balance simulator's short run: the first levels stay winnable for the shopping player.

    test_balance.py --game build/shoucheng [unittest arguments]
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import test_automation as base  # noqa: E402

SIMULATOR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "balance", "balance.py")


def simulate(*extra):
    out = tempfile.mkdtemp(prefix="sc-balance-test-")
    try:
        report = os.path.join(out, "runs.json")
        done = subprocess.run([sys.executable, SIMULATOR, "--game", os.path.abspath(base.GAME), "--players", "shopper", "--seeds", "2",
                               "--jobs", "2", "--check", "--json", report] + list(extra),
                              capture_output=True, text=True, timeout=300)
        with open(report) as f:
            return done, json.load(f)
    finally:
        shutil.rmtree(out, ignore_errors=True)


def fixture_runs(player, first_wins):
    """30 seeds of `player`, each playing levels 1.. once; `first_wins[i]` of them win level i + 1."""
    runs = []
    for seed in range(30):
        battles = [{"level": lv + 1, "won": seed < wins, "time": 60, "wall": 1.0, "coins": 100, "cards": 5}
                   for lv, wins in enumerate(first_wins)]
        runs.append({"player": player, "seed": seed, "battles": battles, "purchases": [], "stuck": None})
    return runs


class TargetCheckTest(unittest.TestCase):
    def test_a_fall_of_exactly_twenty_points_between_levels_holds(self):
        sys.path.insert(0, os.path.dirname(SIMULATOR))
        import balance
        for wins, holds in (((30, 27, 21), True), ((30, 27, 20), False)):
            with self.subTest(wins=wins):
                checks = {name: ok for name, ok, _ in balance.target_checks(fixture_runs("never", wins), 1, 3)}
                self.assertEqual(checks["never: no fall above 20 points between neighbouring levels"], holds)


class ShortRunTest(unittest.TestCase):
    def test_the_shopping_player_clears_the_first_levels(self):
        done, runs = simulate("--levels", "1-3")
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(len(runs), 2)
        for run in runs:
            won = [b["level"] for b in run["battles"] if b["won"]]
            self.assertEqual(won, [1, 2, 3], run)
            self.assertTrue(all(b["coins"] > 0 and b["time"] > 0 for b in run["battles"]), run)
            self.assertTrue(run["purchases"] and run["purchases"][0]["bought"], "nothing was bought after level 1")

    def test_a_level_that_cannot_be_won_fails_the_run(self):
        overlay = tempfile.mkdtemp(prefix="sc-balance-overlay-")
        try:
            os.makedirs(os.path.join(overlay, "config"))
            with open(os.path.join(overlay, "config", "waveInfo.json"), "w") as f:
                json.dump([{"id": 1, "count": 2, "type": 1, "level": 1},
                           {"id": 2, "count": 1, "type": 4, "level": 2}], f)
            with open(os.path.join(overlay, "config", "enemyInfo.json"), "w") as f:
                # Level 2: a bomber that no shot brings down breaks the wall at once.
                json.dump([{"id": 1, "att": 1, "hp": 50}, {"id": 2, "att": 1000, "hp": 1000000}], f)
            done, runs = simulate("--levels", "1-2", "--overlay", overlay)
        finally:
            shutil.rmtree(overlay, ignore_errors=True)
        self.assertEqual(done.returncode, 1, done.stderr)
        self.assertIn("stuck", done.stderr)
        for run in runs:
            self.assertEqual(run["stuck"], 2)
            self.assertEqual([b["won"] for b in run["battles"]], [True, False, False, False])


if __name__ == "__main__":
    base.main()
