#!/usr/bin/env bash
# Builds the libraries the browser build links (zlib, libpng, freetype, SDL2, SDL2_image,
# SDL2_mixer, SDL2_ttf) for WebAssembly from Debian's own source packages, and keeps them in
# a cache folder outside the clone. The folder's name is a hash of this script (which pins
# every source version and flag) and of the compiler's version, so a machine builds them once
# (about seven minutes, most of it SDL2's configure checks) and every later build, in any
# clone, reuses them. emscripten's own ports would be fetched from the network; these are not.
#
# Usage: scripts/web-libs.sh        prints the ready cache folder (its include/ and lib/)
# Environment: QUILL_WEB_CACHE      the cache's parent folder (default /var/cache/quill-web)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

# ---- Pinned sources and flags ------------------------------------------------------------
# zlib and libpng come from the main suite: the security suite's newest sources are not
# always served, and a pinned version keeps the cache key honest.
sources=(
  "zlib=1:1.2.13.dfsg-1"
  "libpng1.6=1.6.39-2+deb12u5"
  "freetype=2.12.1+dfsg-5+deb12u4"
  "libsdl2=2.26.5+dfsg-1"
  "libsdl2-image=2.6.3+dfsg-1"
  "libsdl2-mixer=2.6.2+dfsg-2"
  "libsdl2-ttf=2.20.1+dfsg-2"
)
lib_cflags="-O2"

# ---- The cache folder ------------------------------------------------------------------
export NODE_PATH=/usr/share/nodejs  # emscripten's optimiser needs acorn from here
compiler="$(emcc --version | head -n 1)"
key="$( { cat "${BASH_SOURCE[0]}"; echo "$compiler"; } | sha256sum | cut -c1-16)"
cache_root="${QUILL_WEB_CACHE:-/var/cache/quill-web}"
prefix="$cache_root/libs-$key"
if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi

log() { echo "web-libs: $*" >&2; }
log "building the libraries into $prefix (once per machine)"
mkdir -p "$cache_root"
work="$(mktemp -d "$cache_root/work-XXXXXX")"
# Kept after a failure, for its logs.
trap 'status=$?; if [ $status -eq 0 ]; then rm -rf "$work"; else log "logs kept in $work"; fi' EXIT
rm -rf "$prefix"
mkdir -p "$prefix"

# ---- Sources -----------------------------------------------------------------------------
# apt-get source needs a deb-src entry; add one beside the system's own sources if none.
if ! grep -rqs "deb-src" /etc/apt/sources.list /etc/apt/sources.list.d/; then
  if [ "$(id -u)" -ne 0 ]; then
    log "no deb-src entry in /etc/apt/sources.list.d; run as root once to add it"
    exit 1
  fi
  cat > /etc/apt/sources.list.d/debian-src.sources <<'EOF'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb-src
URIs: http://deb.debian.org/debian-security
Suites: bookworm-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
  apt-get update -qq
fi
(cd "$work" && apt-get source -qq "${sources[@]}" >/dev/null 2>"$work/apt-source.log") || {
  cat "$work/apt-source.log" >&2
  exit 1
}

# The unpacked folder of a source package: name-upstreamversion.
source_dir() { find "$work" -maxdepth 1 -type d -name "$1-[0-9]*" | head -n 1; }

export CFLAGS="$lib_cflags"
export CXXFLAGS="$lib_cflags"
jobs="$(nproc)"
cmake_common=(-G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF
  "-DCMAKE_INSTALL_PREFIX=$prefix" "-DCMAKE_PREFIX_PATH=$prefix" "-DCMAKE_FIND_ROOT_PATH=$prefix")
# Configures, builds and installs one CMake project.
build_cmake() {
  local name="$1" src="$2"
  shift 2
  log "$name"
  emcmake cmake -S "$src" -B "$work/build-$name" "${cmake_common[@]}" "$@" >"$work/$name.log" 2>&1 ||
    { tail -n 40 "$work/$name.log" >&2; exit 1; }
  cmake --build "$work/build-$name" -j "$jobs" >>"$work/$name.log" 2>&1 || { tail -n 40 "$work/$name.log" >&2; exit 1; }
  cmake --install "$work/build-$name" >>"$work/$name.log" 2>&1 || { tail -n 40 "$work/$name.log" >&2; exit 1; }
}

# ---- zlib: its CMake build trips over a Windows resource file, so its own configure -------
log "zlib"
(cd "$(source_dir zlib)" && emconfigure ./configure --static "--prefix=$prefix" >"$work/zlib.log" 2>&1 &&
  emmake make -j "$jobs" libz.a >>"$work/zlib.log" 2>&1 && emmake make install >>"$work/zlib.log" 2>&1) ||
  { tail -n 40 "$work/zlib.log" >&2; exit 1; }

# ---- libpng, freetype ----------------------------------------------------------------------
build_cmake libpng "$(source_dir libpng1.6)" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
  -DPNG_EXECUTABLES=OFF "-DZLIB_LIBRARY=$prefix/lib/libz.a" "-DZLIB_INCLUDE_DIR=$prefix/include"
build_cmake freetype "$(source_dir freetype)" -DFT_REQUIRE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON "-DZLIB_LIBRARY=$prefix/lib/libz.a" \
  "-DZLIB_INCLUDE_DIR=$prefix/include"

# ---- SDL2 and its libraries ------------------------------------------------------------
build_cmake sdl2 "$(source_dir libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF
build_cmake sdl2-image "$(source_dir libsdl2-image)" -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_VENDORED=OFF \
  -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF \
  -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_BACKEND_STB=OFF \
  "-DZLIB_LIBRARY=$prefix/lib/libz.a" "-DZLIB_INCLUDE_DIR=$prefix/include"
build_cmake sdl2-mixer "$(source_dir libsdl2-mixer)" -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VENDORED=OFF \
  -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_WAVE=ON -DSDL2MIXER_OPUS=OFF \
  -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_CMD=OFF
build_cmake sdl2-ttf "$(source_dir libsdl2-ttf)" -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF \
  -DSDL2TTF_HARFBUZZ=OFF "-DZLIB_LIBRARY=$prefix/lib/libz.a" "-DZLIB_INCLUDE_DIR=$prefix/include"

touch "$prefix/.complete"
log "done"
echo "$prefix"
