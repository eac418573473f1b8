#!/usr/bin/env python3
"""Checks that every #include of the project's own headers runs in an allowed direction.

The engine knows nothing of the game; inside the engine each facility includes only those below
it, and inside the game each subsystem only those it builds on. The table below is the map of
docs/architecture.md. An include that breaks it fails with the file, line and both layers.

    include_directions.py [--root DIR]
"""
import argparse
import pathlib
import re
import sys

ENGINE_LOW = ["engine/base"]

# layer -> the layers its files may include (a layer may always include itself).
ALLOWED = {
    "engine/base": [],
    "engine/store": ENGINE_LOW,
    "engine/time": ENGINE_LOW,
    "engine/assets": ENGINE_LOW + ["engine/time"],
    "engine/scene": ENGINE_LOW + ["engine/time", "engine/assets"],
    "engine/input": ENGINE_LOW + ["engine/time", "engine/assets", "engine/scene"],
    "engine/ui": ENGINE_LOW + ["engine/time", "engine/assets", "engine/scene", "engine/input"],
    "engine/anim": ENGINE_LOW + ["engine/time", "engine/assets", "engine/scene", "engine/ui"],
    "engine/audio": ENGINE_LOW + ["engine/time", "engine/assets", "engine/scene"],
    "engine/ads": ENGINE_LOW
    + ["engine/time", "engine/assets", "engine/scene", "engine/input", "engine/ui"],
    # The hosts run the frame and bring every facility together.
    "engine/host": ["engine/*"],
    "game/framework": ["engine/*"],
    "game/data": ["engine/*", "game/framework"],
    "game/enemies": ["engine/*", "game/framework", "game/data"],
    "game/battle": ["engine/*", "game/framework", "game/data", "game/enemies", "game/skills"],
    "game/skills": ["engine/*", "game/framework", "game/data", "game/enemies", "game/battle"],
    "game/ui": ["engine/*", "game/framework", "game/data", "game/enemies", "game/battle", "game/skills"],
    # The game's own top files register and describe the whole game.
    "game": ["engine/*", "game/*"],
    "app": ["engine/*", "game/*", "app/*"],
}

# Single includes that cross the table, each with the reason it stays.
EXCEPTIONS = {
    ("engine/scene/Template.cpp", "engine/ui/RectTransform.h"):
        "a template node's \"rect\" field is its RectTransform",
    ("engine/input/PointerInput.cpp", "engine/ui/InputField.h"):
        "typed text goes to the focused input field",
    ("engine/input/PointerInput.cpp", "engine/ui/RectTransform.h"):
        "taps are tested against the widgets' rectangles",
    ("game/framework/AudioMgr.cpp", "game/data/Define.h"):
        "the battle music is named by its key in Define",
    ("game/data/Define.cpp", "game/enemies/TroopCatalogue.h"):
        "the troop names and texts come from each troop's own description",
    ("game/data/GameTypes.cpp", "game/enemies/TroopCatalogue.h"):
        "whether a troop type has a behaviour is its description's answer",
    ("game/battle/Agent.cpp", "game/ui/BattlePanel.h"):
        "the battle's controller opens the battle panel",
    ("game/battle/Agent.cpp", "game/ui/BattleScreenKeys.h"):
        "the battle's controller opens the battle screen's panels by key",
    ("game/battle/Agent.cpp", "game/ui/SettlementPanel.h"):
        "the battle's controller opens the settlement panel",
}

CHECKED_TOPS = ("engine", "game", "app")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def layer_of(path):
    """The layer of a repository path: engine/<facility>, game/<subsystem>, game or app."""
    parts = pathlib.PurePosixPath(path).parts
    if not parts or parts[0] not in CHECKED_TOPS:
        return None
    if parts[0] == "app":
        return "app"
    if len(parts) >= 3:
        return parts[0] + "/" + parts[1]
    return parts[0]


def allowed(src_layer, dst_layer):
    if src_layer == dst_layer:
        return True
    for pattern in ALLOWED.get(src_layer, []):
        if pattern.endswith("/*"):
            if dst_layer.startswith(pattern[:-1]) or dst_layer == pattern[:-2]:
                return True
        elif pattern == dst_layer:
            return True
    return False


def check(root):
    problems = []
    unknown = set()
    used_exceptions = set()
    files = sorted(p for top in CHECKED_TOPS for p in (root / top).rglob("*") if p.suffix in (".h", ".cpp"))
    for path in files:
        rel = path.relative_to(root).as_posix()
        src = layer_of(rel)
        if src not in ALLOWED:
            unknown.add(src)
            continue
        for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            target = m.group(1)
            dst = layer_of(target)
            if dst is None:
                continue  # a system header, or a test's own helper
            if (rel, target) in EXCEPTIONS:
                used_exceptions.add((rel, target))
                continue
            if not allowed(src, dst):
                problems.append(f"{rel}:{number}: {src} may not include {dst} (\"{target}\")")
    for src in sorted(unknown):
        problems.append(f"{src}: a layer the table does not know; give it its allowed layers")
    for rel, target in sorted(set(EXCEPTIONS) - used_exceptions):
        problems.append(f"{rel}: the exception for \"{target}\" is no longer needed; remove it")
    return problems, len(files)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=pathlib.Path(__file__).resolve().parents[2], type=pathlib.Path)
    args = parser.parse_args()
    problems, count = check(args.root)
    for p in problems:
        print(p)
    if problems:
        print(f"include directions: {len(problems)} problem(s)", file=sys.stderr)
        return 1
    print(f"include directions: {count} files keep to the table")
    return 0


if __name__ == "__main__":
    sys.exit(main())
