#!/usr/bin/env python3
"""Reads every #include "..." of the game's sources and fails on one that points against the
folders' order:

    engine/core/ -> engine/services/ -> engine/scene/ -> engine/sdl/ -> engine/run/ -> engine/
        -> shell/state/ -> shell/ -> sound/, progress/, ads/
        -> puzzle/rules/ -> puzzle/ -> screens/ -> app/

A game folder includes only itself and the folders before it; sound/, progress/ and ads/
include none of one another. The sub-folders with a rank of their own (the engine's parts, the
shell's shared state, the puzzle's rules) sit below the rest of their folder: the folder may
include them, they may not include the rest of it. Inside the engine the pure core is at the
bottom and the loops that run a game on top. harness/ and samples/ know
no game: they include the engine only (and themselves). tests/, tools/, bench/ and fuzz/ may include anything, and no game
folder includes them (or harness/, samples/).

    check_includes.py [ROOT]      (default: the source tree this script lives in)

Prints one line per wrong include, "FILE:LINE: FOLDER may not include PATH", and exits 1 when
there is any; an include that names no file of the tree is reported too.
"""
import os
import re
import sys

# The rank of each game folder (and ranked sub-folder); a folder may include ranks below its
# own, and its own folder.
GAME_RANKS = {"engine/core": 0, "engine/services": 1, "engine/scene": 2, "engine/sdl": 3, "engine/run": 4,
              "engine": 5, "shell/state": 6, "shell": 7, "sound": 8, "progress": 8, "ads": 8,
              "puzzle/rules": 9, "puzzle": 10, "screens": 11, "app": 12}
# Folders outside the game: they may include any game folder, and none of the game's includes them.
FREE_FOLDERS = {"tests", "tools", "bench", "fuzz"}
# The harness builds engines for the tests and tools, the samples are games of their own on the
# engine: neither knows this game.
ENGINE_ONLY_MAY_INCLUDE = {"harness": {"engine", "harness"}, "samples": {"engine", "samples"}}
SOURCE_ENDINGS = (".cpp", ".h")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def get_top_folder(path):
    return path.split("/", 1)[0]


def get_unit(path):
    """The ranked folder a path lies in: a ranked sub-folder, else its top folder."""
    parts = path.split("/")
    if len(parts) > 2 and "/".join(parts[:2]) in GAME_RANKS:
        return "/".join(parts[:2])
    return parts[0]


def is_allowed(from_folder, to_folder):
    if from_folder in FREE_FOLDERS:
        return True
    if from_folder in ENGINE_ONLY_MAY_INCLUDE:
        return get_top_folder(to_folder) in ENGINE_ONLY_MAY_INCLUDE[from_folder]
    if from_folder not in GAME_RANKS or to_folder not in GAME_RANKS:
        return False
    if from_folder == to_folder:
        return True
    return GAME_RANKS[to_folder] < GAME_RANKS[from_folder]


def resolve(root, source, included):
    """The tree path an include names: beside the source first, then from the root."""
    beside = os.path.normpath(os.path.join(os.path.dirname(source), included))
    if os.path.isfile(os.path.join(root, beside)):
        return beside
    if os.path.isfile(os.path.join(root, included)):
        return included
    return None


def list_sources(root):
    for folder in sorted({get_top_folder(f) for f in GAME_RANKS} | FREE_FOLDERS | set(ENGINE_ONLY_MAY_INCLUDE)):
        for here, dirs, files in os.walk(os.path.join(root, folder)):
            dirs.sort()
            for name in sorted(files):
                if name.endswith(SOURCE_ENDINGS):
                    yield os.path.relpath(os.path.join(here, name), root).replace(os.sep, "/")


def check_tree(root):
    problems = []
    for source in list_sources(root):
        from_folder = get_top_folder(source)
        with open(os.path.join(root, source), encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                target = resolve(root, source, m.group(1))
                if target is None:
                    # Generated or system headers in quotes are named by the build, not by us.
                    if from_folder in FREE_FOLDERS:
                        continue
                    problems.append(f"{source}:{number}: {m.group(1)} names no file of the tree")
                    continue
                from_unit = get_unit(source)
                if not is_allowed(from_unit if from_folder in GAME_RANKS else from_folder, get_unit(target)):
                    problems.append(f"{source}:{number}: {from_unit}/ may not include {target}")
    return problems


def main(argv):
    root = argv[1] if len(argv) > 1 else os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
    problems = check_tree(root)
    for p in problems:
        print(p)
    if problems:
        print(f"{len(problems)} include(s) against the folders' order", file=sys.stderr)
        return 1
    print("every include points downwards")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
