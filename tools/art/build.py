#!/usr/bin/python3
"""Builds every image the game names (shell/image_names.h) into resources/image, the
contact sheet into docs/art, and the sound clips into resources/sound. Run it through
tools/art/build-art, which first installs the Debian packages it needs."""

import argparse
import fnmatch
import os
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, HERE)

from quill_art import registry, render  # noqa: E402
from quill_art import overlays, play, screens, title  # noqa: E402,F401  (they register drawings)


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--only", help="build only the images whose names match this pattern (fnmatch)")
    ap.add_argument("--no-sound", action="store_true", help="leave the sound clips alone")
    ap.add_argument("--no-images", action="store_true", help="leave the images alone")
    ap.add_argument("--svg-dir", help="keep the intermediate SVG files here")
    args = ap.parse_args()

    image_dir = os.path.join(ROOT, "resources", "image")
    names = registry.read_names(os.path.join(ROOT, "shell", "image_names.h"))

    if not args.no_images:
        jobs, missing = [], []
        for name, prefix, n in names:
            if args.only and not fnmatch.fnmatch(name, args.only):
                continue
            fn = registry.drawer_for(name, prefix, n)
            if fn is None:
                missing.append(name)
                continue
            jobs.append((name, fn()))
        if missing and args.only:
            print("build-art: not drawn yet: " + ", ".join(missing))
        elif missing:
            sys.exit("build-art: no drawing for " + ", ".join(missing))
        with tempfile.TemporaryDirectory() as tmp:
            wrong = render.render_all(jobs, args.svg_dir or tmp, image_dir, half=registry.HALF_RESOLUTION,
                                      half_suffix=registry.HALF_SUFFIX,
                                      full_dir=os.path.join(ROOT, registry.FULL_DIR))
        if wrong:
            sys.exit("build-art: wrong size: " + ", ".join(wrong))
        if not args.only:
            known = {n for n, _, _ in names}
            def image_of(f):
                stem = f[:-4]
                if stem.endswith(registry.HALF_SUFFIX) and stem[:-len(registry.HALF_SUFFIX)] in registry.HALF_RESOLUTION:
                    return stem[:-len(registry.HALF_SUFFIX)]
                return None if stem in registry.HALF_RESOLUTION else stem
            for f in sorted(os.listdir(image_dir)):
                if f.endswith(".png") and image_of(f) not in known:
                    os.remove(os.path.join(image_dir, f))
                    print(f"build-art: removed {f}, no longer named by the game")
            from quill_art import sheet
            sheet.write_sheet([n for n, _, _ in names], image_dir,
                              os.path.join(ROOT, "docs", "art", "contact-sheet.png"),
                              full_images=(registry.HALF_RESOLUTION, os.path.join(ROOT, registry.FULL_DIR)))
        print(f"build-art: {len(jobs)} images")

    if not args.no_sound:
        from quill_art import sound
        clips = sound.build_all(os.path.join(ROOT, "resources", "sound"))
        print("build-art: sounds " + ", ".join(clips))


if __name__ == "__main__":
    main()
