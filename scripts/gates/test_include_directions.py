#!/usr/bin/env python3
"""The include-direction check fails on an include that runs the wrong way and on a stale
exception, and passes the ones the table allows (a small tree of its own per case)."""
import pathlib
import sys
import tempfile
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import include_directions  # noqa: E402


def problems_for(files):
    with tempfile.TemporaryDirectory() as tmp:
        root = pathlib.Path(tmp)
        for path, text in files.items():
            (root / path).parent.mkdir(parents=True, exist_ok=True)
            (root / path).write_text(text, encoding="utf-8")
        # Every listed exception is in use, so only the case's own files can make a problem.
        for (src, target) in include_directions.EXCEPTIONS:
            f = root / src
            f.parent.mkdir(parents=True, exist_ok=True)
            with f.open("a", encoding="utf-8") as out:
                out.write(f'#include "{target}"\n')
        problems, _ = include_directions.check(root)
        return problems


class IncludeDirectionsTest(unittest.TestCase):
    def test_includes_by_direction(self):
        cases = [
            # (file, included header, allowed)
            ("engine/time/TaskScheduler.cpp", "engine/scene/Component.h", False),
            ("engine/time/TaskScheduler.cpp", "engine/base/Object.h", True),
            ("engine/scene/Template.cpp", "engine/ui/Label.h", False),
            ("engine/ui/Button.h", "engine/input/PointerHandler.h", True),
            ("engine/host/EngineComponents.cpp", "engine/anim/AnimComponents.h", True),
            ("engine/ui/Label.cpp", "game/data/Define.h", False),
            ("game/framework/MsgMgr.cpp", "game/battle/GameLogic.h", False),
            ("game/data/Define.h", "game/battle/WeatherMgr.h", False),
            ("game/skills/Lei.cpp", "game/enemies/BaseEnemy.h", True),
            # Enemies see their battle only through the context they declare; the battle sees them.
            ("game/enemies/BaseEnemy.cpp", "game/battle/EnemyMgr.h", False),
            ("game/enemies/Drumming.cpp", "game/enemies/BattleContext.h", True),
            ("game/battle/Agent.h", "game/enemies/BattleContext.h", True),
            ("game/battle/EnemyMgr.cpp", "game/ui/BattlePanel.h", False),
            ("game/ui/MainPanel.cpp", "app/GameSession.h", False),
            ("app/console/DebugCommands.cpp", "game/battle/GameLogic.h", True),
            ("app/GameSession.cpp", "app/replay/Replay.h", True),
            ("tests/unit/game/X.cpp", "app/GameSession.h", True),  # only the product is checked
        ]
        for src, target, ok in cases:
            with self.subTest(src=src, target=target):
                problems = problems_for({src: f'#include <vector>\n#include "{target}"\n'})
                if ok:
                    self.assertEqual(problems, [])
                else:
                    self.assertEqual(len(problems), 1, problems)
                    self.assertIn(f"{src}:2:", problems[0])

    def test_an_exception_no_longer_used_is_reported(self):
        with tempfile.TemporaryDirectory() as tmp:
            root = pathlib.Path(tmp)
            (root / "engine/base").mkdir(parents=True)
            (root / "engine/base/Log.h").write_text("#pragma once\n", encoding="utf-8")
            problems, _ = include_directions.check(root)
        self.assertEqual(len(problems), len(include_directions.EXCEPTIONS))
        self.assertTrue(all("no longer needed" in p for p in problems))

    def test_a_folder_the_table_does_not_know_is_reported(self):
        problems = problems_for({"engine/net/Socket.cpp": '#include "engine/base/Log.h"\n'})
        self.assertEqual(len(problems), 1)
        self.assertIn("engine/net", problems[0])


if __name__ == "__main__":
    unittest.main()
