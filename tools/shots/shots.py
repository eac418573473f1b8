#!/usr/bin/env python3
"""Takes the game's reference pictures offscreen through the automation mode: the main panel, a busy
level-30 battle (every elemental skill raised, a full field, rain) and the shop; with --compare, sets
them against an earlier set, allowing for filtering (ImageMagick's compare, fuzz 10 %).

  tools/shots/shots.py --game build/shoucheng --out shots/now
  tools/shots/shots.py --game build/shoucheng --out shots/now --compare shots/before
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "headless"))
from game import Game  # noqa: E402

SHOTS = ("main", "battle", "shop")
SKILLS = ("Lei", "Feng", "Tu", "Bing", "Huo")
TROOPS = ("Infantry", "Hypaspist", "Archers", "Cavalry", "Drumming", "Ballista", "Leader")


def main_and_shop(exe, out, data_dir):
    g = Game(exe, data_dir, seed=7, offscreen=True)
    def main_ready():
        if not g.panel("MainPanel"):
            return False
        loading = g.send("tree", path="Canvas/LoadingPanel")["tree"]
        return not loading["activeInHierarchy"]
    g.wait(main_ready, "the main panel", frames=900, each=1)
    g.send("step", frames=30)
    g.send("screenshot", file=os.path.join(out, "main.png"))
    g.send("click", path="panelRoot/MainPanel/openShop")
    g.wait(lambda: g.panel("ShopPanel"), "the shop", frames=900, each=1)
    g.send("step", frames=60)
    g.send("screenshot", file=os.path.join(out, "shop.png"))
    g.close()


def battle(exe, out, data_dir):
    g = Game(exe, data_dir, seed=7, extra=["--battle", "30"], offscreen=True)
    g.wait(lambda: g.panel("BattlePanel"), "the battle", frames=900, each=1)
    for skill in SKILLS:
        g.send("debug", line="grant " + skill)
        for kind in ("Att", "Range", "CoolDown", "MaxPeople"):
            for _ in range(3):
                g.send("debug", line="upgrade %s %s" % (skill, kind))
    g.send("debug", line="weather Rain")
    for i in range(120):
        x = -330 + (i * 47) % 660
        y = 820 + (i * 73) % 480
        g.send("debug", line="spawn %s 1 %d %d" % (TROOPS[i % len(TROOPS)], x, y))
    g.send("step", frames=60)
    g.send("screenshot", file=os.path.join(out, "battle.png"))
    g.close()


def compare(out, before):
    worst = 0.0
    for name in SHOTS:
        a, b = os.path.join(before, name + ".png"), os.path.join(out, name + ".png")
        diff = os.path.join(out, name + "-diff.png")
        run = subprocess.run(["compare", "-metric", "AE", "-fuzz", "10%", a, b, diff],
                             capture_output=True, text=True)
        differing = float(run.stderr.split()[0]) if run.stderr.split() else float("nan")
        size = subprocess.run(["identify", "-format", "%w %h", b], capture_output=True, text=True).stdout.split()
        share = differing / (int(size[0]) * int(size[1]))
        worst = max(worst, share)
        print("%-7s %7d pixels differ beyond 10%% (%.3f%%), %s" % (name, differing, share * 100, diff))
    return worst


def run():
    parser = argparse.ArgumentParser()
    parser.add_argument("--game", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--compare", help="a folder of earlier pictures")
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    for take in (main_and_shop, battle):
        data_dir = tempfile.mkdtemp(prefix="sc-shots-")
        try:
            take(args.game, args.out, data_dir)
        finally:
            shutil.rmtree(data_dir, ignore_errors=True)
    if args.compare:
        compare(args.out, args.compare)


if __name__ == "__main__":
    sys.exit(run())
