#!/usr/bin/env python3
"""End-to-end tests of 守城 driven through its automation mode.

Each case starts the built game (`shoucheng --automation --offscreen --seed N --data-dir <fresh
folder>`), writes JSON commands to its standard input and reads the answers from its standard
output, as QA scripts do. Only python3's standard library is used.

    test_automation.py --game build/shoucheng [unittest arguments, e.g. ProtocolTest]
"""
import json
import os
import queue
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import threading
import unittest

GAME = os.environ.get("SC_SHOUCHENG", "")
ANSWER_TIMEOUT = 120  # seconds; generous for slow CI machines

START_GAME = "panelRoot/MainPanel/startGame"
PLUS_COIN = "panelRoot/MainPanel/hud/plusCoinBtn"
VIDEO_TIP = "panelRoot/MainPanel/tip"
WATCH_VIDEO = "panelRoot/MainPanel/tip/window/advBtn"
CANCEL_VIDEO = "panelRoot/MainPanel/tip/window/cancelBtn"
GIFT_CODE = "panelRoot/MainPanel/cdkeyInput"
REDEEM = "panelRoot/MainPanel/cdkeyOk"


class Game:
    """One running game process and its line protocol."""

    def __init__(self, *extra, seed=1, data_dir=None, offscreen=True, hints=False):
        self.own_dir = data_dir is None
        self.data_dir = data_dir or tempfile.mkdtemp(prefix="sc-e2e-")
        args = [GAME, "--automation", "--seed", str(seed), "--data-dir", self.data_dir]
        if offscreen:
            args.append("--offscreen")
        args += list(extra)
        self.stderr = tempfile.TemporaryFile()
        self.proc = subprocess.Popen(args, stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=self.stderr)
        self.answers = queue.Queue()
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()
        # Level 1's first-battle hints cover the screen until tapped: only the cases that look at
        # them (hints=True) see them, and a replay brings its own store.
        if not hints and "--replay" not in extra:
            self.debug("hints seen")

    def _read(self):
        for raw in self.proc.stdout:
            self.answers.put(raw.decode("utf-8"))
        self.answers.put(None)

    def raw(self, line):
        """Sends one line as it is and returns the decoded answer."""
        self.proc.stdin.write(line.encode("utf-8") + b"\n")
        self.proc.stdin.flush()
        try:
            text = self.answers.get(timeout=ANSWER_TIMEOUT)
        except queue.Empty:
            raise AssertionError("no answer to %s within %d s\n%s" % (line, ANSWER_TIMEOUT, self.log()))
        if text is None:
            raise AssertionError("the game ended while answering %s\n%s" % (line, self.log()))
        return json.loads(text)

    def send(self, cmd, **args):
        return self.raw(json.dumps(dict(cmd=cmd, **args), ensure_ascii=False))

    def ok(self, cmd, **args):
        answer = self.send(cmd, **args)
        if answer.get("ok") is not True:
            raise AssertionError("%s %s answered %s" % (cmd, args, answer))
        return answer

    def state(self, *names):
        state = self.ok("state", only=list(names))["state"] if names else self.ok("state")["state"]
        return state[names[0]] if len(names) == 1 else state

    def debug(self, line):
        return self.ok("debug", line=line)["text"]

    def wait_until(self, predicate, frames=600, what="the condition"):
        for _ in range(frames):
            if predicate():
                return
            self.ok("step", frames=1)
        raise AssertionError("%s did not come true within %d frames\n%s" % (what, frames, self.log()))

    def wait_for_main_panel(self):
        # The loading screen covers the main panel until it has faded out.
        def ready():
            if not self.state("panels").get("MainPanel"):
                return False
            loading = self.send("tree", path="Canvas/LoadingPanel")
            return not loading.get("ok") or not loading["tree"]["activeInHierarchy"]
        self.wait_until(ready, what="the main panel")

    def start_battle(self):
        self.wait_for_main_panel()
        click = self.ok("click", path=START_GAME)
        assert click["reached"], click
        self.wait_until(lambda: self.state("panels").get("BattlePanel"), what="the battle panel")

    def quit(self):
        answer = self.ok("quit")
        return answer, self.finish()

    def finish(self):
        """Closes the game's input and waits for it to end; its exit code."""
        try:
            self.proc.stdin.close()
        except BrokenPipeError:
            pass
        code = self.proc.wait(timeout=ANSWER_TIMEOUT)
        self.reader.join(timeout=5)
        return code

    def log(self):
        self.stderr.seek(0)
        return self.stderr.read().decode("utf-8", "replace")[-4000:]

    def close(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
        for pipe in (self.proc.stdin, self.proc.stdout):
            try:
                pipe.close()
            except OSError:
                pass
        self.reader.join(timeout=5)
        self.stderr.close()
        if self.own_dir:
            shutil.rmtree(self.data_dir, ignore_errors=True)


class GameCase(unittest.TestCase):
    def game(self, *extra, **kw):
        g = Game(*extra, **kw)
        self.addCleanup(g.close)
        return g

    def folder(self):
        path = tempfile.mkdtemp(prefix="sc-e2e-")
        self.addCleanup(shutil.rmtree, path, True)
        return path


def find(node, name):
    """The first node of that name in a tree answer, depth first."""
    if node["name"] == name:
        return node
    for child in node["children"]:
        found = find(child, name)
        if found:
            return found
    return None


def component(node, kind):
    return next((c for c in node["components"] if c["type"] == kind), None)


class ProtocolTest(GameCase):
    def test_bad_lines_are_answered_with_an_error_and_the_game_goes_on(self):
        g = self.game()
        start = g.ok("step", frames=3)["frame"]
        cases = [
            ("this is not json", "malformed line"),
            ('{"cmd": "step", "frames": 1', "malformed line"),
            ("[1, 2, 3]", "a command is a JSON object"),
            ('{"frames": 3}', 'missing "cmd"'),
            ('{"cmd": 7}', 'missing "cmd"'),
            ('{"cmd": "fly"}', 'unknown command "fly"'),
            ('{"cmd": "step", "frames": -1}', '"frames" must be from 0'),
            ('{"cmd": "step", "frames": "many"}', '"frames" must be a whole number'),
            ('{"cmd": "advance"}', 'missing "seconds"'),
            ('{"cmd": "advance", "seconds": -2}', '"seconds" must be from 0'),
            ('{"cmd": "tap", "x": 1}', 'missing "y"'),
            ('{"cmd": "tap", "x": "left", "y": 3}', '"x" must be a number'),
            ('{"cmd": "click", "path": "panelRoot/NoSuchPanel/startGame"}', "no node at"),
            ('{"cmd": "click", "path": "panelRoot//MainPanel"}', "no node at"),
            ('{"cmd": "click", "path": "panelRoot/MainPanel[x]"}', "no node at"),
            ('{"cmd": "click"}', 'missing "path"'),
            ('{"cmd": "tree", "path": "nowhere/at/all"}', "no node at"),
            ('{"cmd": "type", "path": "nowhere", "text": "abc"}', "no node at"),
            ('{"cmd": "slide", "path": "nowhere", "value": 0.5}', "no node at"),
            ('{"cmd": "toggle", "path": "nowhere", "on": true}', "no node at"),
            ('{"cmd": "toggle", "path": "nowhere", "on": "yes"}', '"on" must be true or false'),
            ('{"cmd": "scroll", "path": "nowhere", "dy": 40}', "no node at"),
            ('{"cmd": "slide", "path": "Canvas/GameLogic", "value": 1}', "has no slider"),
            ('{"cmd": "state", "only": "agent"}', '"only" must be a list'),
            ('{"cmd": "debug", "line": "teleport home"}', 'unknown debug command "teleport"'),
            ('{"cmd": "debug", "line": "weather Hail"}', "usage: weather"),
            ('{"cmd": "debug", "line": "hit Lei 99 10"}', "no enemy 99"),
            ('{"cmd": "debug", "line": "spawn Balloon 1 0 900"}', "no troop behaviour"),
            ('{"cmd": "debug", "line": ""}', "an empty command"),
            ('{"cmd": "ad", "next": "maybe"}', 'no ad outcome "maybe"'),
            # Once crashes: an id nested past the stack's depth, a number beyond double range and
            # a whole number beyond long long.
            ('{"id": ' + "[" * 60000 + "]" * 60000 + ', "cmd": "state"}', "nested deeper than 64 levels"),
            ('{"cmd": "step", "frames": 1e400}', "number overflow parsing '1e400'"),
            ('{"cmd": "step", "frames": 1e300}', '"frames" is out of range'),
            # A NUL ends nothing: the line holds one and is refused, whatever comes before it.
            ('{"cmd": "commands"}\0garbage', "a NUL byte"),
            ('{"cmd": "step", "frames": 1}\0', "a NUL byte"),
            # A line past 1 MiB is refused without being kept whole.
            ('{"cmd": "state", "pad": "' + "x" * (3 << 20) + '"}', "longer than the 1048576 bytes"),
        ]
        for line, error in cases:
            with self.subTest(line=line[:80]):
                answer = g.raw(line)
                self.assertIs(answer["ok"], False, answer)
                self.assertIn(error, answer["error"])
        # None of them ran a frame, and the game still answers.
        self.assertEqual(g.ok("step", frames=1)["frame"], start + 1)
        self.assertEqual(g.quit()[1], 0)

    def test_an_id_is_echoed_in_the_answer(self):
        g = self.game()
        self.assertEqual(g.raw('{"cmd": "step", "id": 41}')["id"], 41)
        self.assertEqual(g.raw('{"cmd": "fly", "id": "x"}')["id"], "x")

    def test_step_and_advance_count_frames_and_game_time(self):
        g = self.game()
        first = g.ok("step", frames=5)
        self.assertEqual((first["frames"], first["frame"]), (5, 5))
        self.assertEqual(g.ok("step", frames=0)["frames"], 0)
        self.assertEqual(g.ok("step")["frame"], 6)  # one frame by default
        # Fixed step: one second of game time is 60 frames...
        before = g.ok("step", frames=0)["time"]
        second = g.ok("advance", seconds=1)
        self.assertEqual(second["frames"], 60)
        self.assertAlmostEqual(second["time"] - before, 1.0, places=4)
        self.assertAlmostEqual(second["unscaledTime"], 66 / 60, places=4)
        # ...and game time is scaled time: at double speed it takes half the frames.
        g.debug("speed 2")
        self.assertEqual(g.state("time")["timeScale"], 2)
        self.assertEqual(g.ok("advance", seconds=1)["frames"], 30)
        g.debug("speed 0")
        self.assertIn("time scale is 0", g.send("advance", seconds=1)["error"])
        self.assertEqual(g.ok("step", frames=2)["frames"], 2)

    def test_screenshots_need_the_offscreen_picture(self):
        folder = self.folder()
        shot = os.path.join(folder, "shots", "main.png")
        g = self.game()
        g.wait_for_main_panel()
        self.assertEqual(g.ok("screenshot", file=shot)["file"], shot)
        with open(shot, "rb") as f:
            head = f.read(24)
        self.assertEqual(head[:8], b"\x89PNG\r\n\x1a\n")
        self.assertEqual(struct.unpack(">II", head[16:24]), (750, 1334))
        # The picture's frame is counted: the main panel's pictures and texts, a call or more each.
        render = g.state("render")
        self.assertEqual(render["path"], "software")
        self.assertGreater(render["renderCalls"], 20)
        self.assertGreaterEqual(render["textureSwitches"], 0)

        headless = self.game(offscreen=False)
        self.assertIn("--offscreen", headless.send("screenshot", file=shot)["error"])
        self.assertIsNone(headless.state("render"))

    def test_log_gives_each_line_once(self):
        g = self.game()
        g.ok("step", frames=3)
        lines = g.ok("log")["lines"]
        self.assertTrue(any("settings store" in l["text"] for l in lines), lines)
        self.assertTrue(all(l["level"] in ("info", "warning", "error") for l in lines))
        self.assertEqual(g.ok("log")["lines"], [])


class MainPanelTest(GameCase):
    def test_tree_shows_the_main_panel_once_the_tables_are_in(self):
        g = self.game()
        # The tables arrive in a later frame; until then the main panel is not shown.
        self.assertFalse(g.state("panels").get("MainPanel"))
        g.wait_for_main_panel()
        panel = g.ok("tree", path="panelRoot/MainPanel")["tree"]
        self.assertEqual(panel["path"], "Canvas/panelRoot/MainPanel")
        self.assertTrue(panel["activeSelf"] and panel["activeInHierarchy"])
        start = find(panel, "startGame")
        self.assertTrue(component(start, "Button")["interactable"])
        self.assertEqual(component(find(start, "Text"), "Label")["text"], "开始游戏")
        self.assertEqual(len(start["size"]), 2)
        for key in ("name", "path", "localPosition", "position", "canvas", "siblingIndex", "components"):
            self.assertIn(key, start)
        # The coin label shows the saved coins.
        coins = g.state("DataSave")["Coin"]
        self.assertEqual(component(find(panel, "coinText"), "Label")["text"], str(int(coins)))
        # The whole tree hangs from the scene root, inactive panels included.
        root = g.ok("tree")["tree"]
        battle = find(root, "BattlePanel")
        self.assertFalse(battle["activeInHierarchy"])

    def test_a_click_goes_through_the_real_input_routing(self):
        g = self.game()
        g.wait_for_main_panel()
        g.ok("events")
        # The video offer covers the panel: a click on the start button lands on its cover.
        self.assertTrue(g.ok("click", path=PLUS_COIN)["reached"])
        g.ok("step", frames=2)
        covered = g.ok("click", path=START_GAME)
        self.assertFalse(covered["reached"])
        self.assertTrue(covered["target"].startswith("Canvas/" + VIDEO_TIP), covered)
        self.assertNotIn("GameStart", [e["key"] for e in g.ok("events")["events"]])
        # Once the cover is closed the same click starts the battle.
        self.assertTrue(g.ok("click", path=CANCEL_VIDEO)["reached"])
        g.ok("step", frames=2)
        click = g.ok("click", path=START_GAME)
        self.assertTrue(click["reached"], click)
        self.assertEqual(click["target"], "Canvas/" + START_GAME)
        self.assertIn("GameStart", [e["key"] for e in g.ok("events")["events"]])
        g.ok("step", frames=2)
        panels = g.state("panels")
        self.assertTrue(panels["BattlePanel"])
        self.assertFalse(panels["MainPanel"])

    def test_time_start_reports_the_first_tap_the_start_button_took(self):
        """--time-start taps the start button in every frame and reports the first tap that started
        a battle; taps the loading screen still covers do not count, so with damaged tables (the
        loading screen stays) nothing is reported."""
        def run(*extra):
            return subprocess.run([GAME, "--offscreen", "--time-start", "--data-dir", self.folder()] + list(extra),
                                  capture_output=True, text=True, timeout=ANSWER_TIMEOUT)
        done = run()
        self.assertEqual(done.returncode, 0, done.stderr[-2000:])
        taken = [l for l in done.stdout.splitlines() if l.startswith("start button took a tap in frame")]
        self.assertEqual(len(taken), 1, done.stdout)
        self.assertGreaterEqual(int(taken[0].split()[7].rstrip(",")), 2, "the tables load before the menu shows")

        damaged = self.folder()
        os.makedirs(os.path.join(damaged, "config"))
        with open(os.path.join(damaged, "config", "waveInfo.json"), "w") as f:
            f.write('[{"id": 1, "count": ')
        covered = run("--assets-overlay", damaged, "--frames", "90")
        self.assertEqual(covered.returncode, 0, covered.stderr[-2000:])
        self.assertNotIn("start button took a tap", covered.stdout)

    def test_a_tap_reports_the_node_it_landed_on(self):
        g = self.game()
        g.wait_for_main_panel()
        at = g.ok("tree", path=START_GAME)["tree"]["canvas"]
        self.assertEqual(g.ok("raycast", x=at[0], y=at[1])["target"], "Canvas/" + START_GAME)
        self.assertIsNone(g.ok("tap", x=5000, y=5000)["target"])  # off the canvas

    def test_sliders_and_toggles_move_as_the_player_moves_them(self):
        g = self.game()
        g.wait_for_main_panel()
        music = "panelRoot/SettingPanel/window/list/Viewport/Content/musicSlider"
        # Hidden, the slider refuses, as it would refuse the player.
        self.assertIn("is not active", g.send("slide", path=music, value=0.25)["error"])
        g.ok("click", path="panelRoot/MainPanel/hud/openSet")
        g.ok("step", frames=2)
        g.ok("slide", path=music, value=0.25)
        slider = component(g.ok("tree", path=music)["tree"], "Slider")
        self.assertEqual(slider["value"], 0.25)
        self.assertEqual(g.ok("store")["store"]["bgmVolume"], 0.25)  # the game's own handler saved it
        g.ok("click", path="panelRoot/SettingPanel/window/okBtn")
        g.ok("step", frames=2)
        g.ok("click", path="panelRoot/MainPanel/openShop")
        g.ok("step", frames=2)
        tabs = "panelRoot/ShopPanel/tabs/"
        g.ok("toggle", path=tabs + "heroSkill", on=True)
        shown = g.ok("tree", path="panelRoot/ShopPanel/tabs")["tree"]
        self.assertTrue(component(find(shown, "heroSkill"), "Toggle")["isOn"])
        self.assertFalse(component(find(shown, "basrAtt"), "Toggle")["isOn"])  # one tab of the group

    def test_each_toast_is_reported_once(self):
        g = self.game()
        g.wait_for_main_panel()
        g.ok("toasts")
        g.ok("type", path=GIFT_CODE, text="NOSUCHCODE")
        field = g.ok("tree", path=GIFT_CODE)["tree"]
        self.assertEqual(component(field, "InputField")["text"], "NOSUCHCODE")
        g.ok("click", path=REDEEM)
        toasts = g.ok("toasts")["toasts"]
        self.assertEqual(len(toasts), 1, toasts)
        self.assertTrue(toasts[0])
        g.ok("step", frames=5)
        self.assertEqual(g.ok("toasts")["toasts"], [])

    def test_events_are_reported_in_order_with_their_payloads(self):
        g = self.game()
        g.wait_for_main_panel()
        g.ok("events")
        g.debug("coins 250")
        g.start_battle()
        g.debug("spawn Infantry 1 -120 1000")
        g.wait_until(lambda: g.state("enemies"), what="the spawned enemy")
        target = g.state("enemies")[-1]  # the newest enemy is the last of the live list
        self.assertAlmostEqual(target["localPosition"][0], -120, places=3)
        g.debug("hit Lei %d 30" % target["index"])
        g.debug("kill all")
        g.ok("step", frames=2)
        events = g.ok("events")["events"]
        keys = [e["key"] for e in events]
        by_key = {}
        for e in events:
            by_key.setdefault(e["key"], e)
        self.assertEqual(by_key["CoinChange"]["args"], [250])
        self.assertEqual(by_key["GameStart"]["args"], [])
        self.assertEqual(by_key["Lei"]["args"], [target["node"], 30])
        self.assertEqual(by_key["EnemyDeath"]["args"], [1])
        self.assertLess(keys.index("CoinChange"), keys.index("GameStart"))
        self.assertLess(keys.index("Lei"), keys.index("EnemyDeath"))
        frames = [e["frame"] for e in events]
        self.assertEqual(frames, sorted(frames))
        self.assertEqual(g.ok("events")["events"], [])

    def test_the_rewarded_video_does_what_it_is_told(self):
        cases = [
            # outcome, coins gained, videos used, the toast seen
            ("complete", 500, 1, None),
            ("unavailable", 0, 0, "广告数据未加载完毕..."),
        ]
        for outcome, gained, used, toast in cases:
            with self.subTest(outcome=outcome):
                g = self.game()
                g.wait_for_main_panel()
                g.ok("step", frames=120)  # the first video has loaded
                before = g.state("DataSave")
                g.ok("toasts")
                g.ok("click", path=PLUS_COIN)
                g.ok("step", frames=2)
                g.ok("ad", next=outcome)
                g.ok("step", frames=2)
                self.assertTrue(g.ok("click", path=WATCH_VIDEO)["reached"])
                g.ok("step", frames=30)
                after = g.state("DataSave")
                self.assertEqual(after["Coin"] - before["Coin"], gained)
                self.assertEqual(before["RewardAdvCount"] - after["RewardAdvCount"], used)
                toasts = g.ok("toasts")["toasts"]
                if toast:
                    self.assertIn(toast, toasts)


class DebugCommandTest(GameCase):
    def test_debug_commands_change_the_game(self):
        g = self.game()
        g.wait_for_main_panel()
        cases = [
            ("weather Rain", "weather", lambda s: s["weatherState"], "Rain"),
            ("weather 2", "weather", lambda s: s["weatherState"], "Snow"),
            ("coins 321", "DataSave", lambda s: s["Coin"], 321),
            ("gems 9", "DataSave", lambda s: s["Gemstone"], 9),
            ("level 3", "DataSave", lambda s: (s["wave"], s["CurrenWave"]), (3, 3)),
            ("speed 1.5", "time", lambda s: s["timeScale"], 1.5),
        ]
        for line, piece, read, expected in cases:
            with self.subTest(line=line):
                g.debug(line)
                self.assertEqual(read(g.state(piece)), expected)
        usage = g.send("debug", line="coins lots")
        self.assertFalse(usage["ok"])
        self.assertIn("usage: coins <n>", usage["error"])
        self.assertFalse(g.send("debug", line="level 2147483647")["ok"], "no level a save could not hold")
        self.assertEqual(g.state("DataSave")["wave"], 3)
        self.assertIn("weather <Sun|Fog|Snow|Wind|Rain>", g.debug("help"))

    def test_enemies_are_spawned_hit_and_killed_through_the_game(self):
        g = self.game()
        g.start_battle()
        g.debug("spawn Infantry 1 150 1100")
        g.wait_until(lambda: any(abs(e["localPosition"][0] - 150) < 1e-3 for e in g.state("enemies")),
                     what="the spawned enemy")
        enemy = next(e for e in g.state("enemies") if abs(e["localPosition"][0] - 150) < 1e-3)
        self.assertEqual(enemy["class"], "Infantry")
        self.assertEqual(enemy["attri"]["Hp"], enemy["currHp"])
        self.assertTrue(enemy["node"].startswith("Canvas/GameLogic/enemyRoot/Infantry"))
        # Every node path the game writes finds its node again, "[i]" among same-named siblings.
        nodes = [e["node"] for e in g.state("enemies")]
        self.assertGreater(len(nodes), 1)
        for path in nodes:
            self.assertEqual(g.ok("tree", path=path)["tree"]["path"], path)
        g.debug("hit PuGong %d 30" % enemy["index"])
        g.ok("step", frames=2)
        hit = next(e for e in g.state("enemies") if e["node"] == enemy["node"])
        self.assertLess(hit["currHp"], enemy["currHp"])
        kills = g.state("agent")["killCount"]
        alive = len(g.state("enemies"))
        self.assertEqual(g.debug("kill all"), "killed %d" % alive)
        g.ok("step", frames=60)
        self.assertEqual(g.state("agent")["killCount"], kills + alive)
        # Only enemies the level has sent on since are left, fresh at the top of the field.
        for e in g.state("enemies"):
            self.assertEqual(e["currHp"], e["attri"]["Hp"])
            self.assertGreater(e["localPosition"][1], 1300)


    def test_skills_are_granted_and_upgraded_as_cards_do(self):
        g = self.game()
        g.start_battle()
        g.ok("events")
        self.assertEqual([s["type"] for s in g.state("skills")], ["PuGong"])
        g.debug("grant Lei")
        lei = next(s for s in g.state("skills") if s["type"] == "Lei")["_data"]
        added = next(e for e in g.ok("events")["events"] if e["key"] == "AddNewSkill")
        self.assertEqual(added["args"], [lei])  # the payload is the skill's own record
        self.assertIn("raised one level", g.debug("upgrade Lei Att"))
        upgraded = next(s for s in g.state("skills") if s["type"] == "Lei")["_data"]
        self.assertEqual(upgraded["attLevel"], lei["attLevel"] + 1)
        self.assertGreater(upgraded["att"], lei["att"])
        self.assertIn("is already held", g.debug("grant Lei"))
        self.assertIn("not held", g.send("debug", line="upgrade Feng Range")["error"])
        refused = g.send("debug", line="upgrade Lei PlusHp")
        self.assertIn("Att, Range, CoolDown or MaxPeople", refused["error"])


class PersistenceTest(GameCase):
    def test_quit_saves_and_the_next_run_reads_it(self):
        folder = self.folder()
        g = self.game(data_dir=folder)
        g.wait_for_main_panel()
        g.debug("coins 321")
        g.debug("gems 7")
        answer, code = g.quit()
        self.assertEqual(code, 0)
        self.assertIn("frame", answer)

        again = self.game(data_dir=folder)
        store = again.ok("store")
        self.assertEqual(store["store"]["coin"], 321)
        self.assertEqual(store["store"]["gemstone"], 7)
        self.assertEqual(store["kinds"]["coin"], "float")
        again.wait_for_main_panel()
        saved = again.state("DataSave")
        self.assertEqual((saved["Coin"], saved["Gemstone"]), (321, 7))

    def test_the_end_of_the_input_quits_the_same_way(self):
        folder = self.folder()
        g = self.game(data_dir=folder)
        g.wait_for_main_panel()
        g.debug("coins 42")
        self.assertEqual(g.finish(), 0)
        again = self.game(data_dir=folder)
        self.assertEqual(again.ok("store")["store"]["coin"], 42)

    def test_an_overlay_table_replaces_the_shipped_one(self):
        overlay = self.folder()
        os.makedirs(os.path.join(overlay, "config"))
        with open(os.path.join(overlay, "config", "waveInfo.json"), "w") as f:
            json.dump([{"id": 1, "level": 1, "type": 1, "count": 2}], f)
        g = self.game("--assets-overlay", overlay)
        g.wait_for_main_panel()
        self.assertEqual(g.state("tables")["maxWave"], 1)


class ReplayTest(GameCase):
    def play_back(self, recording, end_frame):
        g = self.game("--replay", recording, offscreen=False)
        step = g.ok("step", frames=end_frame)
        self.assertEqual(step["frame"], end_frame)
        self.assertTrue(step["replay"]["finished"], step)
        state = g.state()
        g.quit()
        return state

    def test_a_replay_nested_too_deeply_is_refused_with_its_line(self):
        # Copying the recorded store of such a header used to overflow the stack.
        recording = os.path.join(self.folder(), "deep.replay")
        with open(recording, "w") as f:
            f.write('{"replay": 1, "seed": 1, "store": ' + "[" * 60000 + "]" * 60000 + "}\n")
        run = subprocess.run([GAME, "--automation", "--offscreen", "--data-dir", self.folder(),
                              "--replay", recording], input=b"", capture_output=True, timeout=60)
        self.assertGreater(run.returncode, 0, "refused, not killed by a signal")
        self.assertIn(recording + ":1: not valid JSON", run.stderr.decode("utf-8"))
        self.assertIn("nested deeper than 64 levels", run.stderr.decode("utf-8"))

    def test_a_recorded_battle_replays_to_the_same_state(self):
        recording = os.path.join(self.folder(), "battle.rec")
        g = self.game("--record", recording, seed=11, offscreen=False)
        g.start_battle()
        g.ok("step", frames=240)
        for enemy in g.state("enemies"):
            x, y = enemy["localPosition"][:2]
            if y > 1200:
                continue  # still under the top bar, whose buttons would take the tap
            g.ok("tap", x=x, y=y)
            g.ok("step", frames=7)
        g.debug("spawn Infantry 1 40 1200")
        g.ok("step", frames=90)
        enemies = g.state("enemies")
        if enemies:
            g.debug("hit Huo 0 45")
        g.ok("advance", seconds=2.5)
        g.debug("kill all")
        g.ok("step", frames=30)
        recorded = g.state()
        end = g.quit()[0]["frame"]

        replayed = self.play_back(recording, end)
        self.assertEqual(replayed, recorded)

    def test_a_quick_start_battle_replays_to_the_same_state(self):
        recording = os.path.join(self.folder(), "quick.rec")
        g = self.game("--battle", "1", "--record", recording, seed=5, offscreen=False)
        g.wait_until(lambda: g.state("panels").get("BattlePanel"), what="the quick start")
        g.ok("advance", seconds=6)
        g.debug("weather Wind")
        g.ok("advance", seconds=3)
        recorded = g.state()
        end = g.quit()[0]["frame"]
        with open(recording) as f:
            header = json.loads(f.readline())
        self.assertEqual((header["seed"], header["battle"]), (5, 1))
        self.assertEqual(self.play_back(recording, end), recorded)

    def test_a_replay_starts_from_the_recorded_save(self):
        folder = self.folder()
        first = self.game(data_dir=folder, offscreen=False)
        first.wait_for_main_panel()
        first.debug("coins 777")
        first.quit()
        recording = os.path.join(self.folder(), "save.rec")
        g = self.game("--record", recording, data_dir=folder, offscreen=False)
        g.wait_for_main_panel()
        recorded = g.state("DataSave")
        end = g.quit()[0]["frame"]
        replay = self.game("--replay", recording, offscreen=False)
        replay.ok("step", frames=end)
        self.assertEqual(replay.state("DataSave"), recorded)
        self.assertEqual(recorded["Coin"], 777)


class BattleLoopTest(GameCase):
    def test_a_bomber_breaking_the_wall_as_the_last_enemy_loses_the_battle_once(self):
        """The level's one enemy is a bomber whose blast breaks the wall as it dies: the battle is
        lost, and the victory its death would have brought never comes."""
        overlay = self.folder()
        os.makedirs(os.path.join(overlay, "config"))
        with open(os.path.join(overlay, "config", "waveInfo.json"), "w") as f:
            json.dump([{"id": 1, "level": 1, "type": 4, "count": 1}], f)
        with open(os.path.join(overlay, "config", "enemyInfo.json"), "w") as f:
            json.dump([{"id": 1, "att": 1000, "hp": 100000}], f)  # a blast of 15000, out of the wall's reach
        g = self.game("--assets-overlay", overlay)
        g.start_battle()
        before = g.state("DataSave")
        g.wait_until(lambda: g.state("panels").get("SettlementPanel"), frames=900, what="the settlement")
        g.ok("step", frames=240)  # well past the moment a victory would have come
        after = g.state("DataSave")
        self.assertEqual((after["wave"], after["CurrenWave"]), (1, 1))
        self.assertEqual(after["Coin"], before["Coin"], "a defeat without kills pays nothing")
        self.assertEqual(after["Gemstone"], before["Gemstone"])
        agent = g.state("agent")
        self.assertTrue(agent["settled"])
        self.assertLessEqual(agent["currHp"], 0)
        result = g.ok("tree", path="panelRoot/SettlementPanel/result")["tree"]
        self.assertEqual(component(result, "Label")["text"], "失败")
        board = g.ok("tree", path="panelRoot/SettlementPanel/board")["tree"]
        self.assertEqual(label_of(board, "gemstone"), "0", "a defeat pays no gemstones")
        self.assertFalse(g.state("panels").get("BattlePanel"))

    def test_a_level_is_won_from_the_main_panel_to_the_settlement(self):
        """Start level 1 by clicks, fight with taps, take a card, win, see the settlement, go back,
        buy an upgrade in the shop, restart the game and find everything kept."""
        folder = self.folder()
        g = self.game(seed=3, data_dir=folder)
        g.start_battle()
        tables = g.state("tables")
        gems = g.state("DataSave")["Gemstone"]
        took_card = False
        shots = 0
        for _ in range(400):
            panels = g.state("panels")
            if panels.get("SettlementPanel"):
                break
            if panels.get("SkillSelectPanel"):
                cards = g.ok("tree", path="panelRoot/SkillSelectPanel/cards")["tree"]["children"]
                shown = [c for c in cards if c["activeInHierarchy"]]
                if shown and g.ok("click", path=shown[0]["path"])["reached"]:
                    took_card = True
            # Aimed shots at the enemy nearest the wall for a while (the first tap switches to
            # aimed fire), then back to automatic fire with the fire switch.
            enemies = g.state("enemies")
            if shots < 12 and enemies:
                x, y = min((e["localPosition"][:2] for e in enemies), key=lambda p: p[1])
                if y < 1200:  # below the top bar and its buttons
                    g.ok("tap", x=x, y=y)
                    shots += 1
                    if shots == 12:
                        g.ok("click", path="panelRoot/BattlePanel/autoBtn")
            g.ok("step", frames=30)
        self.assertTrue(tables["complete"])
        self.assertTrue(took_card, "no card was offered and taken")
        self.assertTrue(g.state("panels")["SettlementPanel"])
        saved = g.state("DataSave")
        self.assertEqual((saved["wave"], saved["CurrenWave"]), (2, 2))  # the win unlocked level 2
        self.assertGreater(saved["Coin"], 100)
        board = g.ok("tree", path="panelRoot/SettlementPanel/board")["tree"]
        self.assertEqual(component(find(board, "allCoin"), "Label")["text"], str(int(saved["Coin"] - 100)))
        # The victory's gemstones are shown beside the coins, as many as the save gained.
        self.assertIn(saved["Gemstone"] - gems, (1, 2))
        self.assertEqual(label_of(board, "gemstone"), str(int(saved["Gemstone"] - gems)))
        g.ok("click", path="panelRoot/SettlementPanel/back")
        g.ok("step", frames=2)
        if g.state("panels").get("TipPanel"):  # a first perfect victory announces its gemstones
            g.ok("click", path="panelRoot/TipPanel/window/okBtn")
        g.wait_for_main_panel()
        won = g.state("DataSave")

        # The shop: the first entry is the basic attack's damage, bought with the coins just won.
        self.assertTrue(g.ok("click", path="panelRoot/MainPanel/openShop")["reached"])
        g.wait_until(lambda: g.state("panels").get("ShopPanel"), what="the shop")
        g.ok("step", frames=3)  # the entry template arrives
        content = g.ok("tree", path="panelRoot/ShopPanel/skillItemRoot/Viewport/Content")["tree"]
        entries = [c for c in content["children"] if c["activeInHierarchy"]]
        self.assertGreaterEqual(len(entries), 4)
        first = min(entries, key=lambda c: -c["localPosition"][1])
        self.assertTrue(g.ok("click", path=first["path"] + "/btn")["reached"])
        self.assertIn("兑换成功", g.ok("toasts")["toasts"])
        bought = g.state("DataSave")
        self.assertEqual(bought["Coin"], won["Coin"] - 50)
        self.assertTrue(g.ok("click", path="panelRoot/ShopPanel/back")["reached"])
        g.wait_for_main_panel()
        _, code = g.quit()
        self.assertEqual(code, 0)

        again = self.game(seed=4, data_dir=folder)
        again.wait_for_main_panel()
        kept = again.state("DataSave")
        self.assertEqual((kept["wave"], kept["CurrenWave"]), (2, 2))
        self.assertEqual(kept["Coin"], bought["Coin"])
        self.assertEqual(kept["Gemstone"], bought["Gemstone"])
        self.assertEqual(kept["BaseAttDatas"], bought["BaseAttDatas"])


def shop_number(value, decimals=None):
    """A number as the shop writes it: fixed decimals, or whole values without a point."""
    if decimals is not None:
        return "%.*f" % (decimals, value)
    return str(int(value)) if float(value).is_integer() else repr(value)


# Per upgrade kind (tab, type): the step of one purchase, the bound that stops it, the text the next
# value fills, and the decimals its numbers take.
SHOP_KINDS = {
    (0, "Att"): (7, None, "攻击力提升至{0}", None),
    (0, "Range"): (50, lambda v: v <= 1400, "自动攻击检测范围提升至{0}米.", 1),
    (0, "CoolDown"): (-0.05, lambda v: v > 3, "冷却时间减低{0}秒.", 2),
    (0, "MaxPeople"): (1, lambda v: v < 11, "最大攻击人数提升至{0}人.", None),
    (0, "PlusHp"): (1000, None, "城墙血量提升至{0}.", None),
    (1, "Att"): (50, None, "攻击力提升至{0}", None),
    (1, "Range"): (1, lambda v: v <= 5, "攻击范围提升至{0}米.", 1),
    (1, "MaxPeople"): (1, lambda v: v < 21, "最大攻击人数提升至{0}人.", None),
}
SHOP_CONTENT = "panelRoot/ShopPanel/skillItemRoot/Viewport/Content"
NEXT_BUTTON = "panelRoot/SettlementPanel/nextOragine"
TIP_OK = "panelRoot/TipPanel/window/okBtn"


def label_of(node, name):
    return component(find(node, name), "Label")["text"]


class MenuTest(GameCase):
    def open_shop(self, g):
        g.wait_for_main_panel()
        self.assertTrue(g.ok("click", path="panelRoot/MainPanel/openShop")["reached"])
        g.wait_until(lambda: g.state("panels").get("ShopPanel"), what="the shop")
        g.ok("step", frames=3)  # the entry template arrives

    def entries(self, g):
        """Each shown entry of the shop by the upgrade it shows (its icon's sprite)."""
        content = g.ok("tree", path=SHOP_CONTENT)["tree"]
        shown = [c for c in content["children"] if c["activeInHierarchy"]]
        return {component(find(c, "icon"), "Image")["sprite"]: c for c in shown}

    def test_each_shop_entry_says_what_its_purchase_gives_before_and_after_buying(self):
        g = self.game()
        self.open_shop(g)
        g.debug("coins 1000000")
        for tab, table, toggle in ((0, "BaseAttDatas", None), (1, "HeroSkillDatas", "heroSkill")):
            if toggle:
                g.ok("toggle", path="panelRoot/ShopPanel/tabs/" + toggle, on=True)
                g.ok("step", frames=3)
            kinds = [k for (t, k) in SHOP_KINDS if t == tab]
            self.assertEqual(sorted(self.entries(g)), sorted(kinds))
            for kind in kinds:
                step, room, pattern, decimals = SHOP_KINDS[(tab, kind)]
                for purchase in ("before", "after"):
                    record = g.state("DataSave")[table][kind]
                    value = record["_value"]
                    nxt = value + step if room is None or room(value) else value
                    entry = g.ok("tree", path=self.entries(g)[kind]["path"])["tree"]
                    where = "%s %s %s buying" % (table, kind, purchase)
                    now = "当前" + shop_number(value, decimals)
                    if record["isMaxLevel"]:  # at the top: the value reached, and still the price
                        self.assertEqual(purchase, "after", where)
                        self.assertEqual((label_of(entry, "des"), label_of(entry, "current"),
                                          label_of(entry, "cost")),
                                         (pattern.format(shop_number(value, decimals)), now,
                                          "金币:" + shop_number(record["cost"])), where)
                        break
                    self.assertEqual(label_of(entry, "des"), pattern.format(shop_number(nxt, decimals)), where)
                    self.assertEqual(label_of(entry, "current"), now, where)
                    self.assertEqual(label_of(entry, "cost"), "金币:" + shop_number(record["cost"]), where)
                    if purchase == "after":
                        break
                    self.assertTrue(g.ok("click", path=entry["path"] + "/btn")["reached"], where)
                    self.assertEqual(g.ok("toasts")["toasts"], ["兑换成功"], where)
                    self.assertAlmostEqual(g.state("DataSave")[table][kind]["_value"], nxt, places=3, msg=where)

        # At the top the entry still shows its description and its price; a tap is refused.
        g.ok("toggle", path="panelRoot/ShopPanel/tabs/basrAtt", on=True)
        g.ok("step", frames=3)
        for _ in range(20):
            if g.state("DataSave")["BaseAttDatas"]["MaxPeople"]["isMaxLevel"]:
                break
            g.ok("click", path=self.entries(g)["MaxPeople"]["path"] + "/btn")
        entry = g.ok("tree", path=self.entries(g)["MaxPeople"]["path"])["tree"]
        record = g.state("DataSave")["BaseAttDatas"]["MaxPeople"]
        self.assertTrue(record["isMaxLevel"])
        self.assertEqual(label_of(entry, "des"), "最大攻击人数提升至11人.")
        self.assertEqual(label_of(entry, "cost"), "金币:" + shop_number(record["cost"]))
        self.assertEqual(label_of(entry, "current"), "当前11")
        g.ok("toasts")
        g.ok("click", path=entry["path"] + "/btn")
        self.assertEqual(g.ok("toasts")["toasts"], ["已是最大等级"])

    def test_the_wall_row_takes_its_tap_unscrolled_and_a_purchase_beyond_the_coins_is_greyed_yet_answers(self):
        g = self.game()
        self.open_shop(g)
        g.debug("coins 0")
        wall = self.entries(g)["PlusHp"]
        self.assertEqual(component(g.ok("tree", path="panelRoot/ShopPanel/skillItemRoot")["tree"], "ScrollView")
                         ["contentPosition"][1], 0, "not scrolled")
        click = g.ok("click", path=wall["path"] + "/btn")
        self.assertTrue(click["reached"], click)
        self.assertEqual(click["target"], wall["path"] + "/btn")
        self.assertEqual(g.ok("toasts")["toasts"], ["金币不足"])
        button = g.ok("tree", path=wall["path"] + "/btn")["tree"]
        self.assertTrue(component(button, "Button")["interactable"], "a refusing button still takes the tap")
        look = component(button, "Image")
        self.assertTrue(look.get("greyed"))
        self.assertLess(look["tint"][0], 1)
        # Coins enough: the same button in its usual colours, and the purchase goes through.
        g.debug("coins 100000")
        look = component(g.ok("tree", path=wall["path"] + "/btn")["tree"], "Image")
        self.assertFalse(look.get("greyed", False))
        g.ok("click", path=wall["path"] + "/btn")
        self.assertEqual(g.ok("toasts")["toasts"], ["兑换成功"])
        self.assertEqual(g.state("DataSave")["BaseAttDatas"]["PlusHp"]["id"], 2)

    def test_a_button_that_cannot_be_used_looks_greyer_than_one_that_refuses(self):
        g = self.game()
        g.wait_for_main_panel()
        last = component(g.ok("tree", path="panelRoot/MainPanel/levelBar/lastBtn")["tree"], "Image")
        nxt = g.ok("tree", path="panelRoot/MainPanel/levelBar/nextBtn")["tree"]
        self.assertTrue(last.get("greyed"), "the level arrow at the end")
        self.assertFalse(component(nxt, "Image").get("greyed", False))
        g.ok("click", path=PLUS_COIN)
        for _ in range(8):
            g.ok("ad", next="complete")
            g.ok("click", path=PLUS_COIN)
            g.ok("click", path=WATCH_VIDEO)
            g.ok("step", frames=5)
        self.assertEqual(g.state("DataSave")["RewardAdvCount"], 0)
        g.ok("click", path=PLUS_COIN)
        watch = g.ok("tree", path=WATCH_VIDEO)["tree"]
        refusing = component(watch, "Image")
        self.assertTrue(refusing.get("greyed"))
        self.assertTrue(component(watch, "Button")["interactable"])
        self.assertGreater(refusing["tint"][0], last["tint"][0], "refusing reads lighter than unusable")
        g.ok("toasts")
        g.ok("click", path=WATCH_VIDEO)
        self.assertEqual(g.ok("toasts")["toasts"], ["今日观看次数不足"])

    def settle(self, g):
        g.wait_until(lambda: g.state("enemies"), frames=600, what="the enemy")
        g.debug("kill all")
        g.wait_until(lambda: g.state("panels").get("SettlementPanel"), frames=600, what="the settlement")
        return label_of(g.ok("tree", path=NEXT_BUTTON)["tree"], "Text")

    def press_next(self, g):
        g.ok("events")
        self.assertTrue(g.ok("click", path=NEXT_BUTTON)["reached"])
        g.ok("step", frames=2)
        if g.state("panels").get("TipPanel"):  # a first perfect victory announces its gemstones first
            self.assertFalse(g.state("panels").get("BattlePanel"))
            g.ok("click", path=TIP_OK)
            g.ok("step", frames=2)
        return [e["key"] for e in g.ok("events")["events"]]

    def test_the_settlements_second_button_plays_the_next_level_again_or_the_same_one(self):
        overlay = self.folder()
        os.makedirs(os.path.join(overlay, "config"))
        with open(os.path.join(overlay, "config", "waveInfo.json"), "w") as f:
            f.write(ONE_ENEMY_LEVELS)
        g = self.game("--assets-overlay", overlay)
        g.start_battle()
        self.assertEqual(self.settle(g), "下一关")
        keys = self.press_next(g)
        self.assertLess(keys.index("BackToMainPanel"), keys.index("GameStart"), keys)
        panels = g.state("panels")
        self.assertTrue(panels["BattlePanel"])
        self.assertFalse(panels["MainPanel"] or panels["SettlementPanel"])
        self.assertEqual(g.state("DataSave")["CurrenWave"], 2)

        # Level 2 is the last: the next one is refused as the start button refuses it.
        self.assertEqual(self.settle(g), "下一关")
        g.ok("toasts")
        keys = self.press_next(g)
        self.assertNotIn("GameStart", keys)
        self.assertIn("阁下已经通关了！！", g.ok("toasts")["toasts"])
        panels = g.state("panels")
        self.assertTrue(panels["MainPanel"])
        self.assertFalse(panels["BattlePanel"])

        # A victory on the older level plays that level again.
        g.ok("click", path="panelRoot/MainPanel/levelBar/lastBtn")
        self.assertEqual(g.state("DataSave")["CurrenWave"], 2)
        g.start_battle()
        self.assertEqual(self.settle(g), "再玩一次")
        self.assertIn("GameStart", self.press_next(g))
        self.assertTrue(g.state("panels")["BattlePanel"])
        self.assertEqual(g.state("DataSave")["CurrenWave"], 2)

    def star_sprites(self, g, path):
        row = g.ok("tree", path=path)["tree"]
        return "".join("*" if component(find(row, "star%d" % i), "Image")["sprite"] == "star" else "."
                       for i in (1, 2, 3))

    def test_the_settlement_fills_the_stars_earned_and_the_main_panel_shows_each_levels_best(self):
        """Bombers that leave 40 % and 70 % of the wall, then a soldier killed before it reaches it."""
        overlay = self.folder()
        os.makedirs(os.path.join(overlay, "config"))
        with open(os.path.join(overlay, "config", "waveInfo.json"), "w") as f:
            json.dump([{"id": 1, "level": 1, "type": 4, "count": 1}, {"id": 2, "level": 2, "type": 4, "count": 1},
                       {"id": 3, "level": 3, "type": 1, "count": 1}, {"id": 4, "level": 3, "type": 1, "count": 1}],
                      f)
        with open(os.path.join(overlay, "config", "enemyInfo.json"), "w") as f:
            json.dump([{"id": 1, "att": 200, "hp": 100000}, {"id": 2, "att": 100, "hp": 100000},
                       {"id": 3, "att": 1, "hp": 100}], f)
        g = self.game("--assets-overlay", overlay)
        main_stars = "panelRoot/MainPanel/levelBar/levelStars"
        total = "panelRoot/MainPanel/levelBar/starTotal"
        for level, earned, total_after in ((1, 1, 1), (2, 2, 3), (3, 3, 6)):
            with self.subTest(level=level):
                g.start_battle()
                if level == 3:
                    g.wait_until(lambda: g.state("enemies"), what="the soldier")
                    g.debug("kill all")
                g.wait_until(lambda: g.state("panels")["SettlementPanel"], frames=1200, what="the settlement")
                stars = g.state("stars")
                self.assertEqual(stars["settlement"], {"earned": earned, "shown": 0})
                self.assertEqual(self.star_sprites(g, "panelRoot/SettlementPanel/stars"), "...")
                g.ok("step", frames=90)  # a star every 0.35 s
                stars = g.state("stars")
                self.assertEqual(stars["settlement"], {"earned": earned, "shown": earned})
                self.assertEqual(self.star_sprites(g, "panelRoot/SettlementPanel/stars"),
                                 "*" * earned + "." * (3 - earned))
                self.assertEqual(stars["best"][level - 1], earned)
                self.assertEqual(stars["total"], total_after)
                self.assertEqual(g.state("agent")["stars"], earned)
                g.ok("click", path="panelRoot/SettlementPanel/back")
                g.ok("step", frames=2)
                if g.state("panels").get("TipPanel"):
                    g.ok("click", path=TIP_OK)
                g.wait_for_main_panel()
                # The next level is selected: no stars yet, and the total of all.
                self.assertEqual(self.star_sprites(g, main_stars), "...")
                self.assertEqual(label_of(g.ok("tree", path=total)["tree"], "starTotal"), "总星数：%d/12" % total_after)
        g.ok("click", path="panelRoot/MainPanel/levelBar/lastBtn")
        self.assertEqual(g.state("DataSave")["CurrenWave"], 3)
        self.assertEqual(self.star_sprites(g, main_stars), "***")

    def test_after_a_defeat_the_settlements_second_button_fights_the_level_again(self):
        overlay = self.folder()
        os.makedirs(os.path.join(overlay, "config"))
        with open(os.path.join(overlay, "config", "waveInfo.json"), "w") as f:
            json.dump([{"id": 1, "level": 1, "type": 4, "count": 1}], f)
        with open(os.path.join(overlay, "config", "enemyInfo.json"), "w") as f:
            json.dump([{"id": 1, "att": 1000, "hp": 100000}], f)  # a bomber that breaks the wall
        g = self.game("--assets-overlay", overlay)
        g.start_battle()
        g.wait_until(lambda: g.state("panels").get("SettlementPanel"), frames=900, what="the settlement")
        self.assertEqual(label_of(g.ok("tree", path=NEXT_BUTTON)["tree"], "Text"), "再战一次")
        self.assertIn("GameStart", self.press_next(g))
        self.assertTrue(g.state("panels")["BattlePanel"])
        self.assertEqual(g.state("agent")["killCount"], 0)
        self.assertEqual(g.state("DataSave")["CurrenWave"], 1)
        g.wait_until(lambda: g.state("enemies"), frames=600, what="the new battle's enemy")

    def test_the_introduction_cards_carry_the_troops_names(self):
        g = self.game()
        g.wait_for_main_panel()
        g.ok("click", path="panelRoot/MainPanel/promptBtn")
        g.ok("step", frames=3)
        panel = g.ok("tree", path="panelRoot/PromptPanel")["tree"]
        cards = [c for c in find(panel, "carRoot")["children"] if c["activeInHierarchy"]]
        self.assertTrue(cards)
        listed = label_of(panel, "desText")
        for card in cards:
            name = label_of(card, "name")
            self.assertTrue(name, card["path"])
            self.assertIn(name + ":Lv.", listed)

    def test_the_troop_catalogue_names_every_troop_and_whom_the_basic_attack_leaves_unhurt(self):
        g = self.game()
        troops = g.state("troops")
        self.assertEqual(sorted(t["value"] for t in troops), list(range(1, len(troops) + 1)), "each type once")
        self.assertEqual({t["type"] for t in troops if not t["marches"]}, {"Ancient", "Balloon", "Tunnel"})
        self.assertTrue(all(t["basicAttackHurts"] is None for t in troops if not t["marches"]))
        self.assertEqual({t["type"] for t in troops if t["marches"] and not t["basicAttackHurts"]}, {"Ballista"})
        # The introduction's cards name their troops as the catalogue does.
        g.wait_for_main_panel()
        g.ok("click", path="panelRoot/MainPanel/promptBtn")
        g.ok("step", frames=3)
        panel = g.ok("tree", path="panelRoot/PromptPanel")["tree"]
        cards = [c for c in find(panel, "carRoot")["children"] if c["activeInHierarchy"]]
        self.assertTrue(cards)
        for card in cards:
            self.assertIn(label_of(card, "name"), {t["name"] for t in troops if t["marches"]})

    def test_the_gift_code_field_shows_its_caret_while_focused_and_is_emptied_by_a_redemption(self):
        g = self.game()
        g.wait_for_main_panel()
        field = g.ok("tree", path=GIFT_CODE)["tree"]
        self.assertFalse(find(field, "Caret")["activeSelf"])
        self.assertFalse(find(field, "FocusOutline")["activeSelf"])
        g.ok("click", path=GIFT_CODE)
        field = g.ok("tree", path=GIFT_CODE)["tree"]
        self.assertTrue(component(field, "InputField")["focused"])
        self.assertTrue(find(field, "Caret")["activeSelf"])
        self.assertTrue(find(field, "FocusOutline")["activeSelf"])
        empty_at = find(field, "Caret")["localPosition"][0]
        code, _ = gift_codes()[0]
        g.ok("type", path=GIFT_CODE, text=code)
        typed_at = find(g.ok("tree", path=GIFT_CODE)["tree"], "Caret")["localPosition"][0]
        self.assertGreater(typed_at, empty_at + 10, "the caret follows the text")
        g.ok("screenshot", file=os.path.join(g.data_dir, "caret.png"))
        g.ok("click", path=REDEEM)
        field = g.ok("tree", path=GIFT_CODE)["tree"]
        self.assertEqual(component(field, "InputField")["text"], "")
        self.assertFalse(component(field, "InputField")["focused"], "the tap on the button ended the edit")
        self.assertFalse(find(field, "Caret")["activeSelf"])
        # A code that is not redeemed stays for the player to correct.
        g.ok("type", path=GIFT_CODE, text="nosuchcode")
        g.ok("click", path=REDEEM)
        self.assertEqual(component(g.ok("tree", path=GIFT_CODE)["tree"], "InputField")["text"], "nosuchcode")

    def test_the_damaged_data_message_offers_a_way_out_that_quits_and_saves(self):
        overlay = self.folder()
        os.makedirs(os.path.join(overlay, "config"))
        with open(os.path.join(overlay, "config", "waveInfo.json"), "w") as f:
            f.write('[{"id": 1, "count": ')
        folder = self.folder()
        g = self.game("--assets-overlay", overlay, data_dir=folder)
        g.wait_until(lambda: g.state("tables")["damaged"], what="the damaged tables")
        g.ok("step", frames=2)
        screen = g.ok("tree", path="Canvas/LoadingPanel")["tree"]
        self.assertEqual(component(find(screen, "damagedText"), "Label")["text"], "游戏数据已损坏，请重新安装游戏。")
        quit_button = find(screen, "quitBtn")
        self.assertTrue(quit_button["activeInHierarchy"])
        self.assertEqual(label_of(quit_button, "Text"), "退出")
        g.debug("coins 321")
        self.assertTrue(g.ok("click", path=quit_button["path"])["reached"])
        self.assertTrue(g.ok("step", frames=1).get("quit"))
        self.assertEqual(g.finish(), 0)
        again = self.game(data_dir=folder)
        again.wait_for_main_panel()
        self.assertEqual(again.state("DataSave")["Coin"], 321, "quitting saved the player's progress")


SAVE_DAMAGED = "存档数据已损坏，已备份原文件，进度已重置。"
ONE_ENEMY_LEVELS = '[{"id": 1, "count": 1, "type": 1, "level": 1}, {"id": 2, "count": 1, "type": 1, "level": 1}]'


class LevelMapTest(GameCase):
    MAP = "panelRoot/LevelMapPanel"
    CELLS = "panelRoot/LevelMapPanel/grid/Viewport/Content"

    def cells(self, g):
        """Each cell of the tree by level: its kind and stars as the cell tells them."""
        content = g.ok("tree", path=self.CELLS)["tree"]
        return {c["level"]: (c["kind"], c["stars"])
                for c in (component(cell, "LevelCell") for cell in content["children"])}

    def settle(self, g):
        g.wait_until(lambda: g.state("panels").get("SettlementPanel"), frames=1200, what="the settlement")
        g.ok("step", frames=90)  # the stars fill
        g.ok("click", path="panelRoot/SettlementPanel/back")
        g.ok("step", frames=2)
        if g.state("panels").get("TipPanel"):
            g.ok("click", path=TIP_OK)
        g.wait_for_main_panel()

    def test_a_level_won_before_is_chosen_on_the_map_and_played_again_for_more_stars(self):
        """Level 1 is a bomber that leaves 40 % of the wall (one star); played again from the map and
        killed before it reaches the wall, it earns three, and pays as a replay pays."""
        overlay = self.folder()
        os.makedirs(os.path.join(overlay, "config"))
        with open(os.path.join(overlay, "config", "waveInfo.json"), "w") as f:
            json.dump([{"id": 1, "level": 1, "type": 4, "count": 1}, {"id": 2, "level": 2, "type": 1, "count": 1}], f)
        with open(os.path.join(overlay, "config", "enemyInfo.json"), "w") as f:
            json.dump([{"id": 1, "att": 200, "hp": 100000}, {"id": 2, "att": 1, "hp": 100}], f)
        g = self.game("--assets-overlay", overlay)
        g.start_battle()
        self.settle(g)
        self.assertEqual(g.state("stars")["best"], [1, 0])

        self.assertTrue(g.ok("click", path="panelRoot/MainPanel/levelBar/levelText")["reached"])
        g.ok("step", frames=2)
        self.assertTrue(g.state("panels")["LevelMapPanel"])
        self.assertEqual(self.cells(g), {1: ("cleared", 1), 2: ("newest", 0)})
        level_map = g.state("levelMap")
        self.assertEqual((level_map["selected"], level_map["newest"], level_map["shown"]), (2, 2, True))
        self.assertEqual(level_map["levels"], [{"level": 1, "kind": "cleared", "stars": 1},
                                               {"level": 2, "kind": "newest", "stars": 0}])
        total = find(g.ok("tree", path=self.MAP)["tree"], "starTotal")
        self.assertEqual(component(total, "Label")["text"], "总星数：1/6")

        self.assertTrue(g.ok("click", path=self.CELLS + "/level1")["reached"])
        self.assertFalse(g.state("panels")["LevelMapPanel"])
        self.assertEqual(g.state("levelMap")["selected"], 1)
        self.assertEqual(label_of(g.ok("tree", path="panelRoot/MainPanel/levelBar/levelText")["tree"], "levelText"),
                         "当前关卡：1")
        buttons = [component(g.ok("tree", path="panelRoot/MainPanel/levelBar/" + b)["tree"], "Button")["interactable"]
                   for b in ("lastBtn", "nextBtn")]
        self.assertEqual(buttons, [False, True])

        coins = g.state("DataSave")["Coin"]
        g.start_battle()
        g.wait_until(lambda: g.state("enemies"), what="the bomber")
        g.debug("kill all")
        self.settle(g)
        save = g.state("DataSave")
        # Level 1's bonus is 5: life 15, an untouched wall 55, one kill 6.
        self.assertEqual(save["Coin"] - coins, 76)
        self.assertEqual((save["wave"], save["CurrenWave"]), (2, 1))
        self.assertEqual(g.state("stars")["best"], [3, 0])
        store = g.ok("store")["store"]
        self.assertEqual(store["levelStars"], "3")

        g.ok("click", path="panelRoot/MainPanel/levelBar/levelText")
        g.ok("step", frames=1)
        self.assertEqual(self.cells(g), {1: ("cleared", 3), 2: ("newest", 0)})
        self.assertTrue(g.ok("click", path=self.MAP + "/closeBtn")["reached"])
        self.assertFalse(g.state("panels")["LevelMapPanel"])


def gift_codes():
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, "..", "..", "assets", "config", "giftCodes.json"), encoding="utf-8") as f:
        return [(e["code"], e["reward"]) for e in json.load(f)]


class KillTest(GameCase):
    """The game killed without warning (as a phone does) right after the player saw a gift code
    paid, a purchase made or a settlement, restarts with all of it."""

    def short_levels(self):
        overlay = self.folder()
        os.makedirs(os.path.join(overlay, "config"))
        with open(os.path.join(overlay, "config", "waveInfo.json"), "w") as f:
            f.write(ONE_ENEMY_LEVELS)
        return overlay

    @staticmethod
    def seen(g):
        s = g.state("DataSave")
        return {"Coin": s["Coin"], "Gemstone": s["Gemstone"], "wave": s["wave"],
                "BaseAttDatas": s["BaseAttDatas"]}

    @staticmethod
    def kill(g, frames):
        if frames:
            g.ok("step", frames=frames)
        g.proc.send_signal(signal.SIGKILL)
        g.proc.wait(timeout=ANSWER_TIMEOUT)

    def redeem(self, g, code):
        g.ok("type", path=GIFT_CODE, text=code)
        g.ok("click", path=REDEEM)
        return g.ok("toasts")["toasts"]

    def buy(self, g):
        self.assertTrue(g.ok("click", path="panelRoot/MainPanel/openShop")["reached"])
        g.wait_until(lambda: g.state("panels").get("ShopPanel"), what="the shop")
        g.ok("step", frames=3)
        content = g.ok("tree", path="panelRoot/ShopPanel/skillItemRoot/Viewport/Content")["tree"]
        entries = [c for c in content["children"] if c["activeInHierarchy"]]
        first = min(entries, key=lambda c: -c["localPosition"][1])
        self.assertTrue(g.ok("click", path=first["path"] + "/btn")["reached"])
        return g.ok("toasts")["toasts"]

    def win(self, g):
        g.wait_until(lambda: g.state("enemies"), frames=600, what="the enemy")
        g.debug("kill all")
        g.wait_until(lambda: g.state("panels").get("SettlementPanel"), frames=600, what="the settlement")

    def test_a_kill_right_after_what_the_player_saw_loses_none_of_it(self):
        folder, overlay = self.folder(), self.short_levels()
        codes = gift_codes()
        spent = []
        expected = None
        kills = 0
        for round_ in range(30):
            action = ("gift", "purchase", "settlement")[round_ % 3]
            delay = (0, 0, 1, 2, 5)[round_ % 5]  # frames between what was seen and the kill
            # The newest level, until both are won: a finished player stands on the last level plus one.
            level = min(expected["wave"] if expected else 1, 2)
            args = ["--assets-overlay", overlay] + (["--battle", str(level)] if action == "settlement" else [])
            g = self.game(*args, seed=round_ + 1, data_dir=folder)
            if action != "settlement":
                g.wait_for_main_panel()
            else:
                g.ok("step", frames=2)
            if expected is not None:
                self.assertEqual(self.seen(g), expected, "round %d (%s) after a kill" % (round_, action))
            if action == "gift":
                if len(spent) < len(codes):
                    code, reward = codes[len(spent)]
                    before = g.state("DataSave")["Coin"]
                    toasts = self.redeem(g, code)
                    self.assertNotIn("未查询到相关礼包！", toasts)
                    kind, amount = reward.split("|")
                    if kind == "coin":
                        self.assertEqual(g.state("DataSave")["Coin"], before + float(amount))
                    spent.append(code)
                else:
                    # Every code was spent before a kill: each stays spent.
                    self.assertEqual(self.redeem(g, spent[round_ % len(spent)]), ["未查询到相关礼包！"])
            elif action == "purchase":
                self.assertIn("兑换成功", self.buy(g))
            else:
                self.win(g)
            expected = self.seen(g)
            self.kill(g, delay)
            kills += 1
        self.assertGreaterEqual(kills, 24)
        last = self.game("--assets-overlay", overlay, data_dir=folder)
        last.wait_for_main_panel()
        self.assertEqual(self.seen(last), expected)
        self.assertEqual(last.ok("store")["damagedCopy"], None, "no kill damaged the store")
        self.assertEqual(len(spent), len(codes))
        self.assertGreaterEqual(expected["wave"], 3)


class DamagedStoreTest(GameCase):
    def start_on(self, folder, data):
        with open(os.path.join(folder, "settings.db"), "wb") as f:
            f.write(data)
        g = self.game(data_dir=folder)
        g.wait_for_main_panel()
        return g

    def test_a_damaged_store_is_kept_and_the_player_told_once(self):
        folder = self.folder()
        g = self.game(data_dir=folder)
        g.wait_for_main_panel()
        g.debug("coins 4321")
        _, code = g.quit()
        self.assertEqual(code, 0)
        with open(os.path.join(folder, "settings.db"), "rb") as f:
            sound = f.read()
        for name, data in (("cut by one byte", sound[:-1]), ("not a database", b"coin=4321\n" * 50)):
            g = self.start_on(folder, data)
            store = g.ok("store")
            self.assertTrue(store["startedFresh"], name)
            with open(store["damagedCopy"], "rb") as f:
                self.assertEqual(f.read(), data, name + ": kept as it was")
            self.assertIn(SAVE_DAMAGED, g.ok("toasts")["toasts"], name)
            lines = [l["text"] for l in g.ok("log")["lines"] if l["level"] == "error"]
            self.assertTrue(any(l.startswith("kept the damaged settings store as " + store["damagedCopy"])
                                for l in lines), lines)
            g.ok("advance", seconds=3)  # the toast stays a few seconds after the loading screen has gone
            toast = g.ok("tree", path="Canvas/GameLogic/messgeRoot")["tree"]
            self.assertTrue(any(c["activeInHierarchy"] for c in toast["children"]), name + ": still shown")
            # Back from the shop, the main panel does not tell it again.
            g.ok("click", path="panelRoot/MainPanel/openShop")
            g.ok("step", frames=2)
            g.ok("click", path="panelRoot/ShopPanel/back")
            g.ok("step", frames=2)
            self.assertNotIn(SAVE_DAMAGED, g.ok("toasts")["toasts"], name)
            self.assertEqual(g.state("DataSave")["Coin"], 100, name)
            _, code = g.quit()
            self.assertEqual(code, 0)
            again = self.game(data_dir=folder)
            again.wait_for_main_panel()
            self.assertFalse(again.ok("store")["startedFresh"], name + ": the fresh store is sound")
            self.assertNotIn(SAVE_DAMAGED, again.ok("toasts")["toasts"])
            again.ok("quit")
            again.finish()
def font_characters(path):
    """The characters a TrueType font maps to glyphs (its Unicode cmap, formats 4 and 12)."""
    with open(path, "rb") as f:
        data = f.read()
    tables = {}
    for i in range(struct.unpack(">H", data[4:6])[0]):
        tag, _, offset, _ = struct.unpack(">4sIII", data[12 + 16 * i:28 + 16 * i])
        tables[tag] = offset
    cmap = tables[b"cmap"]
    chars = set()
    for i in range(struct.unpack(">H", data[cmap + 2:cmap + 4])[0]):
        platform, encoding, offset = struct.unpack(">HHI", data[cmap + 4 + 8 * i:cmap + 12 + 8 * i])
        if (platform, encoding) not in ((3, 1), (3, 10), (0, 3), (0, 4)):
            continue
        at = cmap + offset
        kind = struct.unpack(">H", data[at:at + 2])[0]
        if kind == 4:
            pairs = struct.unpack(">H", data[at + 6:at + 8])[0] // 2
            ends = struct.unpack(">%dH" % pairs, data[at + 14:at + 14 + 2 * pairs])
            starts_at = at + 16 + 2 * pairs
            starts = struct.unpack(">%dH" % pairs, data[starts_at:starts_at + 2 * pairs])
            deltas = struct.unpack(">%dh" % pairs, data[starts_at + 2 * pairs:starts_at + 4 * pairs])
            ranges_at = starts_at + 4 * pairs
            ranges = struct.unpack(">%dH" % pairs, data[ranges_at:ranges_at + 2 * pairs])
            for k in range(pairs):
                for c in range(starts[k], ends[k] + 1):
                    if c == 0xFFFF:
                        continue
                    if ranges[k] == 0:
                        glyph = (c + deltas[k]) & 0xFFFF
                    else:
                        where = ranges_at + 2 * k + ranges[k] + 2 * (c - starts[k])
                        glyph = struct.unpack(">H", data[where:where + 2])[0]
                        glyph = (glyph + deltas[k]) & 0xFFFF if glyph else 0
                    if glyph:
                        chars.add(chr(c))
        elif kind == 12:
            groups = struct.unpack(">I", data[at + 12:at + 16])[0]
            for k in range(groups):
                first, last, glyph = struct.unpack(">III", data[at + 16 + 12 * k:at + 28 + 12 * k])
                for c in range(first, last + 1):
                    if glyph + (c - first):
                        chars.add(chr(c))
    return chars


def label_texts(node):
    """Every label's text in a tree answer, shown or not."""
    for c in node["components"]:
        if c["type"] == "Label" and c.get("text"):
            yield c["text"]
    for child in node["children"]:
        yield from label_texts(child)


class ShownTextTest(GameCase):
    def test_every_screen_draws_its_texts_with_the_games_own_font(self):
        """Walk the menus, a battle with its cards, weathers and settlement, and check that the
        font the build cut down has every character of every label and toast on the way, and
        that nothing drawn fell back on the missing-glyph box."""
        font = os.path.join(os.path.dirname(os.path.abspath(GAME)), "assets", "fonts", "text.ttf")
        self.assertTrue(os.path.exists(font), "the build makes the game's font at %s" % font)
        glyphs = font_characters(font)
        self.assertLess(len(glyphs), 2000, "the font holds the game's characters, not all of Chinese")
        g = self.game(seed=5)
        seen = {}

        def look(where):
            g.ok("screenshot", file=os.path.join(g.data_dir, where + ".png"))  # draws every shown text
            for text in label_texts(g.ok("tree")["tree"]):
                seen.setdefault(text, where)
            for text in g.ok("toasts")["toasts"]:
                seen.setdefault(text, where)

        g.wait_for_main_panel()
        look("main panel")
        for button in (PLUS_COIN, "panelRoot/MainPanel/hud/plusGemstoneBtn"):
            g.ok("click", path=button)
            g.ok("click", path=WATCH_VIDEO)  # no video is ready yet: a toast says so
            g.ok("step", frames=2)
            look("video offer")
        g.ok("type", path=GIFT_CODE, text="NOSUCHCODE")
        g.ok("click", path=REDEEM)
        g.ok("step", frames=2)
        look("gift code")
        for opener, closer in (("panelRoot/MainPanel/hud/openSet", "panelRoot/SettingPanel/window/okBtn"),
                               ("panelRoot/MainPanel/promptBtn", "panelRoot/PromptPanel/closeBtn")):
            g.ok("click", path=opener)
            g.ok("step", frames=3)
            look(opener)
            g.ok("click", path=closer)
            g.ok("step", frames=2)
        g.ok("click", path="panelRoot/MainPanel/openShop")
        g.ok("step", frames=3)
        look("shop")
        g.ok("toggle", path="panelRoot/ShopPanel/tabs/heroSkill", on=True)
        g.ok("step", frames=3)
        look("shop, hero skill")
        g.ok("click", path="panelRoot/ShopPanel/back")
        g.start_battle()
        g.ok("step", frames=10)
        look("battle")
        for weather in ("Sun", "Fog", "Snow", "Wind", "Rain"):
            g.debug("weather " + weather)
            g.ok("step", frames=3)
            look("weather " + weather)
        for skill in ("Lei", "Feng", "Tu", "Bing", "Huo"):
            g.debug("grant " + skill)
        g.ok("click", path="panelRoot/BattlePanel/autoBtn")
        g.ok("step", frames=2)
        look("battle with skills")
        for _ in range(200):
            panels = g.state("panels")
            if panels.get("SettlementPanel"):
                break
            if panels.get("SkillSelectPanel"):
                look("upgrade cards")
                cards = g.ok("tree", path="panelRoot/SkillSelectPanel/cards")["tree"]["children"]
                shown = [c for c in cards if c["activeInHierarchy"]]
                g.ok("click", path=shown[0]["path"])
            g.debug("kill all")
            g.ok("step", frames=30)
        look("settlement")
        self.assertTrue(g.state("panels").get("SettlementPanel"), "the battle was won")

        missing = {}
        for text, where in seen.items():
            for c in text:
                if c >= " " and c not in glyphs:
                    missing.setdefault(c, (text, where))
        self.assertEqual(missing, {}, "characters the game's font lacks, with a text and screen showing each")
        self.assertEqual([l for l in g.ok("log")["lines"] if "has no glyph" in l["text"]], [])
        self.assertGreater(len(seen), 50)


def main():
    global GAME
    argv = [sys.argv[0]]
    args = iter(sys.argv[1:])
    for a in args:
        if a == "--game":
            GAME = next(args)
        else:
            argv.append(a)
    if not GAME or not os.path.exists(GAME):
        sys.exit("usage: test_automation.py --game path/to/shoucheng [unittest arguments]")
    unittest.main(argv=argv, verbosity=2)


if __name__ == "__main__":
    main()
