"""Which function draws which image, and the list of names the game asks for (read from
shell/image_names.h, the one list of image names)."""

import re

# Images shipped at half resolution, as NAME@0.5x.png: large, smooth pictures that a phone
# shows at about half size anyway. The engine counts each of their pixels as two units, so
# the game sees them at their full size. Their full-resolution originals go to FULL_DIR,
# where the screenshot test compares the two.
HALF_RESOLUTION = {"com_back_00", "com_shutter00", "com_shutter01", "bns_eff_00"}
HALF_SUFFIX = "@0.5x"
FULL_DIR = "tests/fixtures/full_art"

_single = {}    # name -> function() -> Canvas
_numbered = {}  # prefix -> function(n) -> Canvas


def draws(name):
    """Registers a function that draws the image `name` (a single image, or one number of
    a family drawn by its own function)."""
    def deco(fn):
        assert name not in _single, name
        _single[name] = fn
        return fn
    return deco


def draws_each(prefix):
    """Registers a function that draws image prefix + n, given n."""
    def deco(fn):
        assert prefix not in _numbered, prefix
        _numbered[prefix] = fn
        return fn
    return deco


def read_names(header_path):
    """Every image name of the QUILL_IMAGES list, in its order, as (name, prefix, n)."""
    text = open(header_path, encoding="utf-8").read()
    start = text.index("#define QUILL_IMAGES")
    block = []
    for ln in text[start:].splitlines():
        block.append(ln)
        if not ln.rstrip().endswith("\\"):
            break
    body = re.sub(r"/\*.*?\*/", "", "\n".join(block[1:]))
    names = []
    for kind, args in re.findall(r"\b([NS])\(([^)]*)\)", body):
        parts = [a.strip() for a in args.split(",")]
        if kind == "S":
            names.append((parts[0], None, None))
            continue
        prefix, bounds = parts[0], [int(b) for b in parts[1:]]
        for lo, hi in zip(bounds[0::2], bounds[1::2]):
            for n in range(lo, hi + 1):
                names.append((f"{prefix}{n:02d}", prefix, n))
    return names


def drawer_for(name, prefix, n):
    """The function that draws the image, as a callable without arguments."""
    if prefix is None:
        return _single.get(name)
    fn = _numbered.get(prefix)
    if fn:
        return lambda: fn(n)
    return _single.get(name)


def registered():
    return set(_single), set(_numbered)
