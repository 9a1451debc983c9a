#!/usr/bin/env python3
"""Checks of the Android project that need no Android SDK: every XML file of android/ is well-formed, every
resource the manifest and the adaptive icons name is there in each density, and the game's version is
where android/app/build.gradle reads it. Usage: check_android_project.py REPOSITORY_ROOT"""
import glob
import os
import re
import sys
import xml.etree.ElementTree as ElementTree

ANDROID_NS = "{http://schemas.android.com/apk/res/android}"
DENSITIES = ("mdpi", "hdpi", "xhdpi", "xxhdpi", "xxxhdpi")
# The two places app/build.gradle looks for the game's version, in its order.
VERSION_SOURCES = (
    ("CMakeLists.txt", r"project\s*\(\s*Chainshot\b[^)]*?\bVERSION\s+(\d+)\.(\d+)\.(\d+)\b"),
    ("cmake/Install.cmake", r"set\s*\(\s*CPACK_PACKAGE_VERSION\s+(\d+)\.(\d+)\.(\d+)\s*\)"),
)


def resource_files(res, reference):
    """The files that can serve a reference like @mipmap/ic_launcher."""
    kind, name = reference[1:].split("/", 1)
    return glob.glob(os.path.join(res, kind + "*", name + ".*"))


def check(root):
    problems = []
    android = os.path.join(root, "android")
    res = os.path.join(android, "app", "src", "main", "res")
    parsed = {}
    for path in sorted(glob.glob(os.path.join(android, "**", "*.xml"), recursive=True)):
        if os.sep + "build" + os.sep in path:
            continue
        try:
            parsed[path] = ElementTree.parse(path)
        except ElementTree.ParseError as error:
            problems.append("%s is not well-formed XML: %s" % (os.path.relpath(path, root), error))

    manifest = parsed.get(os.path.join(android, "app", "src", "main", "AndroidManifest.xml"))
    if manifest is None:
        problems.append("no readable android/app/src/main/AndroidManifest.xml")
        return problems
    application = manifest.getroot().find("application")
    references = [application.get(ANDROID_NS + attribute) for attribute in ("icon", "roundIcon")]
    for path, tree in parsed.items():
        if tree.getroot().tag == "adaptive-icon":
            references += [layer.get(ANDROID_NS + "drawable") for layer in tree.getroot()]
    for reference in references:
        if not reference or not reference.startswith("@") or "/" not in reference:
            problems.append("the manifest or an adaptive icon names no resource: %r" % reference)
            continue
        files = resource_files(res, reference)
        if not files:
            problems.append("%s names no file under android/app/src/main/res" % reference)
            continue
        # A picture must be there in every density (or be drawn: an XML drawable, or an adaptive icon with
        # pictures for older launchers beside it).
        kind, name = reference[1:].split("/", 1)
        if all(f.endswith(".xml") for f in files) and not any("anydpi" in f for f in files):
            continue
        for density in DENSITIES:
            if not os.path.isfile(os.path.join(res, "%s-%s" % (kind, density), name + ".png")):
                problems.append("%s has no %s picture" % (reference, density))

    for relative, pattern in VERSION_SOURCES:
        with open(os.path.join(root, relative), encoding="utf-8") as f:
            match = re.search(pattern, f.read(), re.S)
        if match:
            minor, patch = int(match.group(2)), int(match.group(3))
            if minor > 99 or patch > 99:
                problems.append("the version in %s does not fit versionCode (MINOR and PATCH below 100)" % relative)
            break
    else:
        problems.append("no game version where android/app/build.gradle reads it: " +
                        " or ".join(relative for relative, _ in VERSION_SOURCES))
    return problems


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    problems = check(sys.argv[1])
    for problem in problems:
        print("FAILED:", problem)
    if problems:
        return 1
    print("the Android project's XML, icons and version are in order")
    return 0


if __name__ == "__main__":
    sys.exit(main())
