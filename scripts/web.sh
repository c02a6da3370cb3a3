#!/usr/bin/env bash
# Builds the browser version of the game into build-web/site/ and serves it on
# http://127.0.0.1:8000. Installs what is missing first (emscripten, Chromium, Node and the
# rest of scripts/web-packages.txt), and builds SDL2 and its libraries for WebAssembly once
# per machine (scripts/web-libs.sh keeps them outside the clone).
#
# Usage: scripts/web.sh [--build-only] [--host ADDRESS] [--port N] [--test] [--screens]
#   --build-only   build the site, serve nothing
#   --host 0.0.0.0 serve to the whole network (a phone on the same network opens
#                  http://THIS-MACHINE:8000; over plain http the page says what it cannot do)
#   --test         build, then run the browser test (tests/web) in Debian's Chromium
#   --screens      copy the browser test's screenshots to docs/screens/web-*.png
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_only=0 run_test=0 copy_screens=0 host=127.0.0.1 port=8000
while [ $# -gt 0 ]; do
  case "$1" in
    --build-only) build_only=1 ;;
    --test) run_test=1 build_only=1 ;;
    --screens) copy_screens=1 ;;
    --host) host="$2"; shift ;;
    --port) port="$2"; shift ;;
    *) echo "web: unknown option '$1' (see the top of $0)" >&2; exit 2 ;;
  esac
  shift
done

out="${QUILL_WEB_DIR:-$root/build-web}"
site="$out/site"

if [ $copy_screens -eq 1 ] && [ $run_test -eq 0 ] && [ $build_only -eq 0 ]; then
  shopt -s nullglob
  shots=("$out"/screens/web-*.png)
  [ ${#shots[@]} -gt 0 ] || { echo "web: no screenshots in $out/screens; run scripts/web.sh --test first" >&2; exit 1; }
  mkdir -p "$root/docs/screens"
  cp "${shots[@]}" "$root/docs/screens/"
  echo "web: copied ${#shots[@]} screenshots to docs/screens/"
  exit 0
fi

"$root/scripts/setup.sh" "$root/scripts/web-packages.txt"
export NODE_PATH=/usr/share/nodejs  # emscripten's optimiser needs acorn from here
libs="$("$root/scripts/web-libs.sh")"

# ---- The first download, and what comes behind it ------------------------------------------
# quill.data holds what the first screen of a first visit (the first-launch settings) needs:
# the stage texts, the object templates and that screen's pictures. Everything else waits in
# packs beside the site (packs/NAME.pack, its files one after another), which the page fetches
# after the first frame, one after another in the order below, and at once when the game asks
# for a file of one it does not have yet: the game looks its pictures up every frame and takes
# its sounds when they come, so nothing waits for them. The pictures with words of languages
# 1 to 4 (how-to panels, title logo, review board, banners) come a language at a time, the
# first time the game asks for one of them; the service worker keeps every pack for offline
# play. The packs' list goes into index.html (see web/page.js).
pack="$out/pack"
rm -rf "$pack"
mkdir -p "$pack/packs"
cp -r "$root/resources" "$pack/resources"
# The app icon is the page's (its icons are made from it below), never drawn by the game.
rm "$pack/resources/image/app_icon.png"
/usr/bin/python3 - "$pack" <<'EOF_PACKS'
import json, os, re, sys
pack = sys.argv[1]
resources = os.path.join(pack, "resources")
# The pictures of the first-launch settings, drawn from its first frame.
first_screen = r"opt_.*|com_(back_00|back_btn|shutter0[01]|step_00|suq_0[0-2]|ad_00)(@.*)?"
# The packs that stream in behind the first frame, in the order they are fetched: the title
# (its pictures and the effects), the music, then the other screens' pictures.
streamed = [
    ("title", r"image/(tit_.*|com_.*|bns_.*)|sound/se_.*"),
    ("music", r"sound/.*"),
    ("screens", r"image/.*"),
]
languages = [  # the later pictures of language L, and how the first language's counterpart is named
    (r"gam_how_(?P<l>[1-4])(\d)", lambda m: "gam_how_0" + m.group(2)),
    (r"tit_logo_b_0(?P<l>[1-4])", lambda m: "tit_logo_b_00"),
    (r"rev_bd_0(?P<l>[1-4])", lambda m: "rev_bd_00"),
    (r"com_ad_([01])(?P<l>[1-4])", lambda m: "com_ad_" + m.group(1) + "0"),
]
files = sorted(os.path.relpath(os.path.join(d, f), resources).replace(os.sep, "/")
               for d, _, names in os.walk(resources) for f in names)
packs, stand_ins = {}, {}
for path in files:
    folder, file = path.split("/", 1) if "/" in path else ("", path)
    name = re.sub(r"\.[a-z]+$", "", file)
    if folder != "image" and folder != "sound":
        continue  # the texts and templates are read from the start
    if folder == "image" and re.fullmatch(first_screen, name):
        continue
    chosen = None
    for pattern, counterpart in languages:
        m = re.fullmatch(pattern, name) if folder == "image" else None
        if m:
            chosen = "lang-" + m.group("l")
            if os.path.exists(os.path.join(resources, "image", counterpart(m) + ".png")):
                stand_ins[name] = counterpart(m)
            break
    if chosen is None:
        chosen = next(n for n, pattern in streamed if re.fullmatch(pattern, path))
    packs.setdefault(chosen, []).append(path)
order = [n for n, _ in streamed] + sorted(n for n in packs if n.startswith("lang-"))
listing = []
for n in order:
    if n not in packs:
        continue
    entries = []
    with open(os.path.join(pack, "packs", n + ".pack"), "wb") as out:
        for path in packs[n]:
            with open(os.path.join(resources, path), "rb") as f:
                data = f.read()
            out.write(data)
            entries.append([path, len(data)])
            os.remove(os.path.join(resources, path))
    listing.append({"name": n, "file": "packs/" + n + ".pack", "streamed": not n.startswith("lang-"), "files": entries})
with open(os.path.join(pack, "packs.json"), "w") as out:
    json.dump({"packs": listing, "stand_ins": stand_ins}, out, separators=(",", ":"), sort_keys=True)
EOF_PACKS


# ---- The game ----------------------------------------------------------------------------
emcmake cmake -S "$root" -B "$out/cmake" -G Ninja -DCMAKE_BUILD_TYPE=Release "-DQUILL_WEB_PREFIX=$libs" \
  "-DQUILL_WEB_RESOURCE_DIR=$pack/resources" >/dev/null
cmake --build "$out/cmake" -j "$(nproc)" --target quill

# ---- The site ------------------------------------------------------------------------------
rm -rf "$site.new"
mkdir -p "$site.new/icons"
cp "$out/cmake/quill.js" "$out/cmake/quill.wasm" "$out/cmake/quill.data" "$site.new/"
cp "$root/web/page.js" "$root/web/saves.js" "$root/web/manifest.webmanifest" "$site.new/"
cp -r "$pack/packs" "$site.new/packs"
# The page's splash shows the download's progress against the sizes of the two big files;
# the packs' list tells it what comes later.
sizes="{\"quill.wasm\":$(stat -c %s "$site.new/quill.wasm"),\"quill.data\":$(stat -c %s "$site.new/quill.data")}"
/usr/bin/python3 - "$root/web/index.html" "$site.new/index.html" "$sizes" "$pack/packs.json" <<'EOF_PAGE'
import sys
page, out, sizes, packs = sys.argv[1:]
text = open(page).read().replace("@SIZES@", sizes).replace("@PACKS@", open(packs).read())
open(out, "w").write(text)
EOF_PAGE
# The icons phones ask for, from the game's own: the home screen's, the install prompt's, a
# maskable one with the picture inside the safe circle, the browser tab's.
icon="$root/resources/image/app_icon.png"
/usr/bin/python3 - "$icon" "$site.new/icons" <<'EOF'
import sys
from PIL import Image
src, out = sys.argv[1], sys.argv[2]
icon = Image.open(src).convert("RGBA")
for name, size in (("icon-192", 192), ("icon-512", 512), ("apple-touch-icon", 180), ("favicon-32", 32)):
    icon.resize((size, size), Image.LANCZOS).save(f"{out}/{name}.png", optimize=True)
# Maskable: the launcher may cut to a circle of 80 % of the side; the picture sits inside it.
back = Image.new("RGBA", (512, 512), icon.getpixel((0, 0)))
inner = icon.resize((410, 410), Image.LANCZOS)
back.paste(inner, (51, 51), inner)
back.save(f"{out}/icon-maskable-512.png", optimize=True)
EOF
# Re-encoded as the art pipeline does its images, but for the gradients' band test: a phone
# shows these small, on its home screen and for a moment at launch, and kept band-free they
# would cost the first visit 160 kB.
/usr/bin/python3 - "$root/tools/art" "$site.new"/icons/*.png <<'EOF'
import sys
sys.path.insert(0, sys.argv[1])
from quill_art.optimise import optimise_png
for path in sys.argv[2:]:
    optimise_png(path, keep_gradients=False)
EOF
# The service worker caches every file but the languages' packs at once, and those as they
# come; its cache is named by the contents of them all.
files="$(cd "$site.new" && find . -type f ! -name sw.js ! -path './packs/lang-*' | sed 's|^\./||' | LC_ALL=C sort)"
version="$(cd "$site.new" && find . -type f ! -name sw.js | LC_ALL=C sort | xargs sha256sum | sha256sum | cut -c1-12)"
list="'./'"
for f in $files; do list="$list, '$f'"; done
sed -e "s|@VERSION@|$version|" -e "s|@FILES@|$list|" "$root/web/sw.js" > "$site.new/sw.js"
rm -rf "$site"
mv "$site.new" "$site"

# What comes before the first frame, gzipped (at most 1.2 MB), what streams in behind it, what
# a first visit's offline copy holds (the budget is 3.5 MB) and what waits for its first use.
gzipped_mb() { local t=0 f; for f in "$@"; do t=$((t + $(gzip -9 -c "$site/$f" | wc -c))); done; awk -v b=$t 'BEGIN { printf "%.2f", b / 1e6 }'; }
first_frame_files="index.html saves.js page.js quill.js quill.wasm quill.data"
streamed="$(cd "$site" && find packs -type f ! -name 'lang-*' | LC_ALL=C sort)"
later="$(cd "$site" && find packs -type f -name 'lang-*' | LC_ALL=C sort)"
echo "web: site in $site: $(gzipped_mb $first_frame_files) MB gzipped before the first frame," \
  "$(gzipped_mb $streamed) MB streamed in behind it; a first visit's offline copy $(gzipped_mb $files sw.js) MB in all;" \
  "the other languages' pictures $(gzipped_mb $later) MB more, in the background once installed"

# ---- Test, screenshots, serving ------------------------------------------------------------
if [ $run_test -eq 1 ]; then
  tests="$root/tests/web"
  if ! command -v npm >/dev/null; then
    printf 'npm\n' > "$out/npm-package.txt"
    "$root/scripts/setup.sh" "$out/npm-package.txt"
  fi
  if [ ! -d "$tests/node_modules/puppeteer-core" ]; then
    (cd "$tests" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
  fi
  node "$tests/web_test.mjs" --site "$site" --out "$out/screens"
  if [ $copy_screens -eq 1 ]; then
    mkdir -p "$root/docs/screens"
    cp "$out"/screens/web-*.png "$root/docs/screens/"
    echo "web: copied the screenshots to docs/screens/"
  fi
fi
[ $build_only -eq 1 ] && exit 0
echo "web: serving http://$host:$port/ (Ctrl-C stops)"
exec /usr/bin/python3 -m http.server --bind "$host" --directory "$site" "$port"
