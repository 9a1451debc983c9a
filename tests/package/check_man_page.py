#!/usr/bin/env python3
"""The manual page (packaging/chainshot.6) lists every option and subcommand of the launcher's command line
(app/main.cpp) but the hidden ones, and names none that it lacks.
Usage: check_man_page.py SOURCE_DIR"""
import re
import sys


def launcher_options(main_cpp):
    """The long option names (and subcommands) app/main.cpp declares, hidden ones left out."""
    names = set()
    for statement in main_cpp.split(";"):
        call = re.search(r"add_(option|flag|subcommand)\(\s*\"([^\"]+)\"", statement)
        if not call or 'group("")' in statement:
            continue
        for name in call.group(2).split(","):
            if name.startswith("--") or call.group(1) == "subcommand":
                names.add(name)
    return names


def main():
    source = sys.argv[1]
    with open(f"{source}/app/main.cpp", encoding="utf-8") as f:
        options = launcher_options(f.read())
    with open(f"{source}/packaging/chainshot.6", encoding="utf-8") as f:
        page = f.read().replace("\\-", "-").replace("\\fB", "").replace("\\fR", "").replace("\\fI", "")
    documented = set(re.findall(r"(?<![\w-])--[a-z][a-z-]*", page))
    documented |= set(re.findall(r"^\.SS (\w+)", page, re.MULTILINE))
    missing = sorted(options - documented)
    unknown = sorted(documented - options - {"--help"})
    if missing:
        print("packaging/chainshot.6 lacks the options", ", ".join(missing))
    if unknown:
        print("packaging/chainshot.6 names options app/main.cpp does not have:", ", ".join(unknown))
    if missing or unknown:
        return 1
    print(f"packaging/chainshot.6 lists all {len(options)} options and subcommands of app/main.cpp")
    return 0


if __name__ == "__main__":
    sys.exit(main())
