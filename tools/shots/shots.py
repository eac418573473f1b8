#!/usr/bin/env python3
"""Takes the game's reference pictures offscreen through the automation mode: the main panel, a busy
level-30 battle (every elemental skill raised, a full field, rain) and the shop; with --compare, sets
them against an earlier set, allowing for filtering (ImageMagick's compare, fuzz 10 %).

  tools/shots/shots.py --game build/shoucheng --out shots/now
  tools/shots/shots.py --game build/shoucheng --out shots/now --compare shots/before
"""
import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile

SHOTS = ("main", "battle", "shop")
SKILLS = ("Lei", "Feng", "Tu", "Bing", "Huo")
TROOPS = ("Infantry", "Hypaspist", "Archers", "Cavalry", "Drumming", "Ballista", "Leader")


class Game:
    def __init__(self, exe, data_dir, *extra):
        args = [exe, "--automation", "--offscreen", "--seed", "7", "--data-dir", data_dir] + list(extra)
        self.proc = subprocess.Popen(args, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=subprocess.DEVNULL)

    def ok(self, cmd, **args):
        self.proc.stdin.write((json.dumps(dict(cmd=cmd, **args)) + "\n").encode())
        self.proc.stdin.flush()
        answer = json.loads(self.proc.stdout.readline())
        if answer.get("ok") is not True:
            raise SystemExit("%s %s answered %s" % (cmd, args, answer))
        return answer

    def panel(self, name):
        return self.ok("state", only=["panels"])["state"]["panels"].get(name)

    def wait(self, predicate, what):
        for _ in range(900):
            if predicate():
                return
            self.ok("step", frames=1)
        raise SystemExit("%s did not happen" % what)

    def close(self):
        self.proc.stdin.close()
        self.proc.wait(timeout=60)


def main_and_shop(exe, out, data_dir):
    g = Game(exe, data_dir)
    def main_ready():
        if not g.panel("MainPanel"):
            return False
        loading = g.ok("tree", path="Canvas/LoadingPanel")["tree"]
        return not loading["activeInHierarchy"]
    g.wait(main_ready, "the main panel")
    g.ok("step", frames=30)
    g.ok("screenshot", file=os.path.join(out, "main.png"))
    g.ok("click", path="panelRoot/MainPanel/openShop")
    g.wait(lambda: g.panel("ShopPanel"), "the shop")
    g.ok("step", frames=60)
    g.ok("screenshot", file=os.path.join(out, "shop.png"))
    g.close()


def battle(exe, out, data_dir):
    g = Game(exe, data_dir, "--battle", "30")
    g.wait(lambda: g.panel("BattlePanel"), "the battle")
    for skill in SKILLS:
        g.ok("debug", line="grant " + skill)
        for kind in ("Att", "Range", "CoolDown", "MaxPeople"):
            for _ in range(3):
                g.ok("debug", line="upgrade %s %s" % (skill, kind))
    g.ok("debug", line="weather Rain")
    for i in range(120):
        x = -330 + (i * 47) % 660
        y = 820 + (i * 73) % 480
        g.ok("debug", line="spawn %s 1 %d %d" % (TROOPS[i % len(TROOPS)], x, y))
    g.ok("step", frames=60)
    g.ok("screenshot", file=os.path.join(out, "battle.png"))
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
