#!/usr/bin/env python3
"""Checks the project's includes: the layers, the engine's module table and where the JSON library goes.

Fails when a file includes a layer above its own (app <- game <- kit <- engine); when a file of
engine/<module>/ includes "engine/<other>/..." that its module does not declare in DEPS of the module
table (cmake/EngineModules.cmake); when the declared dependencies form a cycle, or a folder of engine/ or
a declared dependency is missing from the table; when a backend's plain header reaches, through its
includes, anything outside the core and its own folder; or when a header outside engine/json includes
the whole JSON library (<nlohmann/json.hpp>; headers use <nlohmann/json_fwd.hpp>).

Usage: tools/check_includes.py [source root]   (default: the repository this script is in)
"""

import re
import sys
from pathlib import Path

# The backends and the types they read: plain data and handles, no components, no scene tree.
PLAIN_HEADERS = [
    "engine/render/RenderFrame.h",
    "engine/render/RenderBackend.h",
    "engine/render/GlRenderBackend.h",
    "engine/render/GlRenderBackendImpl.h",
    "engine/audio/AudioBackend.h",
    "engine/audio/NullAudioBackend.h",
    "engine/audio/OpenAlAudioBackend.h",
    "engine/physics/PhysicsWorld.h",
    "engine/physics/PhysicsWorldImpl.h",
]

INCLUDE = re.compile(r'^\s*#\s*include\s+"(engine/[^"]+)"', re.MULTILINE)
PROJECT_INCLUDE = re.compile(r'^\s*#\s*include\s+"((?:engine|kit|game|app)/[^"]+)"', re.MULTILINE)
JSON_LIBRARY = re.compile(r"^\s*#\s*include\s+<nlohmann/json\.hpp>", re.MULTILINE)

# The layers from the bottom: each may include its own and those below it.
LAYERS = ["engine", "kit", "game", "app"]


def read_table(root):
    """{module: deps} from the chainshot_engine_module(...) calls."""
    text = (root / "cmake" / "EngineModules.cmake").read_text()
    text = re.sub(r"#.*", "", text)
    table = {}
    for call in re.finditer(r"^\s*chainshot_engine_module\(([^)]*)\)", text, re.MULTILINE):
        words = call.group(1).split()
        name, deps, section = words[0], [], None
        for word in words[1:]:
            if word in ("DEPS", "LIBS"):
                section = word
            elif section == "DEPS":
                deps.append(word)
        table[name] = deps
    return table


def check_table(table, folders):
    errors = []
    for folder in sorted(folders - table.keys()):
        errors.append(f"engine/{folder}/ is not in the module table")
    for name, deps in table.items():
        for dep in deps:
            if dep not in table:
                errors.append(f"module {name} names {dep}, which is not in the module table")
    return errors


def find_cycle(deps):
    """A list of libraries that depend on each other in a ring, or None."""
    state = {}
    path = []

    def visit(node):
        state[node] = "open"
        path.append(node)
        for dep in sorted(deps.get(node, ())):
            if dep == node:
                continue
            if state.get(dep) == "open":
                return path[path.index(dep):] + [dep]
            if dep not in state:
                ring = visit(dep)
                if ring:
                    return ring
        state[node] = "done"
        path.pop()
        return None

    for node in sorted(deps):
        if node not in state:
            ring = visit(node)
            if ring:
                return ring
    return None


def source_files(root, layer):
    return sorted(p for p in (root / layer).rglob("*") if p.suffix in (".h", ".cpp") and p.is_file())


def includes_of(path):
    return INCLUDE.findall(path.read_text(errors="replace"))


def check_includes(root, table):
    errors = []
    for path in source_files(root, "engine"):
        relative = path.relative_to(root)
        if len(relative.parts) < 3:
            continue  # engine/*.cpp: the union, which may use every module
        module = relative.parts[1]
        if module not in table:
            continue  # reported with the table
        allowed = {module, *table[module]}
        for target in includes_of(path):
            parts = Path(target).parts
            if len(parts) < 3:
                errors.append(f"{relative}: includes \"{target}\", which only the engine's union may include")
                continue
            other = parts[1]
            if other not in table:
                errors.append(f"{relative}: includes \"{target}\" of no module in the table")
            elif other not in allowed:
                errors.append(f"{relative}: includes \"{target}\" but module {module} does not declare {other}")
    return errors


def check_layers(root):
    errors = []
    for level, layer in enumerate(LAYERS):
        for path in source_files(root, layer):
            for target in PROJECT_INCLUDE.findall(path.read_text(errors="replace")):
                other = Path(target).parts[0]
                if LAYERS.index(other) > level:
                    errors.append(f"{path.relative_to(root)}: includes \"{target}\" of {other}, a layer above {layer}")
    return errors


def check_json_library(root):
    errors = []
    for layer in ("engine", "kit", "game"):
        for path in source_files(root, layer):
            relative = path.relative_to(root)
            if path.suffix == ".h" and relative.parts[:2] != ("engine", "json") and JSON_LIBRARY.search(
                    path.read_text(errors="replace")):
                errors.append(f"{relative}: a header outside engine/json includes <nlohmann/json.hpp>")
    return errors


def check_plain(root):
    errors = []
    for header in PLAIN_HEADERS:
        folder = Path(header).parts[1]
        seen, queue = set(), [header]
        while queue:
            current = queue.pop()
            if current in seen:
                continue
            seen.add(current)
            path = root / current
            if not path.is_file():
                errors.append(f"{header}: includes {current}, which does not exist")
                continue
            for target in includes_of(path):
                if Path(target).parts[1] not in ("core", folder):
                    chain = f" (through {current})" if current != header else ""
                    errors.append(f"{header}: a plain header, reaches \"{target}\"{chain}")
                else:
                    queue.append(target)
    return errors


def main():
    root = Path(sys.argv[1]).resolve() if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent
    table = read_table(root)
    folders = {p.name for p in (root / "engine").iterdir() if p.is_dir()}
    errors = check_table(table, folders)
    ring = find_cycle({name: set(deps) for name, deps in table.items()})
    if ring:
        errors.append("the modules depend on each other in a ring: " + " -> ".join(ring))
    errors += check_includes(root, table)
    errors += check_plain(root)
    errors += check_layers(root)
    errors += check_json_library(root)
    for error in errors:
        print(error, file=sys.stderr)
    if errors:
        print(f"check-includes: {len(errors)} problem(s); fix the include, or the table in "
              "cmake/EngineModules.cmake", file=sys.stderr)
        return 1
    print(f"check-includes: every include follows the layers and the module table ({len(table)} modules)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
