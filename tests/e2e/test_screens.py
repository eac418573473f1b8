#!/usr/bin/env python3
"""End-to-end tests of the game on screens of every shape: the scene fills the screen (no bars),
the top and bottom bars stay inside the safe area, every button is on screen and takes taps, and
the round buttons over the field take taps only inside their circles.

    test_screens.py --game build/shoucheng [unittest arguments, e.g. LayoutTest]
"""
import math
import os
import struct
import sys
import unittest
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import test_automation as base  # noqa: E402
from test_automation import GameCase, component, find  # noqa: E402
from test_field import HINT_GUARD_FRAMES, nodes as shown, take_card, until_cards  # noqa: E402

BATTLE = "panelRoot/BattlePanel"
MAIN = "panelRoot/MainPanel"
ROUND_BUTTONS = ["jiasuBtn", "autoBtn", "guBtn"]
# Screens in window pixels, with the safe area's insets (top, right, bottom, left): a phone as
# its browser gives it (390 x 844 with a notch and a home indicator), other phones, a tablet, a
# phone turned on its side, and the reference canvas itself.
SCREENS = [
    ("reference", 750, 1334, (0, 0, 0, 0)),
    ("notched phone", 390, 844, (47, 0, 34, 0)),
    ("narrow phone", 360, 800, (0, 0, 0, 0)),
    ("tall phone", 412, 915, (0, 0, 0, 0)),
    ("tablet", 768, 1024, (0, 0, 0, 0)),
    ("landscape", 844, 390, (0, 0, 0, 0)),
]


def read_png(path):
    """Width, height and rows of (r, g, b) of an 8-bit RGB or RGBA PNG without interlacing."""
    with open(path, "rb") as f:
        data = f.read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", path
    pos, idat, width, height, channels = 8, b"", 0, 0, 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            assert depth == 8 and colour in (2, 6), (depth, colour)
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, prev = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = prev[i]
            corner = prev[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        rows.append(bytes(line))
        prev = line
    return width, height, [[tuple(r[x * channels:x * channels + 3]) for x in range(width)] for r in rows]


def bars(rows):
    """Rows and columns of the picture that are all black (the colour nothing is drawn in)."""
    black = (0, 0, 0)
    height, width = len(rows), len(rows[0])
    full_rows = [y for y in range(height) if all(p == black for p in rows[y])]
    full_cols = [x for x in range(width) if all(rows[y][x] == black for y in range(height))]
    return full_rows, full_cols


def to_pixel(screen, point):
    """A canvas point as a window pixel, through the placement `state.screen` gives."""
    c, s = screen["canvas"], screen["scale"]
    return c["x"] + (point[0] + 375) * s, c["y"] + (1334 - point[1]) * s


def rect_pixels(screen, node):
    """A node's rectangle in window pixels: left, top, right, bottom."""
    (cx, cy), (w, h) = node["canvas"], node["size"]
    left, top = to_pixel(screen, (cx - w / 2, cy + h / 2))
    right, bottom = to_pixel(screen, (cx + w / 2, cy - h / 2))
    return left, top, right, bottom


def settle_cards(g):
    """Takes the upgrade cards that kills have brought, so the field takes taps again."""
    while g.state("panels").get("SkillSelectPanel"):
        take_card(g)


def buttons(tree):
    return [n for n in shown(tree) if component(n, "Button") and n["size"]]


class LayoutTest(GameCase):
    def open(self, width, height, insets):
        g = self.game("--size", "%dx%d" % (width, height), "--safe-area", ",".join(str(i) for i in insets))
        g.wait_for_main_panel()
        return g

    def check_no_bars(self, g, name):
        folder = os.environ.get("SC_SCREEN_SHOTS") or self.folder()
        shot = os.path.join(folder, name.replace(" ", "-") + ".png")
        g.ok("screenshot", file=shot)
        width, height, rows = read_png(shot)
        full_rows, full_cols = bars(rows)
        self.assertEqual((full_rows[:5], full_cols[:5]), ([], []), name + ": rows or columns left black")
        return rows

    def check_buttons(self, g, screen, tree, name):
        width, height = screen["size"]
        for b in buttons(tree):
            left, top, right, bottom = rect_pixels(screen, b)
            self.assertGreaterEqual(left, -0.5, name + ": " + b["path"])
            self.assertGreaterEqual(top, -0.5, name + ": " + b["path"])
            self.assertLessEqual(right, width + 0.5, name + ": " + b["path"])
            self.assertLessEqual(bottom, height + 0.5, name + ": " + b["path"])
            target = g.ok("raycast", x=b["canvas"][0], y=b["canvas"][1])["target"] or ""
            self.assertTrue(target.startswith(b["path"]), "%s: a tap on %s reaches %s" % (name, b["path"], target))

    def test_every_screen_is_filled_with_the_bars_in_the_safe_area(self):
        for name, width, height, insets in SCREENS:
            with self.subTest(screen=name):
                g = self.open(width, height, insets)
                screen = g.state("screen")
                self.assertEqual(screen["size"], [width, height])
                self.assertEqual(screen["safeArea"], dict(zip(("top", "right", "bottom", "left"), insets)))
                # What the screen shows, mapped back to pixels, is the whole screen.
                v = screen["visible"]
                self.assertAlmostEqual(to_pixel(screen, (v[0], v[3]))[0], 0, delta=0.5)
                self.assertAlmostEqual(to_pixel(screen, (v[0], v[3]))[1], 0, delta=0.5)
                self.assertAlmostEqual(to_pixel(screen, (v[2], v[1]))[0], width, delta=0.5)
                self.assertAlmostEqual(to_pixel(screen, (v[2], v[1]))[1], height, delta=0.5)
                # The field shows a little beyond the troops' widest places.
                self.assertLessEqual(screen["visible"][0], -450 + 0.01)
                self.assertGreaterEqual(screen["visible"][2], 450 - 0.01)

                rows = self.check_no_bars(g, name + "-main")
                main = g.ok("tree", path=MAIN)["tree"]
                self.check_buttons(g, screen, main, name + " main panel")
                # The start button is where the main panel draws it and takes the tap there.
                start = find(main, "startGame")
                x, y = to_pixel(screen, (start["canvas"][0] - start["size"][0] * 0.38, start["canvas"][1]))
                r, gr, b = rows[int(y)][int(x)]
                self.assertTrue(r > 180 and gr > 120 and b < 140, "%s: the start button's gold at its place, not %s"
                                % (name, (r, gr, b)))
                top_bar = rect_pixels(screen, find(main, "hud"))
                self.assertGreaterEqual(top_bar[1], insets[0] - 0.5, name + ": the main panel's top bar under the notch")

                g.start_battle()
                g.ok("advance", seconds=5)  # the weather's text has gone
                self.check_no_bars(g, name + "-battle")
                battle = g.ok("tree", path=BATTLE)["tree"]
                hud = rect_pixels(screen, find(battle, "hud"))
                self.assertGreaterEqual(hud[1], insets[0] - 0.5, name + ": the top bar below the top inset")
                self.assertLessEqual(hud[1], insets[0] + 0.5, name + ": the top bar at the top of the safe area")
                for part in ("rageBar", "skillBtn"):
                    bottom = rect_pixels(screen, find(battle, part))[3]
                    self.assertLessEqual(bottom, height - insets[2] + 0.5, name + ": %s above the bottom inset" % part)
                    self.assertGreater(bottom, height - insets[2] - 80 * screen["scale"] - 0.5,
                                       name + ": %s at the bottom" % part)
                self.check_buttons(g, screen, battle, name + " battle")
                self.check_text_sizes(screen, battle, name + " battle")

                # The settlement after the battle, then the shop from the main panel.
                def won():
                    settle_cards(g)
                    g.debug("kill all")
                    return g.state("panels").get("SettlementPanel")
                g.wait_until(won, frames=3000, what="the settlement")
                g.ok("step", frames=60)
                self.check_no_bars(g, name + "-settlement")
                settlement = g.ok("tree", path="panelRoot/SettlementPanel")["tree"]
                self.check_buttons(g, screen, settlement, name + " settlement")
                self.check_text_sizes(screen, settlement, name + " settlement")
                self.assertTrue(g.ok("click", path="panelRoot/SettlementPanel/back")["reached"])
                g.ok("step", frames=30)
                if g.state("panels").get("TipPanel"):  # the first perfect clear's word
                    g.ok("click", path="panelRoot/TipPanel/window/okBtn")
                    g.ok("step", frames=30)
                panels = g.state("panels")
                self.assertTrue(panels.get("MainPanel"), "%s: back on the main panel: %s" % (name, panels))
                self.assertTrue(g.ok("click", path=MAIN + "/openShop")["reached"])
                g.ok("step", frames=30)
                self.check_no_bars(g, name + "-shop")
                shop = g.ok("tree", path="panelRoot/ShopPanel")["tree"]
                self.check_buttons(g, screen, shop, name + " shop")
                self.check_text_sizes(screen, shop, name + " shop")
                g.quit()

    def test_a_menu_over_the_main_panel_takes_every_tap_on_the_screen(self):
        # Each menu opened from the main panel, with the button that closes it. Its dim reaches the
        # screen's edges, so a tap anywhere (the top bar's buttons, the gift-code field, the corners
        # beyond the reference canvas) goes to the menu, never to the main panel beneath it; and its
        # texts, as the main panel's, are readable on a phone.
        menus = [("levelBar/levelText", "LevelMapPanel", "closeBtn"), ("openShop", "ShopPanel", "back"),
                 ("hud/openSet", "SettingPanel", "window/okBtn"), ("promptBtn", "PromptPanel", "closeBtn")]
        for name, width, height, insets in (SCREENS[0], SCREENS[1]):
            with self.subTest(screen=name):
                g = self.open(width, height, insets)
                screen = g.state("screen")
                v = screen["visible"]
                main = g.ok("tree", path=MAIN)["tree"]
                self.check_text_sizes(screen, main, name + " main panel")
                points = [(x, y) for x in (v[0] + 2, v[2] - 2) for y in (v[1] + 2, v[3] - 2)]
                points += [tuple(find(main, part)["canvas"]) for part in ("openSet", "plusCoinBtn", "cdkeyInput", "cdkeyOk")]
                for opener, panel, close in menus:
                    self.assertTrue(g.ok("click", path=MAIN + "/" + opener)["reached"], opener)
                    g.ok("step", frames=30)
                    self.check_text_sizes(screen, g.ok("tree", path="panelRoot/" + panel)["tree"], name + " " + panel)
                    for x, y in points:
                        target = g.ok("raycast", x=x, y=y)["target"] or ""
                        self.assertTrue(target.startswith("Canvas/panelRoot/" + panel + "/"),
                                        "%s: a tap at (%g, %g) over %s reaches %s" % (name, x, y, panel, target))
                    self.assertTrue(g.ok("click", path="panelRoot/%s/%s" % (panel, close))["reached"], close)
                    g.ok("step", frames=30)
                g.quit()

    def test_a_level_cell_takes_taps_only_inside_the_maps_view(self):
        # With the first level selected the last rows lie below the view; with the last, the first
        # rows lie above it, under the top bar. A tap anywhere outside the view reaches no cell.
        g = self.open(*SCREENS[1][1:])
        v = g.state("screen")["visible"]
        for level in (1, 30):
            with self.subTest(level=level):
                g.debug("level %d" % level)
                self.assertTrue(g.ok("click", path=MAIN + "/levelBar/levelText")["reached"])
                g.ok("step", frames=30)
                view = g.ok("tree", path="panelRoot/LevelMapPanel/grid/Viewport")["tree"]
                (cx, cy), (w, h) = view["canvas"], view["size"]
                for y in range(int(v[1]) + 2, int(v[3]) - 2, 20):
                    for x in range(int(v[0]) + 2, int(v[2]) - 2, 40):
                        if cx - w / 2 <= x <= cx + w / 2 and cy - h / 2 <= y <= cy + h / 2:
                            continue
                        target = g.ok("raycast", x=x, y=y)["target"] or ""
                        self.assertNotIn("/Content/level", target, "a tap at (%d, %d) outside the view" % (x, y))
                self.assertTrue(g.ok("click", path="panelRoot/LevelMapPanel/closeBtn")["reached"])
                g.ok("step", frames=30)
        g.quit()

    def test_the_weathers_overlays_reach_the_top_of_a_notched_screen(self):
        # The battle's top bar hides them, but the settlement shows the field without it: a tint
        # ending at the notch would leave a seam there.
        g = self.open(*SCREENS[1][1:])
        g.debug("hints seen")
        g.start_battle()
        top = g.state("screen")["visible"][3]
        for weather in ("Snow", "Rain", "Sun"):
            g.debug("weather " + weather)
            g.ok("step", frames=5)
            effect = g.ok("tree", path=g.state("weather")["effect"])["tree"]
            # The tints laid across the screen's width (art placed at the top, the sun's rays, is not one).
            overlays = [n for n in shown(effect) if "left" in (component(n, "ScreenAnchor") or {}).get("extend", "")]
            self.assertTrue(overlays, weather)
            for n in overlays:
                self.assertGreaterEqual(n["canvas"][1] + n["size"][1] / 2, top - 0.5, "%s: %s" % (weather, n["path"]))
        g.quit()

    def check_text_sizes(self, screen, tree, name):
        """On a phone 390 points wide every label the player reads is at least 12 CSS pixels tall."""
        if screen["size"][0] != 390:
            return
        for n in shown(tree):
            text = component(n, "Label")
            if text and text.get("text"):
                self.assertGreaterEqual(text["fontSize"] * screen["scale"], 12 - 1e-3,
                                        "%s: %s (%s)" % (name, n["path"], text["text"]))


SETTINGS = "panelRoot/SettingPanel"
SETTINGS_LIST = SETTINGS + "/window/list"
SETTING = SETTINGS_LIST + "/Viewport/Content/"


def with_ancestors(node, ancestors=(), out=None):
    out = [] if out is None else out
    if node["activeInHierarchy"]:
        out.append((node, ancestors))
        for child in node["children"]:
            with_ancestors(child, ancestors + (node,), out)
    return out


def faces_of(ancestors):
    """The path of the nearest switch or field a label belongs to, whose faces take turns (a
    switch's on and off, a field's text and placeholder); None when none. A button's labels all
    show at once."""
    for node in reversed(ancestors):
        if any(component(node, kind) for kind in ("Toggle", "InputField")):
            return node["path"]
    return None


def box(node):
    (cx, cy), (w, h) = node["canvas"], node["size"]
    return cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2


def text_box(node, label):
    """Where the label's text is drawn: its extent placed in its rectangle by the alignments."""
    left, bottom, right, top = box(node)
    w, h = label["preferredSize"]
    align, valign = label.get("align", "center"), label.get("valign", "middle")
    x0 = left if align == "left" else right - w if align == "right" else (left + right - w) / 2
    y0 = top - h if valign == "top" else bottom if valign == "bottom" else (bottom + top - h) / 2
    return x0, y0, x0 + w, y0 + h


def inside(inner, outer, slack=1):
    return (inner[0] >= outer[0] - slack and inner[1] >= outer[1] - slack and
            inner[2] <= outer[2] + slack and inner[3] <= outer[3] + slack)


def overlap(a, b, slack=1):
    return a[0] < b[2] - slack and b[0] < a[2] - slack and a[1] < b[3] - slack and b[1] < a[3] - slack


class TextSizeTest(GameCase):
    """The player's text size: every label grows with it and stays whole in its box, a control's
    text in its control, and no two texts cross, on every screen of the layout table at the largest
    size, and on the narrow phone at the others too."""

    SIZES = [(screen, 150) for screen in SCREENS] + [(SCREENS[2], 125), (SCREENS[2], 100)]

    def check_labels(self, tree, name, scale):
        labels = []
        for node, ancestors in with_ancestors(tree):
            parent = ancestors[-1] if ancestors else None
            label = component(node, "Label")
            if not label or not label.get("text") or not node["size"]:
                continue
            where = "%s: %s (%r)" % (name, node["path"], label["text"][:16])
            text = text_box(node, label)
            self.assertTrue(inside(text, box(node)), where + " is cut: its text %s outside its box %s"
                            % (label["preferredSize"], node["size"]))
            if parent and parent["size"] and (component(parent, "Button") or component(parent, "Toggle")):
                self.assertTrue(inside(box(node), box(parent)), where + " spills over its control")
                image = component(parent, "Image")
                if image and image.get("sprite") == "btn_round" and len(label["text"]) > 1:
                    # A round button's word keeps inside the rim of its face (the face's radius is
                    # 49 of the art's 55; within 47), not only within its square. (A lone sign such
                    # as + is placed by eye.)
                    (cx, cy), radius = parent["canvas"], min(parent["size"]) / 2 * 47 / 55
                    # Its glyphs are about the drawn size tall, less than the line's height.
                    corner = (max(abs(text[0] - cx), abs(text[2] - cx)),
                              abs((text[1] + text[3]) / 2 - cy) + label["drawnFontSize"] / 2)
                    self.assertLessEqual(math.hypot(*corner), radius + 1, where + " spills over its round button")
            self.assertGreaterEqual(label["drawnFontSize"], label["fontSize"] * min(scale, 1.2) - 0.01,
                                    where + " does not grow with the text size")
            # In a scrolling list only what the viewport shows is seen.
            for view in (n for n in ancestors if component(n, "ScrollView")):
                v = box(view)
                text = (max(text[0], v[0]), max(text[1], v[1]), min(text[2], v[2]), min(text[3], v[3]))
            if text[0] < text[2] and text[1] < text[3]:
                labels.append((node, faces_of(ancestors), text))
        for i, (a, ca, ta) in enumerate(labels):
            for b, cb, tb in labels[i + 1:]:
                if ca and ca == cb:
                    continue
                self.assertFalse(overlap(ta, tb), "%s: %s and %s cross" % (name, a["path"], b["path"]))

    # The settings window's art (panel_small, stretched over the window): its paper begins 78/420 of
    # the way down, below the red frame; text over the frame reads as cut.
    PAPER_TOP = 78 / 420

    def check_list_starts_on_the_paper(self, g, screen):
        """Opened again at this size, the settings list starts on the window's paper, and its first
        row's text lies whole in it."""
        g.ok("click", path=SETTINGS + "/window/okBtn")
        g.ok("step", frames=10)
        g.ok("click", path=MAIN + "/hud/openSet")
        g.ok("step", frames=10)
        tree = g.ok("tree", path=SETTINGS + "/window")["tree"]
        window = box(tree)
        paper_top = window[3] - (window[3] - window[1]) * self.PAPER_TOP
        view = box(find(tree, "Viewport"))
        self.assertLessEqual(view[3], paper_top + 0.5, screen + ": the settings list begins over the window's frame")
        music = find(tree, "musicLabel")
        text = text_box(music, component(music, "Label"))
        self.assertTrue(inside(text, view), screen + ": the first row (音乐) is cut at the list's top")

    # The menus over the main panel and the battle's panels, each as (what it is, the steps that
    # open it, the subtree of its labels, the steps that close it); a step is a click on a path, a
    # key or a number of frames to wait. Each is checked on its own, over what it covers.
    CONFIRM = "panelRoot/ConfirmPanel/window/"
    PROMPT = "panelRoot/PromptPanel/"
    MENUS = [
        ("video offer", [MAIN + "/hud/plusCoinBtn"], MAIN + "/tip", [MAIN + "/tip/window/cancelBtn"]),
        # The house's own video, once loaded; in automation it ends at once, its reward paid.
        ("house video", [120, MAIN + "/hud/plusCoinBtn", MAIN + "/tip/window/advBtn"], "HouseAdHost",
         ["HouseAdHost/HouseAd(Clone)/panel/closeBtn"]),
        ("quit question", [("key", "Escape")], "panelRoot/ConfirmPanel", [CONFIRM + "cancelBtn"]),
        ("enemy notes", [MAIN + "/promptBtn"], "panelRoot/PromptPanel", []),
        ("enemy details", [PROMPT + "carRoot/CardItem(Clone)"], PROMPT + "secondWind",
         [PROMPT + "secondWind/window/subCloseBtn", PROMPT + "closeBtn"]),
        ("shop", [MAIN + "/openShop"], "panelRoot/ShopPanel", ["panelRoot/ShopPanel/back"]),
        ("level map", [MAIN + "/levelBar/levelText"], "panelRoot/LevelMapPanel", ["panelRoot/LevelMapPanel/closeBtn"]),
        ("gift-code toast", [MAIN + "/cdkeyOk"], "GameLogic/messgeRoot", []),
    ]
    BATTLE_PANELS = [
        ("pause", [BATTLE + "/hud/pauseBtn"], "panelRoot/PausePanel", []),
        ("leave question", ["panelRoot/PausePanel/window/exitBtn"], "panelRoot/ConfirmPanel",
         [CONFIRM + "cancelBtn", "panelRoot/PausePanel/window/resumeBtn"]),
        ("rally", [BATTLE + "/guBtn"], "panelRoot/HeartenPanel", ["panelRoot/HeartenPanel/closeBtn"]),
    ]

    def steps(self, g, steps):
        for step in steps:
            if isinstance(step, int):  # frames to wait
                g.ok("step", frames=step)
            elif isinstance(step, tuple):
                g.ok(*step[:1], key=step[1])
            else:
                self.assertTrue(g.ok("click", path=step)["reached"], step)
            g.ok("step", frames=30)

    def check_shown(self, g, path, name, scale, shot=None):
        """The labels under `path` now, with a screenshot of them on the narrow phone."""
        if shot and name.startswith("narrow phone") and os.environ.get("SC_SCREEN_SHOTS"):
            g.ok("screenshot", file=os.path.join(os.environ["SC_SCREEN_SHOTS"], "text-%d-%s.png" % (scale * 100, shot)))
        self.check_labels(g.ok("tree", path=path)["tree"], name, scale)

    def check_table(self, g, table, screen, scale):
        for what, opening, path, closing in table:
            self.steps(g, opening)
            self.check_shown(g, path, "%s %s" % (screen, what), scale, what.replace(" ", "-"))
            self.steps(g, closing)

    def check_cards(self, g, name, scale, shot):
        until_cards(g)
        g.ok("advance", seconds=1.6)
        self.check_shown(g, "panelRoot/SkillSelectPanel", name, scale, shot)
        take_card(g)

    def test_labels_at_every_text_size_grow_and_stay_whole(self):
        for (screen, width, height, insets), percent in self.SIZES:
            with self.subTest(screen=screen, size=percent):
                scale, name = percent / 100, "%s %d %%" % (screen, percent)
                g = self.game("--size", "%dx%d" % (width, height), "--safe-area", ",".join(str(i) for i in insets))
                g.wait_for_main_panel()
                self.assertTrue(g.ok("click", path=MAIN + "/hud/openSet")["reached"])
                g.ok("step", frames=10)
                g.ok("toggle", path=SETTING + "textSize/size%d" % percent, on=True)
                g.ok("step", frames=2)
                self.check_list_starts_on_the_paper(g, name)
                self.check_shown(g, SETTINGS, name + " settings", scale, "settings")
                # The whole list, scrolled through.
                for _ in range(4):
                    g.ok("scroll", path=SETTINGS_LIST, dy=300)
                    self.check_labels(g.ok("tree", path=SETTINGS)["tree"], name + " settings", scale)
                g.ok("click", path=SETTINGS + "/window/okBtn")
                g.ok("step", frames=10)
                self.check_shown(g, MAIN, name + " main", scale)
                self.check_table(g, self.MENUS, name, scale)
                self.check_battle(g, name, scale)
                g.quit()

    def check_battle(self, g, name, scale):
        """Level 1's first hint, its unlocking cards (a name and its effect over one line), the
        battle's bars and panels and the settlement; then upgrading cards (one line over several)
        in a longer battle with every skill held, and the main panel once the endless defence is
        open."""
        g.debug("hints reset")
        g.start_battle()
        g.wait_until(lambda: g.state("hint") is not None, frames=1200, what="the first hint")
        g.ok("step", frames=30)
        self.check_shown(g, "panelRoot/HintPanel", name + " hint", scale, "hint")
        g.ok("step", frames=HINT_GUARD_FRAMES)
        g.ok("tap", x=0, y=700)
        g.debug("hints seen")
        self.check_cards(g, name + " unlocking cards", scale, "unlocking-cards")
        g.ok("advance", seconds=1)  # the weather's text has gone
        self.check_shown(g, BATTLE, name + " battle", scale, "battle")
        self.check_table(g, self.BATTLE_PANELS, name, scale)

        def won():
            settle_cards(g)
            g.debug("kill all")
            return g.state("panels").get("SettlementPanel")
        g.wait_until(won, frames=3000, what="the settlement")
        g.ok("step", frames=30)
        self.check_shown(g, "panelRoot/SettlementPanel", name + " settlement", scale, "settlement")
        g.ok("click", path="panelRoot/SettlementPanel/back")
        g.ok("step", frames=30)
        if g.state("panels").get("TipPanel"):  # the first perfect clear's word
            self.check_shown(g, "panelRoot/TipPanel", name + " tip", scale, "tip")
            g.ok("click", path="panelRoot/TipPanel/window/okBtn")
            g.ok("step", frames=30)

        g.debug("level 20")
        g.start_battle()
        for skill in ("Lei", "Feng", "Tu", "Bing", "Huo"):
            g.debug("grant " + skill)
        self.check_cards(g, name + " upgrading cards", scale, "upgrading-cards")
        g.debug("level 31")  # the campaign won: the main panel offers the endless defence beside the daily
        self.steps(g, [BATTLE + "/hud/pauseBtn", "panelRoot/PausePanel/window/exitBtn", self.CONFIRM + "okBtn"])
        self.assertTrue(g.ok("tree", path=MAIN + "/modes/endlessBtn")["tree"]["activeInHierarchy"], name)
        self.check_shown(g, MAIN, name + " main with both modes", scale, "main-modes")


class LeftHandTest(GameCase):
    MIRRORED = ["jiasuBtn", "autoBtn", "guBtn", "skillBtn"]

    def places(self, g):
        battle = g.ok("tree", path=BATTLE)["tree"]
        return {name: find(battle, name)["canvas"] for name in self.MIRRORED + ["iconRoot"]}

    def test_the_left_hand_layout_mirrors_the_thumb_buttons_and_they_take_taps_there(self):
        for screen, width, height, insets in (SCREENS[0], SCREENS[2]):
            with self.subTest(screen=screen):
                size = ("--size", "%dx%d" % (width, height), "--safe-area", ",".join(str(i) for i in insets))
                right = self.game(*size)
                right.start_battle()
                right_places = self.places(right)
                right.quit()

                g = self.game(*size)
                g.wait_for_main_panel()
                g.ok("click", path=MAIN + "/hud/openSet")
                g.ok("step", frames=10)
                g.ok("toggle", path=SETTING + "leftHand", on=True)
                g.ok("click", path=SETTINGS + "/window/okBtn")
                g.start_battle()
                g.ok("advance", seconds=5)
                if screen == "narrow phone" and os.environ.get("SC_SCREEN_SHOTS"):
                    g.ok("screenshot", file=os.path.join(os.environ["SC_SCREEN_SHOTS"], "left-hand-battle.png"))
                left_places = self.places(g)
                visible = g.state("screen")["visible"]
                for name in self.MIRRORED:
                    (rx, ry), (lx, ly) = right_places[name], left_places[name]
                    self.assertGreater(rx, 0, name)
                    self.assertAlmostEqual(lx, -rx, delta=0.5, msg="%s: %s mirrored" % (screen, name))
                    self.assertAlmostEqual(ly, ry, delta=0.5, msg=name)
                    self.assertGreater(lx, visible[0], name + " on screen")
                    target = g.ok("raycast", x=lx, y=ly)["target"] or ""
                    self.assertTrue(target.startswith("Canvas/" + BATTLE + "/" + name), (name, target))
                # The skill icons make way for 必杀 on their side.
                self.assertGreater(left_places["iconRoot"][1], right_places["iconRoot"][1] + 100)
                # Taps on the left work the buttons: X1 speeds the battle up, 鼓舞 opens the rally.
                self.assertTrue(g.ok("tap", x=left_places["jiasuBtn"][0], y=left_places["jiasuBtn"][1])["target"]
                                .startswith("Canvas/" + BATTLE + "/jiasuBtn"))
                self.assertEqual(g.state("time")["timeScale"], 1.5)
                g.ok("tap", x=left_places["guBtn"][0], y=left_places["guBtn"][1])
                g.ok("step", frames=2)
                self.assertTrue(g.state("panels").get("HeartenPanel"), screen + ": the rally panel opened")
                g.quit()


class RoundButtonTest(GameCase):
    def test_taps_outside_the_circles_reach_the_field_and_inside_toggle_the_button(self):
        for name, width, height, insets in (SCREENS[0], SCREENS[1]):
            with self.subTest(screen=name):
                g = self.game("--size", "%dx%d" % (width, height), "--safe-area", ",".join(str(i) for i in insets))
                g.wait_for_main_panel()
                g.debug("level 20")  # a level long enough for every tap below
                g.start_battle()
                g.ok("advance", seconds=5)
                g.debug("kill all")
                g.ok("step", frames=2)
                settle_cards(g)
                # Manual fire: a tap fires a bullet at the tapped point.
                self.assertTrue(g.ok("click", path=BATTLE + "/autoBtn")["reached"])
                g.ok("events")
                battle = g.ok("tree", path=BATTLE)["tree"]
                # A tap in the corner of each button's rectangle, outside its circle, on an enemy
                # standing there (placed by hand: the buttons sit on the wall, where troops never
                # walk), and taps on troops at the field's right edge, where the buttons stood
                # before, each reach the battlefield's tap input at their point and toggle nothing.
                taps = []
                for button in ROUND_BUTTONS:
                    node = find(battle, button)
                    (cx, cy), (w, h) = node["canvas"], node["size"]
                    taps += [((cx + dx * 0.45 * w, cy + dy * 0.45 * h), False)
                             for dx, dy in ((-1, 1), (-1, -1), (1, 1), (1, -1))]
                taps += [((374, y), True) for y in (700, 880, 1060)] + [((-375, 700), True)]
                for point, on_the_field in taps:
                    # A foot soldier whose body lies under the point.
                    g.debug("spawn Infantry 1 %g %g" % (point[0], point[1] - 50))
                    g.ok("step", frames=2)
                    tap = g.ok("tap", x=point[0], y=point[1])
                    self.assertEqual(tap["target"], "Canvas/" + BATTLE + "/tapArea", "%s: the tap at %s" % (name, point))
                    g.ok("step", frames=100)
                    events = g.ok("events")["events"]
                    clicks = [e for e in events if e["key"] == "ClickScreen"]
                    self.assertEqual(len(clicks), 1, name)
                    self.assertAlmostEqual(clicks[0]["args"][0][0] * 100, point[0], delta=0.1)
                    self.assertAlmostEqual(clicks[0]["args"][0][1] * 100, point[1], delta=0.1)
                    self.assertFalse([e for e in events if e["key"] == "autoAttack"], name)
                    if on_the_field:
                        self.assertTrue([e for e in events if e["key"] == "PuGong" and e["args"][0]],
                                        "%s: the bullet fired at %s hits the enemy there" % (name, point))
                    g.debug("kill all")
                    g.ok("step", frames=2)
                    settle_cards(g)
                self.assertEqual(g.state("time")["timeScale"], 1, name + ": the speed-up was never toggled")
                self.assertFalse(g.state("panels").get("HeartenPanel"), name + ": the rally panel never opened")

                # Taps inside each circle (near its edge) toggle the button.
                def inside(button):
                    node = find(g.ok("tree", path=BATTLE)["tree"], button)
                    (cx, cy), (w, _) = node["canvas"], node["size"]
                    return g.ok("tap", x=cx - 0.45 * w, y=cy)["target"]
                self.assertTrue(inside("jiasuBtn").startswith("Canvas/" + BATTLE + "/jiasuBtn"))
                self.assertEqual(g.state("time")["timeScale"], 1.5)
                inside("autoBtn")
                self.assertIn(True, [e["args"][0] for e in g.ok("events")["events"] if e["key"] == "autoAttack"])
                inside("guBtn")
                g.ok("step", frames=2)
                self.assertTrue(g.state("panels").get("HeartenPanel"), name + ": the rally panel opened")
                g.quit()


if __name__ == "__main__":
    base.main()
