#!/usr/bin/env python3
"""Packs asset folders into one zip for the page: every file under each folder, by its path inside that
folder (a later folder adds to the earlier ones), deflated, in sorted order with fixed times so the same
assets give the same archive."""
import os
import sys
import zipfile


def main():
    if len(sys.argv) < 3:
        print("usage: pack_assets.py OUT.zip FOLDER...", file=sys.stderr)
        return 2
    out = sys.argv[1]
    entries = {}
    for folder in sys.argv[2:]:
        for root, _, files in os.walk(folder):
            for name in files:
                path = os.path.join(root, name)
                entries[os.path.relpath(path, folder).replace(os.sep, "/")] = path
    part = out + ".part"
    with zipfile.ZipFile(part, "w", zipfile.ZIP_DEFLATED, compresslevel=9) as archive:
        for name in sorted(entries):
            info = zipfile.ZipInfo(name, date_time=(2020, 1, 1, 0, 0, 0))
            info.compress_type = zipfile.ZIP_DEFLATED
            info.external_attr = 0o644 << 16
            with open(entries[name], "rb") as source:
                archive.writestr(info, source.read(), compresslevel=9)
    os.replace(part, out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
