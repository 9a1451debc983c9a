#!/usr/bin/env python3
"""tools/check_includes.py on small trees: what it lets through and what it refuses."""

import importlib.util
import subprocess
import sys
import tempfile
import textwrap
import unittest
from pathlib import Path

SCRIPT = Path(__file__).resolve().parents[2] / "tools" / "check_includes.py"
_spec = importlib.util.spec_from_file_location("check_includes", SCRIPT)
check_includes = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(check_includes)

TABLE = """\
chainshot_engine_module(core                          LIBS glm::glm)
chainshot_engine_module(json)
chainshot_engine_module(scene    DEPS core)
chainshot_engine_module(reflect  DEPS core scene)
chainshot_engine_module(physics  DEPS core scene      LIBS PkgConfig::BULLET)
chainshot_engine_module(render   DEPS core
                                      scene)
chainshot_engine_module(audio    DEPS core)
"""

# A tree that follows TABLE: the backend packet includes only the core and its own folder, the union
# includes everything, each layer includes those below it; every plain header the check knows is there.
FILES = {path: "" for path in check_includes.PLAIN_HEADERS}
FILES |= {
    "engine/core/Math.h": "",
    "engine/scene/Component.h": '#include "engine/core/Math.h"\n',
    "engine/reflect/Registry.h": '#include "engine/scene/Component.h"\n',
    "engine/physics/Body.h": '#include "engine/scene/Component.h"\n',
    "engine/physics/PhysicsWorld.h": '#include "engine/core/Math.h"\n',
    "engine/audio/AudioBackend.h": "",
    "engine/render/MeshShape.h": "",
    "engine/render/RenderFrame.h": '#include "engine/core/Math.h"\n#include "engine/render/MeshShape.h"\n',
    "engine/render/RenderBackend.h": '#include "engine/render/RenderFrame.h"\n',
    "engine/render/Camera.h": '#include "engine/scene/Component.h"\n',
    "engine/EngineTypes.cpp": '#include "engine/render/Camera.h"\n#include "engine/physics/Body.h"\n',
    "engine/json/JsonRecord.h": "#include <nlohmann/json.hpp>\n",
    "engine/scene/SceneFile.cpp": "#include <nlohmann/json.hpp>\n",
    "kit/manager/Manager.h": '#include "engine/scene/Component.h"\n#include <nlohmann/json_fwd.hpp>\n',
    "game/ball/Ball.h": '#include "kit/manager/Manager.h"\n',
    "app/Session.cpp": '#include "game/ball/Ball.h"\n#include "engine/render/Camera.h"\n',
}


class CheckIncludes(unittest.TestCase):
    def run_on(self, changes=None, table=TABLE):
        """Writes FILES with changes (path: text, None removes) and TABLE; gives (exit code, stderr)."""
        files = dict(FILES)
        for path, text in (changes or {}).items():
            if text is None:
                files.pop(path, None)
            else:
                files[path] = text
        with tempfile.TemporaryDirectory() as folder:
            root = Path(folder)
            (root / "cmake").mkdir()
            (root / "cmake" / "EngineModules.cmake").write_text(table)
            for path, text in files.items():
                (root / path).parent.mkdir(parents=True, exist_ok=True)
                (root / path).write_text(text)
            done = subprocess.run([sys.executable, "-B", str(SCRIPT), str(root)], capture_output=True, text=True)
            return done.returncode, done.stderr

    def test_a_tree_that_follows_its_table_passes(self):
        code, errors = self.run_on()
        self.assertEqual(code, 0, errors)

    def test_refused_includes_name_the_file_and_the_missing_module(self):
        cases = {
            "upward": ("engine/core/Log.cpp", '#include "engine/scene/Component.h"\n', "module core does not declare scene"),
            "sideways": ("engine/physics/Ray.h", '  #  include "engine/render/Camera.h"\n',
                         "module physics does not declare render"),
            "a module including one that includes it": ("engine/scene/Node.h", '#include "engine/reflect/Registry.h"\n',
                                                        "module scene does not declare reflect"),
            "a folder of no module": ("engine/scene/Tween.h", '#include "engine/tween/Tween.h"\n',
                                      'of no module in the table'),
        }
        for name, (path, text, message) in cases.items():
            with self.subTest(name):
                code, errors = self.run_on({path: text})
                self.assertEqual(code, 1)
                self.assertIn(path, errors)
                self.assertIn(message, errors)

    def test_refused_includes_up_a_layer_and_of_the_whole_json_library(self):
        cases = {
            "the engine into the kit": ("engine/scene/Scene.cpp", '#include "kit/manager/Manager.h"\n',
                                        '"kit/manager/Manager.h" of kit, a layer above engine'),
            "the kit into the game": ("kit/manager/Levels.cpp", '#include "game/ball/Ball.h"\n',
                                      "of game, a layer above kit"),
            "the game into the app": ("game/ball/Aim.h", '#include "app/Session.h"\n', "of app, a layer above game"),
            "the JSON library in a kit header": ("kit/manager/Store.h", "#include <nlohmann/json.hpp>\n",
                                                 "a header outside engine/json includes <nlohmann/json.hpp>"),
        }
        for name, (path, text, message) in cases.items():
            with self.subTest(name):
                code, errors = self.run_on({path: text})
                self.assertEqual(code, 1)
                self.assertIn(path, errors)
                self.assertIn(message, errors)

    def test_a_plain_header_may_not_reach_a_component_through_its_own_folder(self):
        code, errors = self.run_on({"engine/render/MeshShape.h": '#include "engine/render/Camera.h"\n'})
        self.assertEqual(code, 1)
        self.assertIn('engine/render/RenderFrame.h: a plain header, reaches "engine/scene/Component.h"', errors)
        self.assertIn("engine/render/RenderBackend.h", errors, "reached through RenderFrame.h too")

    def test_the_table_itself(self):
        cases = {
            "a ring of declared modules": (TABLE.replace("scene    DEPS core", "scene    DEPS core render"), {},
                                           "ring: scene -> render -> scene"),
            "a folder left out": (TABLE, {"engine/web/Request.h": ""}, "engine/web/ is not in the module table"),
            "an unknown dependency": (TABLE.replace("DEPS core scene", "DEPS core scene time"), {},
                                      "module physics names time"),
        }
        for name, (table, changes, message) in cases.items():
            with self.subTest(name):
                code, errors = self.run_on(changes, table)
                self.assertEqual(code, 1)
                self.assertIn(message, errors)


if __name__ == "__main__":
    unittest.main()
