#!/usr/bin/env python3
"""Checks the engine's includes against its module table (cmake/EngineModules.cmake).

Fails when a file of engine/<module>/ includes "engine/<other>/..." that its module does not declare in
DEPS, when the declared dependencies form a cycle, when a folder of engine/ or a declared dependency is
missing from the table, or when a backend's plain header reaches, through its includes, anything outside
the core and its own folder.

Usage: tools/check_engine_includes.py [source root]   (default: the repository this script is in)
"""

import re
import sys
from pathlib import Path

# The backends and the types they read: plain data and handles, no components, no scene tree.
PLAIN_HEADERS = [
    "engine/render/RenderFrame.h",
    "engine/render/RenderBackend.h",
    "engine/render/GlRenderBackend.h",
    "engine/audio/AudioBackend.h",
    "engine/audio/NullAudioBackend.h",
    "engine/audio/OpenAlAudioBackend.h",
    "engine/physics/PhysicsWorld.h",
    "engine/physics/PhysicsWorldImpl.h",
]

INCLUDE = re.compile(r'^\s*#\s*include\s+"(engine/[^"]+)"', re.MULTILINE)


def read_table(root):
    """{module: (deps, host)} from the chainshot_engine_module(...) calls; host is the IN module or None."""
    text = (root / "cmake" / "EngineModules.cmake").read_text()
    text = re.sub(r"#.*", "", text)
    table = {}
    for call in re.finditer(r"^\s*chainshot_engine_module\(([^)]*)\)", text, re.MULTILINE):
        words = call.group(1).split()
        name, deps, host, section = words[0], [], None, None
        for word in words[1:]:
            if word in ("DEPS", "LIBS", "IN"):
                section = word
            elif section == "DEPS":
                deps.append(word)
            elif section == "IN":
                host = word
        table[name] = (deps, host)
    return table


def check_table(table, folders):
    errors = []
    for folder in sorted(folders - table.keys()):
        errors.append(f"engine/{folder}/ is not in the module table")
    for name, (deps, host) in table.items():
        for dep in deps + ([host] if host else []):
            if dep not in table:
                errors.append(f"module {name} names {dep}, which is not in the module table")
        if host and table.get(host, ([], None))[1]:
            errors.append(f"module {name} is IN {host}, which is itself IN another module")
    return errors


def library_of(table, module):
    host = table[module][1]
    return host or module


def library_deps(table):
    """{library: the libraries it declares}, a module IN another counted as its host."""
    deps = {}
    for name, (names, host) in table.items():
        if host is None:
            deps.setdefault(name, set())
        for dep in names:
            if dep in table:
                deps.setdefault(library_of(table, name), set()).add(library_of(table, dep))
    return deps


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


def engine_files(root):
    return sorted(p for p in (root / "engine").rglob("*") if p.suffix in (".h", ".cpp") and p.is_file())


def includes_of(path):
    return INCLUDE.findall(path.read_text(errors="replace"))


def check_includes(root, table):
    errors = []
    for path in engine_files(root):
        relative = path.relative_to(root)
        if len(relative.parts) < 3:
            continue  # engine/*.cpp: the union, which may use every module
        module = relative.parts[1]
        if module not in table:
            continue  # reported with the table
        library = library_of(table, module)
        allowed = {library} | {library_of(table, dep) for dep in table[module][0] if dep in table}
        for target in includes_of(path):
            parts = Path(target).parts
            if len(parts) < 3:
                errors.append(f"{relative}: includes \"{target}\", which only the engine's union may include")
                continue
            other = parts[1]
            if other not in table:
                errors.append(f"{relative}: includes \"{target}\" of no module in the table")
            elif library_of(table, other) not in allowed:
                errors.append(f"{relative}: includes \"{target}\" but module {module} does not declare {other}")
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
    ring = find_cycle(library_deps(table))
    if ring:
        errors.append("the modules depend on each other in a ring: " + " -> ".join(ring))
    errors += check_includes(root, table)
    errors += check_plain(root)
    for error in errors:
        print(error, file=sys.stderr)
    if errors:
        print(f"check-engine-includes: {len(errors)} problem(s); fix the include or the table in "
              "cmake/EngineModules.cmake", file=sys.stderr)
        return 1
    print(f"check-engine-includes: every include of engine/ follows the module table ({len(table)} modules)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
