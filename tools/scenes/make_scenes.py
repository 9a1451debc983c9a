#!/usr/bin/env python3
"""Writes every generated scene and template: runs each scene module of this folder that is present."""

import importlib
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

# In order: templates before the scenes that read them.
MODULES = ["levels", "game_world", "game_scene", "start_scene", "kit_scenes"]


def main():
    ran = []
    for name in MODULES:
        if not os.path.exists(os.path.join(HERE, name + ".py")):
            print("make_scenes: %s.py is not there yet; skipped" % name)
            continue
        module = importlib.import_module(name)
        if not hasattr(module, "main"):
            continue  # a part of another scene, written by that scene's module
        module.main()
        ran.append(name)
    print("make_scenes: ran " + ", ".join(ran))


if __name__ == "__main__":
    main()
