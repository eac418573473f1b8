#!/usr/bin/env python3
"""The balance simulator: scripted players play the levels headless and the curve is reported.

Each player is a running game (`shoucheng --automation`, headless: nothing is drawn, every frame
is 1/60 s) driven only through the player's routes: clicks on the main panel, the battle panel,
the upgrade cards, the settlement and the shop, and taps on the field. No debug command is sent,
so the figures are those of the game a player gets.

    balance.py --game build/shoucheng [--levels 1-30] [--seeds 10]
               [--players never,never-threat,shopper,learner] [--jobs N] [--overlay DIR]
               [--markdown docs/balance.md --chart docs/balance.svg] [--json FILE] [--check]

The players (see docs/balance.md for the rules they follow) are fixed, so that one run can be
compared with the next. A player tries a level up to three times; three losses in a row leave it
stuck there and its run ends. `--check` exits with an error when a player gets stuck on one of
the levels played (the short run of the test suite). Only python3's standard library is used.
"""
import argparse
import json
import multiprocessing
import os
import queue
import shutil
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "headless"))
from game import Game, GameError  # noqa: E402

FPS = 60
TICK = 15  # frames between two looks at the field: four taps a second
TRIES = 3  # three losses in a row and a player is stuck
BATTLE_LIMIT = 20 * 60 * FPS  # a battle still going after 20 minutes of game time is given up
MAX_POWER = 20  # the rage that fills the hero skill's bar
FIELD_TOP = 1180  # taps above this land on the top bar, not the field

MAIN = "panelRoot/MainPanel"
BATTLE = "panelRoot/BattlePanel"
FIELD = "Canvas/panelRoot/BattlePanel/tapArea"
RALLY_CLOSE = "panelRoot/HeartenPanel/closeBtn"
CARDS = "panelRoot/SkillSelectPanel/cards/card"
SETTLEMENT = "panelRoot/SettlementPanel"
SHOP = "panelRoot/ShopPanel"
SHOP_CONTENT = SHOP + "/skillItemRoot/Viewport/Content"
SHOP_TABS = ("basrAtt", "heroSkill")  # the shop's tabs, by the upgrade table each shows
SHOP_TABLES = ("BaseAttDatas", "HeroSkillDatas")
TIP_OK = "panelRoot/TipPanel/window/okBtn"

# How hard each troop is to wear down with the basic attack, hardest first: the ballista takes
# nothing from it, the leader has ten times the hit points of its row, the shield bearer a shield.
# A troop the ranking does not name comes after these, in the troop catalogue's order.
TOUGHNESS = ("Ballista", "Leader", "Hypaspist", "Cavalry", "Infantry", "Artillery", "Archers", "Drumming")
ELEMENTS = ("Lei", "Feng", "Tu", "Bing", "Huo")
# After the advice and the unlocks: what a card gives, in the order the players prefer it.
UPGRADE_ORDER = ("Att", "MaxPeople", "CoolDown", "Range")

# Each player: whether it shops after every battle, and the card rule it follows. *order* takes the
# element the introduction advises against the first troop of the toughness order; *threat* the one
# advised against the troop that did the wall the most damage in its last battle of the level (the
# first battle of a level has none: *order* then).
PLAYERS = {
    "never": (False, "order"),
    "never-threat": (False, "threat"),
    "shopper": (True, "order"),
    "learner": (True, "threat"),
}


def component(node, kind):
    return next((c for c in node.get("components", []) if c["type"] == kind), {})


def child(node, name):
    return next((c for c in node.get("children", []) if c["name"] == name), None)


class Player:
    """A scripted player: how it fights is fixed, whether it shops is its own."""

    def __init__(self, game, shops, rule="order"):
        self.game = game
        self.shops = shops
        self.rule = rule
        self.advice = {}
        self.threat = {}  # level -> the troop class that hurt the wall most in its last battle
        marching = [t for t in game.state("troops")["troops"] if t["marches"]]
        # The enemy introduction's advice, as its panel shows it: troop name -> troop class and the
        # skill icon it suggests against it. "pugong" is the basic attack, which no card unlocks.
        self.troops = {t["name"]: (t["type"], t["suggestedSkill"]) for t in marching}
        self.suggested = {t["type"]: t["suggestedSkill"] for t in marching}
        self.toughness = TOUGHNESS + tuple(t["type"] for t in marching if t["type"] not in TOUGHNESS)
        # Basic attack shots go nowhere near these: they take nothing from it.
        self.unhurt_by_basic = {t["type"] for t in marching if not t["basicAttackHurts"]}

    # The main panel ---------------------------------------------------------------------------

    def main_panel_ready(self):
        g = self.game
        if not g.state("panels")["panels"].get("MainPanel"):
            return False
        loading = g.send("tree", path="Canvas/LoadingPanel")["tree"]
        return not loading["activeInHierarchy"]

    def to_main_panel(self):
        g = self.game
        for _ in range(240):
            panels = g.state("panels")["panels"]
            if panels.get("TipPanel"):  # a first perfect victory announces its gemstones
                g.click_when_ready(TIP_OK)
            elif self.main_panel_ready():
                return
            g.step(5)
        raise GameError("the main panel did not come back")

    def read_advice(self, level):
        """Opens the enemy introduction of the selected level and keeps the skill it advises."""
        if level in self.advice:
            return self.advice[level]
        g = self.game
        g.click_when_ready(MAIN + "/promptBtn")
        g.wait(lambda: g.state("panels")["panels"].get("PromptPanel"), "the enemy introduction")
        g.step(5)  # the cards and icons arrive
        text = component(g.tree("panelRoot/PromptPanel/desText"), "Label").get("text", "")
        troops = [self.troops[part.split(":")[0]] for part in text.split("、")
                  if part.split(":")[0] in self.troops]
        g.click_when_ready("panelRoot/PromptPanel/closeBtn")
        g.wait(self.main_panel_ready, "the main panel after the introduction")
        advised = None
        for name in self.toughness:
            skill = next((s for cls, s in troops if cls == name), None)
            if skill and skill != "pugong":
                advised = skill[0].upper() + skill[1:]
                break
        self.advice[level] = advised
        return advised

    def choose_element(self, level):
        """The element this player's card rule takes on `level` ("Lei", ...), or None."""
        advised = self.read_advice(level)
        if self.rule != "threat" or level not in self.threat:
            return advised
        skill = self.suggested.get(self.threat[level])
        if not skill or skill == "pugong":
            return advised
        return skill[0].upper() + skill[1:]

    # A battle ---------------------------------------------------------------------------------

    def fight(self, level, button=MAIN + "/startGame", advice_of=None):
        """Plays the battle `button` starts (the selected level's) to its settlement; its figures.
        The cards follow the introduction of level `advice_of` (by default the one played)."""
        g = self.game
        advised = self.choose_element(advice_of or level)
        before = g.state("DataSave")["DataSave"]
        g.click_when_ready(button)
        g.wait(lambda: g.state("panels")["panels"].get("BattlePanel"), "the battle panel")
        start = g.step(0)["time"]
        hero_reach = before["HeroSkillDatas"]["Range"]["_value"]
        arrow = g.tree("Canvas/GameLogic/arrowRoot")["position"]
        cards = 0
        hero = 0
        frames = 0
        while True:
            s = g.state("panels", "enemies", "agent", "DataSave", "hint")
            panels = s["panels"]
            if panels.get("SettlementPanel"):
                break
            if frames > BATTLE_LIMIT:
                return self.give_up(before, start)
            if s.get("hint"):
                g.send("tap", x=0, y=700)  # a first-battle hint goes at a tap anywhere
            elif panels.get("SkillSelectPanel"):
                cards += self.take_card(advised)
            elif panels.get("HeartenPanel"):
                g.click_when_ready(RALLY_CLOSE)  # the rally is not for these players
            elif panels.get("BattlePanel"):
                hero += self.act(s, arrow, hero_reach)
            g.step(TICK)
            frames += TICK
        after = g.state("DataSave", "agent", "time")
        # A win on an older level does not advance the level: the settlement's stars tell.
        agent = after["agent"]
        won = after["DataSave"]["wave"] > before["wave"] or agent["stars"] > 0
        damage = agent.get("wallDamage", {})
        if damage:
            self.threat[level] = max(sorted(damage), key=lambda troop: damage[troop])
        return {
            "level": level, "won": won, "time": round(after["time"]["time"] - start, 2),
            "wall": max(0.0, agent["currHp"]) / agent["hp"] if agent["hp"] else 0.0,
            "coins": after["DataSave"]["Coin"] - before["Coin"], "cards": cards, "kills": agent["killCount"],
            "stars": agent["stars"], "hero": hero, "wallDamage": damage, "element": advised,
        }

    def act(self, s, arrow, hero_reach):
        """One look at the field: the hero skill when it is full and reaches an enemy, then a tap;
        1 when the hero skill was released."""
        g = self.game
        released = 0
        enemies = [e for e in s["enemies"] if e["currHp"] > 0]
        if s["DataSave"]["power"] >= MAX_POWER and any(
                sum((a - b) ** 2 for a, b in zip(e["position"], arrow)) ** 0.5 <= hero_reach for e in enemies):
            if g.click(BATTLE + "/skillBtn") and g.state("DataSave")["DataSave"]["power"] < MAX_POWER:
                released = 1
        targets = sorted((e["localPosition"][:2] for e in enemies
                          if e["class"] not in self.unhurt_by_basic and e["localPosition"][1] < FIELD_TOP),
                         key=lambda p: p[1])
        # The nearest one that a tap reaches through the field: a button over an enemy takes the tap.
        for x, y in targets:
            if g.send("raycast", x=x, y=y)["target"] == FIELD:
                g.send("tap", x=x, y=y)
                break
        return released

    def take_card(self, advised):
        g = self.game
        offer = g.state("cardOffer", "skills")
        slots = offer["cardOffer"]
        held = {s["type"] for s in offer["skills"]} - {"PuGong"}
        shown = [(i, c) for i, c in enumerate(slots) if c and c.get("erro") == 0]
        if not shown:
            raise GameError("the card panel shows no card")

        def rank(card):
            key, kind = card["key"], card["upgradeType"]
            if key == advised and kind == "GetSkill":
                return (0,)
            if key == advised and kind == "Att":
                return (1,)
            if kind == "GetSkill":
                return (2,) if len(held) < 3 else (9,)
            return (3 + UPGRADE_ORDER.index(kind),) if kind in UPGRADE_ORDER else (8,)

        index, _ = min(shown, key=lambda ic: rank(ic[1]) + (ic[0],))
        # The panel guards its first moment from taps; a wall that falls meanwhile ends the battle.
        while g.state("panels")["panels"].get("SkillSelectPanel"):
            if g.click(CARDS + str(index)):
                return True
            g.step(5)
        return False

    def give_up(self, before, start):
        """Leaves a battle that does not end: the exit button and its question."""
        g = self.game
        kills = g.state("agent")["agent"]["killCount"]
        g.click_when_ready(BATTLE + "/hud/exit")
        g.step(2)
        if g.state("panels")["panels"].get("ConfirmPanel"):
            g.click_when_ready("panelRoot/ConfirmPanel/okBtn")
        return {"level": g.state("DataSave")["DataSave"]["CurrenWave"], "won": False, "timeout": True,
                "time": round(g.step(0)["time"] - start, 2), "wall": 0.0, "coins": 0, "cards": 0, "kills": kills,
                "stars": 0, "hero": 0, "wallDamage": {}, "element": None}

    def endless_against_late_level(self, last):
        """Once every level is cleared: the last level played again, then one endless run, with the
        same upgrades (no shopping between); the figures of both."""
        g = self.game
        g.click_when_ready(MAIN + "/levelBar/lastBtn")  # back from the level after the last to it
        g.step(2)
        late = self.fight(last)
        self.leave_settlement()
        g.wait(lambda: g.tree(MAIN + "/modes/endlessBtn")["activeInHierarchy"], "the endless defence's button")
        endless = self.fight(last + 1, button=MAIN + "/modes/endlessBtn", advice_of=last)
        modes = g.state("modes")["modes"]
        endless["waves"] = (modes.get("lastResult") or {}).get("waves", modes["endless"].get("wavesHeld", 0))
        if endless.get("timeout"):
            endless["coins"] = endless["kills"]  # what the wall's fall would have paid
        self.leave_settlement()
        return {"late": late, "endless": endless}

    def leave_settlement(self):
        g = self.game
        if g.state("panels")["panels"].get("SettlementPanel"):
            g.click_when_ready(SETTLEMENT + "/back")
        self.to_main_panel()

    # The shop ---------------------------------------------------------------------------------

    def shop(self):
        """Buys the cheapest purchase over both tabs until none is affordable; what it bought."""
        g = self.game
        bought = []
        g.click_when_ready(MAIN + "/openShop")
        g.wait(lambda: g.state("panels")["panels"].get("ShopPanel"), "the shop")
        g.step(3)
        tab = None
        for _ in range(100):
            save = g.state("DataSave")["DataSave"]
            coins = save["Coin"]
            choices = []
            for t, table in enumerate(SHOP_TABLES):
                for order, (kind, rec) in enumerate(save[table].items()):
                    if not rec["isMaxLevel"] and rec["cost"] <= coins:
                        choices.append((rec["cost"], t, order, kind))
            if not choices:
                break
            cost, t, _, kind = min(choices)
            if tab != t:
                g.click_when_ready(SHOP + "/tabs/" + SHOP_TABS[t])
                g.step(3)
                tab = t
            if not self.buy_entry(kind):
                break
            after = g.state("DataSave")["DataSave"]
            if after["Coin"] >= coins:
                break  # the shop refused: nothing more to buy this time
            bought.append({"tab": t, "kind": kind, "cost": cost, "from": save[SHOP_TABLES[t]][kind]["_value"],
                           "to": after[SHOP_TABLES[t]][kind]["_value"]})
        g.click_when_ready(SHOP + "/back")
        self.to_main_panel()
        return bought

    def buy_entry(self, kind):
        """Clicks the buy button of the entry whose icon is `kind`, scrolling the list to it."""
        g = self.game
        for attempt in range(8):
            content = g.tree(SHOP_CONTENT)
            for entry in content.get("children", []):
                icon = child(entry, "icon")
                if entry["activeInHierarchy"] and icon and component(icon, "Image").get("sprite") == kind:
                    if g.click(entry["path"] + "/btn"):
                        return True
            g.send("scroll", path=SHOP + "/skillItemRoot", dy=120 if attempt < 4 else -240)
            g.step(2)
        return False


# Replays from the level map ---------------------------------------------------------------------
# At the end of its run a player goes back to a few levels it has won and plays each again, chosen
# on the level map as a player chooses it. A replay pays with the replayed level's own number, so
# the report sets the coins a minute of replays beside those of the newest levels the run played.

REPLAY_LEVELS = (1, 10, 20)
REPLAY_TRIES = 2  # battles of each replayed level
NEWEST_LEVELS = 3  # the run's last levels, whose battles (won or lost) stand for playing the newest
LEVEL_MAP = "panelRoot/LevelMapPanel"


def choose_on_map(g, level):
    """Opens the level map from the level text and taps the level's cell, scrolled into view."""
    g.click_when_ready(MAIN + "/levelBar/levelText")
    g.wait(lambda: g.panel("LevelMapPanel"), "the level map")
    g.step(2)  # the cells arrive
    cell = LEVEL_MAP + "/grid/Viewport/Content/level%d" % level
    for _ in range(4):
        if g.click(cell):
            break
        view = g.tree(LEVEL_MAP + "/grid")["canvas"][1]
        g.send("scroll", path=LEVEL_MAP + "/grid", dy=view - g.tree(cell)["canvas"][1])
        g.step(1)
    else:
        raise GameError("the map's level %d could not be tapped" % level)
    if g.state("DataSave")["DataSave"]["CurrenWave"] != level:
        raise GameError("the map did not select level %d" % level)


def replay_levels(player):
    """Plays each of REPLAY_LEVELS already won again, REPLAY_TRIES times; the battles."""
    g = player.game
    battles = []
    for level in REPLAY_LEVELS:
        if level >= g.state("DataSave")["DataSave"]["wave"]:
            continue  # not won yet
        for _ in range(REPLAY_TRIES):
            choose_on_map(g, level)
            gems = g.state("DataSave")["DataSave"]["Gemstone"]
            result = player.fight(level)
            after = g.state("agent", "DataSave")
            result["won"] = after["agent"]["stars"] > 0  # a replay unlocks nothing: its stars tell a win
            result["gems"] = after["DataSave"]["Gemstone"] - gems
            battles.append(result)
            player.leave_settlement()
    return battles


GEMS_A_WIN = 1.5  # a victory pays 1 or 2 gemstones, whichever level it is


def per_minute(battles, amount):
    time = sum(b["time"] for b in battles)
    return 60 * sum(amount(b) for b in battles) / time if time else None


def replay_summary(runs):
    """Per replayed level, then for the newest levels of the runs: battles, wins, coins a battle,
    coins a minute of battle (and as a share of the newest levels'), gemstones a minute."""
    rows = []
    for level in REPLAY_LEVELS:
        battles = [b for r in runs for b in r.get("replays", []) if b["level"] == level]
        rows.append(("replay of level %d" % level, battles, lambda b: b["gems"]))
    newest = []
    for r in runs:
        levels = sorted({b["level"] for b in r["battles"]})[-NEWEST_LEVELS:]
        newest += [b for b in r["battles"] if b["level"] in levels]
    rows.append(("the newest levels played", newest, lambda b: GEMS_A_WIN * b["won"]))
    out = [{"what": what, "battles": len(bs), "won": sum(b["won"] for b in bs),
            "coins": sum(b["coins"] for b in bs) / len(bs) if bs else None,
            "perMinute": per_minute(bs, lambda b: b["coins"]), "gemsPerMinute": per_minute(bs, gems)}
           for what, bs, gems in rows]
    base = out[-1]["perMinute"]
    for row in out:
        row["share"] = row["perMinute"] / base if base and row["perMinute"] is not None else None
    return out


def replay_markdown(results):
    lines = ["## Replays from the level map", "",
             "At the end of its run each player chooses levels %s on the level map and plays each %d times "
             "(a level it has not won is left out). A replay pays with the replayed level's number for the "
             "level bonus, where a first clear pays with the level it unlocks. Set beside them: every battle "
             "of the last %d levels each run played, won or lost, as the newest levels pay. *Coins a minute* "
             "are the coins over the battles' game time, *against the newest* the same as a share of the newest "
             "levels' figure: above 100 %% a replay earns coins faster than going on. *Gemstones a minute* count "
             "the gemstones each replay paid, and for the newest levels %.1f a victory (1 or 2)."
             % (", ".join(map(str, REPLAY_LEVELS)), REPLAY_TRIES, NEWEST_LEVELS, GEMS_A_WIN), ""]
    for name in PLAYERS:
        runs = [r for r in results if r["player"] == name]
        if not runs:
            continue
        lines += ["**%s**" % name, "",
                  "| battles of | battles | won | coins a battle | coins a minute | against the newest "
                  "| gemstones a minute |", "|---|---:|---:|---:|---:|---:|---:|"]
        rows = replay_summary(runs)
        for row in rows:
            lines.append("| %s | %d | %d | %s | %s | %s | %s |" % (
                row["what"], row["battles"], row["won"], fmt(row["coins"]), fmt(row["perMinute"]),
                fmt(row["share"] and 100 * row["share"], "%.0f %%"), fmt(row["gemsPerMinute"], "%.2f")))
        replays = [r for r in rows[:-1] if r["share"] is not None]
        if replays:
            best = max(replays, key=lambda r: r["share"])
            newest_gems = rows[-1]["gemsPerMinute"]
            lines += ["", "Fastest to earn: the %s, %.0f %% of the newest levels' coins a minute%s." % (
                best["what"], 100 * best["share"],
                ", %.1f times their gemstones a minute" % (best["gemsPerMinute"] / newest_gems)
                if newest_gems and best["gemsPerMinute"] is not None else "")]
        lines.append("")
    return lines


def play(task):
    """One player over one seed: every battle it fought, in order."""
    binary, name, seed, first, last, overlay, progress, endless = task
    data_dir = tempfile.mkdtemp(prefix="sc-balance-")
    game = Game(binary, data_dir, seed=seed, extra=["--assets-overlay", overlay] if overlay else [])
    shops, rule = PLAYERS[name]
    player = Player(game, shops=shops, rule=rule)
    battles, purchases = [], []
    try:
        game.step(10)
        player.to_main_panel()
        level = game.state("DataSave")["DataSave"]["CurrenWave"]
        losses = 0
        while level <= last:
            result = player.fight(level)
            result["try"] = losses + 1
            battles.append(result)
            player.leave_settlement()
            if player.shops:
                bought = player.shop()
                purchases.append({"level": level, "won": result["won"], "bought": bought})
            if progress is not None:
                progress.put(1)
            if result["won"]:
                losses = 0
                level += 1
            else:
                losses += 1
                if losses >= TRIES:
                    break
        if level < first:
            raise GameError("started past level %d" % first)
        stuck = level if level <= last else None
        run = {"player": name, "seed": seed, "battles": battles, "purchases": purchases, "stuck": stuck}
        # Before the replays, while the level after the last is selected.
        if endless and stuck is None and player.shops and game.state("modes")["modes"]["endless"]["open"]:
            run["endless"] = player.endless_against_late_level(last)
        run["replays"] = replay_levels(player)
        return run
    except GameError as e:
        return {"player": name, "seed": seed, "battles": battles, "purchases": purchases,
                "stuck": None, "error": str(e)}
    finally:
        game.close()
        shutil.rmtree(data_dir, ignore_errors=True)


# The report ---------------------------------------------------------------------------------------


def per_level(runs, first, last):
    """Per level: seeds that reached it, first-try wins, clears, and the averages of the battles."""
    rows = []
    for level in range(first, last + 1):
        fought = [[b for b in r["battles"] if b["level"] == level] for r in runs]
        reached = [bs for bs in fought if bs]
        firsts = [bs[0] for bs in reached]
        won = [b for bs in reached for b in bs if b["won"]]
        every = [b for bs in reached for b in bs]
        mean = (lambda xs: sum(xs) / len(xs) if xs else None)
        rows.append({
            "level": level, "reached": len(reached), "seeds": len(runs),
            "firstTry": sum(b["won"] for b in firsts) / len(reached) if reached else 0.0,
            "cleared": len(won) / len(reached) if reached else 0.0,
            "tries": mean([len(bs) for bs in reached]),
            "time": mean([b["time"] for b in won]),
            "wall": mean([b["wall"] for b in won]),
            "untouched": sum(b["wall"] >= 1 for b in won) / len(won) if won else 0.0,
            "coins": mean([b["coins"] for b in every]),
            "cards": mean([b["cards"] for b in every]),
            # The level's best stars on each seed that reached it (0 where it was never won).
            "stars": mean([max(b.get("stars", 0) for b in bs) for bs in reached]),
            "hero": mean([b.get("hero", 0) for b in every]),
        })
    return rows


def wall_damage(runs, won=None):
    """The wall damage of the battles (all, or only the won or the lost ones) by troop class."""
    total = {}
    for r in runs:
        for b in r["battles"]:
            if won is not None and b["won"] != won:
                continue
            for troop, damage in b.get("wallDamage", {}).items():
                total[troop] = total.get(troop, 0) + damage
    return total


def target_checks(results, first, last):
    """The curve's targets, each with whether it holds and the figures behind it."""
    checks = []
    rows = {name: {row["level"]: row for row in per_level([r for r in results if r["player"] == name], first, last)}
            for name in PLAYERS if any(r["player"] == name for r in results)}

    def levels(lo, hi):
        return [lv for lv in range(max(lo, first), min(hi, last) + 1)]

    def rates(name, lo, hi, field="firstTry"):
        return " ".join("%d:%.0f" % (lv, 100 * rows[name][lv][field]) for lv in levels(lo, hi))

    for name in ("never", "never-threat"):
        if name not in rows:
            continue
        r = rows[name]
        early = [r[lv]["firstTry"] for lv in levels(1, 5)]
        checks.append(("%s: first try at least 95 %% on levels 1-5" % name, bool(early) and min(early) >= 0.95,
                       rates(name, 1, 5)))
        falls = [(lv, r[lv - 1]["firstTry"] - r[lv]["firstTry"]) for lv in levels(first + 1, last)]
        worst = max(falls, key=lambda f: f[1]) if falls else (None, 0)
        # A fall of exactly 20 points (6 of 30 seeds) holds: compare points, not the quotients' last bits.
        checks.append(("%s: no fall above 20 points between neighbouring levels" % name,
                       round(100 * worst[1], 6) <= 20,
                       "largest fall %.0f points, to level %s" % (100 * worst[1], worst[0])))
        runs = [x for x in results if x["player"] == name]
        stuck = sorted(x["stuck"] for x in runs if x["stuck"] is not None)
        cleared = len(runs) - len(stuck)
        inside = bool(runs) and cleared == 0 and all(12 <= lv <= 24 for lv in stuck)
        checks.append(("%s: stuck between levels 12 and 24" % name, inside,
                       "stuck at %s; through on %d of %d seeds" % (
                           ", ".join(str(lv) for lv in stuck) or "none", cleared, len(runs))))
        before8 = [r[lv]["firstTry"] for lv in levels(1, 7)]
        checks.append(("%s: falling gradually from about level 8" % name,
                       bool(before8) and min(before8) >= 0.9, "first try on levels 1-12: " + rates(name, 1, 12)))
    if "shopper" in rows:
        r = rows["shopper"]
        runs = [x for x in results if x["player"] == "shopper"]
        through = sum(x["stuck"] is None for x in runs)
        checks.append(("shopper: clears all levels within three tries on at least 90 % of seeds",
                       bool(runs) and through >= 0.9 * len(runs), "%d of %d seeds" % (through, len(runs))))
        lowest = min(levels(first, last), key=lambda lv: r[lv]["firstTry"])
        checks.append(("shopper: first try at least 50 % on every level", r[lowest]["firstTry"] >= 0.5,
                       "lowest %.0f %% on level %d" % (100 * r[lowest]["firstTry"], lowest)))
        below = [lv for lv in levels(15, 30) if r[lv]["firstTry"] < 0.9]
        checks.append(("shopper: first try below 90 % on at least six of levels 15-30", len(below) >= 6,
                       "below on %s" % (", ".join(map(str, below)) or "none")))
        walls = [(lv, r[lv]["wall"]) for lv in levels(10, 30) if r[lv]["wall"] is not None]
        high = max(walls, key=lambda w: w[1]) if walls else (None, 0)
        checks.append(("shopper: mean wall left at victory at most 85 % on levels 10-30", high[1] <= 0.85,
                       "highest %.0f %% on level %s" % (100 * high[1], high[0])))
        late = [(lv, w) for lv, w in walls if lv >= 25]
        high = max(late, key=lambda w: w[1]) if late else (None, 0)
        checks.append(("shopper: mean wall left at victory at most 60 % on levels 25-30", high[1] <= 0.60,
                       "highest %.0f %% on level %s" % (100 * high[1], high[0])))
    if {"learner", "never", "shopper"} <= set(rows):
        outside = []
        for lv in levels(10, 30):
            low = min(rows["never"][lv]["firstTry"], rows["shopper"][lv]["firstTry"])
            if rows["learner"][lv]["firstTry"] < low:
                outside.append("%d (%.0f < %.0f)" % (lv, 100 * rows["learner"][lv]["firstTry"], 100 * low))
        checks.append(("learner: first try on each of levels 10-30 at least the lower of never's and shopper's",
                       not outside, "below on " + (", ".join(outside) if outside else "none")))
    for name in rows:
        low = [(lv, rows[name][lv]["hero"]) for lv in levels(6, 30)
               if rows[name][lv]["reached"] and rows[name][lv]["hero"] is not None and rows[name][lv]["hero"] < 1]
        checks.append(("%s: the hero skill released at least once a battle on average on levels 6-30" % name,
                       not low, "below on " + (", ".join("%d (%.2f)" % w for w in low) if low else "none")))
    return checks


def stuck_summary(runs):
    stuck = sorted(r["stuck"] for r in runs if r["stuck"] is not None)
    return stuck, len(runs) - len(stuck)


def shopping_summary(runs, last):
    kinds = {}
    per_battle = []
    for r in runs:
        for p in r["purchases"]:
            per_battle.append(len(p["bought"]))
            for b in p["bought"]:
                key = (SHOP_TABLES[b["tab"]], b["kind"])
                kinds.setdefault(key, []).append(p["level"])
    return per_battle, kinds


def fmt(value, form="%.0f", none="–"):
    return none if value is None else form % value


def markdown(results, first, last, seeds, elapsed):
    lines = ["# The difficulty curve", "",
             "Written by `make balance` (`tools/balance/balance.py`): the scripted players below play levels "
             "%d to %d headless, %d seeds each, through the player's routes only (no debug command). "
             "This run took %.0f s." % (first, last, seeds, elapsed), "",
             "![Win rate per level](balance.svg)", "",
             "## The players", "",
             "- **never** never shops. Automatic fire stays on; four times a second it taps the enemy nearest "
             "the wall that the basic attack can hurt (every troop but the ballista; the first tap switches to "
             "manual fire and an empty magazine back to automatic, as the game does); it releases the hero skill "
             "when the rage is full and an enemy stands within the skill's reach; it takes cards by the enemy "
             "introduction's advice: the skill advised against the level's hardest troop first (its unlock, then "
             "its attack), else an unlock while it holds fewer than three elements, else an attack, then a "
             "target count (pierce), then a cooldown, then a range card. The hardest troop is the first of the "
             "level's troops, in the order ballista, leader, shield bearer, cavalry, spearman, bomber, crossbowman, "
             "drummer, against which the introduction advises an element.",
             "- **never-threat** is *never* with the second card rule, *threat*: the element the introduction "
             "advises against the troop that did the wall the most damage in its last battle of the level (the "
             "first battle of a level, or a troop against which only the basic attack is advised: the first rule, "
             "*order*, above).",
             "- **shopper** plays as *never* (rule *order*) and after every battle, won or lost, buys the cheapest "
             "purchase over both tabs of the shop until none is affordable.",
             "- **learner** shops as *shopper* and follows the rule *threat*.",
             "- Each tries a level up to three times; three losses in a row leave it **stuck** there.", "",
             "Columns: *reached* the seeds that played the level; *first try* the share of those that won it at "
             "the first attempt; *cleared* the share that won it within three tries (a level no seed reached "
             "counts 0 %); *time* the game time of a won battle; *wall* the wall's hit points left after a win "
             "(*untouched* the share of wins with a full wall); *stars* the level's best stars per seed that "
             "reached it (3 with at least 90 % of the wall left, 2 with at least 50 %, 1 below, 0 never won); "
             "*coins* earned per battle; *cards* taken per battle; *hero* hero-skill releases per battle.", "",
             "## The targets", "",
             "| target | holds | figures |", "|---|---|---|"]
    for what, holds, figures in target_checks(results, first, last):
        lines.append("| %s | %s | %s |" % (what, "yes" if holds else "**no**", figures))
    lines.append("")
    for name in PLAYERS:
        runs = [r for r in results if r["player"] == name]
        if not runs:
            continue
        rows = per_level(runs, first, last)
        stuck, through = stuck_summary(runs)
        lines += ["## %s" % name, ""]
        counts = {}
        for level in stuck:
            counts[level] = counts.get(level, 0) + 1
        lines.append("Stuck: %s; cleared every level on %d of %d seeds." % (
            ", ".join("at level %d on %d seeds" % (level, counts[level]) for level in sorted(counts)) or "never",
            through, len(runs)))
        errors = [r for r in runs if r.get("error")]
        if errors:
            lines.append("Runs that failed: " + "; ".join("seed %d: %s" % (r["seed"], r["error"]) for r in errors))
        lines += ["", "| level | reached | first try | cleared | tries | time (s) | wall | untouched | stars | coins "
                  "| cards | hero |", "|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|"]
        for row in rows:
            lines.append("| %d | %d | %.0f %% | %.0f %% | %s | %s | %s | %.0f %% | %s | %s | %s | %s |" % (
                row["level"], row["reached"], 100 * row["firstTry"], 100 * row["cleared"], fmt(row["tries"], "%.1f"),
                fmt(row["time"]), fmt(row["wall"] and 100 * row["wall"], "%.0f %%"), 100 * row["untouched"],
                fmt(row["stars"], "%.1f"), fmt(row["coins"]), fmt(row["cards"], "%.1f"), fmt(row["hero"], "%.1f")))
        every, lost = wall_damage(runs), wall_damage(runs, won=False)
        if every:
            lines += ["", "The wall's damage by troop type: its share of all the damage taken, and of the damage in "
                      "lost battles.", "", "| troop | all battles | lost battles |", "|---|---:|---:|"]
            all_total, lost_total = sum(every.values()), sum(lost.values())
            for troop in sorted(every, key=lambda t: -every[t]):
                lines.append("| %s | %.0f %% | %s |" % (troop, 100 * every[troop] / all_total,
                                                       "%.0f %%" % (100 * lost.get(troop, 0) / lost_total)
                                                       if lost_total else "–"))
        if PLAYERS[name][0]:
            per_battle, kinds = shopping_summary(runs, last)
            if per_battle:
                counts = {}
                for n in per_battle:
                    counts[n] = counts.get(n, 0) + 1
                lines += ["", "Purchases after a battle: " + ", ".join(
                    "%d on %d battles" % (n, counts[n]) for n in sorted(counts)) + "."]
            lines += ["", "What the shopper bought over the run, per seed on average: how many levels of each upgrade, "
                      "the coins they cost, the value the upgrade started at and reached, and the level of the first "
                      "purchase.", "",
                      "| upgrade | levels bought | coins | value from | value reached | first at level |",
                      "|---|---:|---:|---:|---:|---:|"]
            for key in sorted(kinds):
                levels, coins, reached, starts, firsts = 0, 0, [], [], []
                for r in runs:
                    mine = [(p["level"], b) for p in r["purchases"] for b in p["bought"]
                            if (SHOP_TABLES[b["tab"]], b["kind"]) == key]
                    levels += len(mine)
                    coins += sum(b["cost"] for _, b in mine)
                    if mine:
                        starts.append(mine[0][1]["from"])
                        reached.append(mine[-1][1]["to"])
                        firsts.append(mine[0][0])
                n = len(runs)
                lines.append("| %s %s | %.1f | %.0f | %s | %.4g | %.1f |" % (
                    "wall and basic attack" if key[0] == "BaseAttDatas" else "hero skill", key[1], levels / n,
                    coins / n, "%.4g" % starts[0], sum(reached) / len(reached), sum(firsts) / len(firsts)))
        lines.append("")
    lines += replay_markdown(results)
    lines += ["## Upgrades the prices make poor buys", "",
              "The price of an upgrade's next level is its level times a fixed price; two kinds give little for it:",
              "",
              "- **The basic attack's cooldown** (150 coins times the level) takes 0.05 s off a 10 s reload: "
              "0.5 % faster reloading for the first 150 coins, about 1.5 % for the first 900. The reload only "
              "matters once the magazine of manual fire is empty; automatic fire does not wait for it. It is the "
              "poorest buy of the shop.",
              "- **The basic attack's range** beyond 1150: automatic fire measures the height between the wall's "
              "firing point (250) and the enemy, and enemies come in at 1400, so a range of 1150 already covers "
              "the whole field. The levels from 1200 to 1400 (the 11th to the 14th, 550 to 700 coins each) buy "
              "nothing.",
              "", "A player who buys the cheapest upgrade first buys both; the table above shows how much.", ""]
    lines += endless_section(results, last)
    return "\n".join(lines)


def coins_a_minute(battle):
    return 60 * battle["coins"] / battle["time"] if battle["time"] > 0 else 0.0


def endless_section(results, last):
    """The endless defence against the last level played again: coins per minute of game time."""
    pairs = [r["endless"] for r in results if r.get("endless")]
    lines = ["## The endless defence against a late level", ""]
    if not pairs:
        return lines + ["No player cleared every level, so none played the endless defence.", ""]
    late = [coins_a_minute(p["late"]) for p in pairs]
    endless = [coins_a_minute(p["endless"]) for p in pairs]
    waves = [p["endless"].get("waves", 0) for p in pairs]
    times = [p["endless"]["time"] for p in pairs]
    no_more = sum(1 for a, b in zip(late, endless) if b <= a)
    lines += ["Each shopper that cleared every level plays level %d once more and then one endless run, with "
              "the same upgrades; an endless run pays its kills (as a defeat does), a replayed level its "
              "victory's coins." % last, "",
              "| | runs | coins per minute | game time (s) | waves held |",
              "|---|---:|---:|---:|---:|",
              "| level %d again | %d | %.0f | %.0f | – |" % (last, len(pairs), sum(late) / len(late),
                                                         sum(p["late"]["time"] for p in pairs) / len(pairs)),
              "| endless run | %d | %.0f | %.0f | %.1f |" % (len(pairs), sum(endless) / len(endless),
                                                           sum(times) / len(times), sum(waves) / len(waves)),
              "", "The endless run earned no more per minute than the late level on %d of %d runs." % (
                  no_more, len(pairs)), ""]
    return lines


def chart(results, first, last):
    """An SVG line chart of the first-try win rate per level, one line per player."""
    width, height, left, bottom, top, right = 860, 340, 50, 40, 20, 170
    span = max(1, last - first)
    x = lambda level: left + (level - first) * (width - left - right) / span
    y = lambda rate: top + (1 - rate) * (height - top - bottom)
    parts = ['<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" font-family="sans-serif" '
             'font-size="12">' % (width, height), '<rect width="100%" height="100%" fill="white"/>']
    for rate in (0, 0.25, 0.5, 0.75, 1):
        parts.append('<line x1="%d" x2="%d" y1="%.1f" y2="%.1f" stroke="#ddd"/>' % (left, width - right, y(rate), y(rate)))
        parts.append('<text x="%d" y="%.1f" text-anchor="end">%d %%</text>' % (left - 6, y(rate) + 4, rate * 100))
    for level in range(first, last + 1):
        if (level - first) % 5 == 0 or level == last:
            parts.append('<text x="%.1f" y="%d" text-anchor="middle">%d</text>' % (x(level), height - bottom + 16, level))
    parts.append('<text x="%d" y="%d" text-anchor="middle">level</text>' % ((left + width - right) / 2, height - 6))
    colours = {"never": "#c0392b", "never-threat": "#e67e22", "shopper": "#2471a3", "learner": "#1e8449"}
    legend = 0
    for name in PLAYERS:
        runs = [r for r in results if r["player"] == name]
        if not runs:
            continue
        for field, dash, label in (("firstTry", "", "first try"), ("cleared", ' stroke-dasharray="5,4"', "cleared")):
            points = " ".join("%.1f,%.1f" % (x(row["level"]), y(row[field])) for row in per_level(runs, first, last))
            parts.append('<polyline fill="none" stroke="%s" stroke-width="2"%s points="%s"/>' % (colours[name], dash, points))
            ly = top + 14 + 18 * legend
            parts.append('<line x1="%d" x2="%d" y1="%d" y2="%d" stroke="%s" stroke-width="2"%s/>' % (
                width - right + 8, width - right + 30, ly - 4, ly - 4, colours[name], dash))
            parts.append('<text x="%d" y="%d">%s, %s</text>' % (width - right + 34, ly, name, label))
            legend += 1
    parts.append("</svg>")
    return "\n".join(parts) + "\n"


def level_range(text):
    first, _, last = text.partition("-")
    return int(first), int(last or first)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--game", required=True)
    parser.add_argument("--levels", default="1-30", type=level_range, help="first-last, from level 1")
    parser.add_argument("--seeds", type=int, default=10)
    parser.add_argument("--players", default=",".join(PLAYERS))
    parser.add_argument("--jobs", type=int, default=os.cpu_count())
    parser.add_argument("--overlay", help="an assets overlay folder (tables to try)")
    parser.add_argument("--markdown")
    parser.add_argument("--chart")
    parser.add_argument("--json")
    parser.add_argument("--no-endless", action="store_true",
                        help="leave out the endless run after the last level (played by the shopper)")
    parser.add_argument("--check", action="store_true",
                        help="fail when a player gets stuck on a level it plays")
    args = parser.parse_args()
    first, last = args.levels
    players = [p for p in args.players.split(",") if p]
    for p in players:
        if p not in PLAYERS:
            parser.error("unknown player %s" % p)
    started = time.time()
    manager = multiprocessing.Manager()
    progress = manager.Queue()
    tasks = [(os.path.abspath(args.game), p, seed, first, last, args.overlay, progress, not args.no_endless)
             for p in players for seed in range(1, args.seeds + 1)]
    results = []
    with multiprocessing.Pool(max(1, min(args.jobs, len(tasks)))) as pool:
        pending = pool.map_async(play, tasks)
        battles = 0
        # One line rewritten in place on a terminal; a line every ten seconds in a log.
        live = sys.stderr.isatty()
        shown = 0.0
        while not pending.ready() or not progress.empty():
            try:
                battles += progress.get(timeout=1)
            except queue.Empty:
                pass
            now = time.time()
            if now - shown >= (1 if live else 10):
                shown = now
                line = "balance: %d battles, %d runs, %.0f s" % (battles, len(tasks), now - started)
                sys.stderr.write("\r" + line if live else line + "\n")
                sys.stderr.flush()
        results = pending.get()
    elapsed = time.time() - started
    sys.stderr.write("%sbalance: %d battles over %d runs in %.0f s\n" % ("\r" if sys.stderr.isatty() else "",
        sum(len(r["battles"]) for r in results), len(results), elapsed))
    if args.json:
        with open(args.json, "w") as f:
            json.dump(results, f, indent=1)
    if args.markdown:
        with open(args.markdown, "w") as f:
            f.write(markdown(results, first, last, args.seeds, elapsed))
    if args.chart:
        with open(args.chart, "w") as f:
            f.write(chart(results, first, last))
    for name in players:
        runs = [r for r in results if r["player"] == name]
        rows = per_level(runs, first, last)
        stuck, through = stuck_summary(runs)
        print("%s: first try %s; stuck %s; through %d/%d" % (
            name, " ".join("%d:%.0f" % (r["level"], 100 * r["firstTry"]) for r in rows),
            stuck or "never", through, len(runs)))
        print("%s: wall %s; hero %s" % (
            name, " ".join("%d:%s" % (r["level"], fmt(r["wall"] and 100 * r["wall"])) for r in rows),
            " ".join("%d:%s" % (r["level"], fmt(r["hero"], "%.1f")) for r in rows)))
    for what, holds, figures in target_checks(results, first, last):
        print("%s %s: %s" % ("ok  " if holds else "MISS", what, figures))
    failed = [r for r in results if r.get("error")]
    for r in failed:
        print("%s seed %d failed: %s" % (r["player"], r["seed"], r["error"]), file=sys.stderr)
    if failed:
        return 2
    if args.check:
        stuck = ["%s seed %d at level %d" % (r["player"], r["seed"], r["stuck"]) for r in results if r["stuck"]]
        if stuck:
            print("stuck: " + ", ".join(stuck), file=sys.stderr)
            return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
