#!/usr/bin/env bash
# Builds the libraries the browser build links (zlib, libpng, SDL2, SDL2_image, SDL2_mixer)
# for WebAssembly from Debian's own source packages, and keeps them in a cache folder outside
# the clone. The folder's name is a hash of this script (which pins every source version and
# flag) and of the compiler's version, so a machine builds them once (about five minutes,
# most of it SDL2's configure checks) and every later build, in any clone, reuses them. A
# folder an earlier version of this script built serves too when it holds every library
# here, at the pinned versions, from the same compiler (the earlier ones also built
# freetype and SDL2_ttf, which the page no longer links). emscripten's own ports would be
# fetched from the network; these are not.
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
  "libsdl2=2.26.5+dfsg-1"
  "libsdl2-image=2.6.3+dfsg-1"
  "libsdl2-mixer=2.6.2+dfsg-2"
)
lib_cflags="-O2"

# ---- The cache folder ------------------------------------------------------------------
export NODE_PATH=/usr/share/nodejs  # emscripten's optimiser needs acorn from here
compiler="$(emcc --version | sed -n 1p)"  # sed reads it all: head could close the pipe on emcc
key="$( { cat "${BASH_SOURCE[0]}"; echo "$compiler"; } | sha256sum | cut -c1-16)"
cache_root="${QUILL_WEB_CACHE:-/var/cache/quill-web}"
prefix="$cache_root/libs-$key"
if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi

log() { echo "web-libs: $*" >&2; }

# The upstream version of a pinned source ("1:1.2.13.dfsg-1" -> 1.2.13).
upstream_version() { echo "$1" | sed -e 's/^[0-9]*://' -e 's/[.+~]dfsg.*//' -e 's/-[^-]*$//'; }
# The version of a package as a cache folder installed it, or nothing.
installed_version() {
  local folder="$1" package="$2"
  case "$package" in
    zlib) sed -n 's/^Version: //p' "$folder/lib/pkgconfig/zlib.pc" 2>/dev/null ;;
    libpng1.6) sed -n 's/^Version: //p' "$folder/lib/pkgconfig/libpng16.pc" 2>/dev/null ;;
    libsdl2) sed -n 's/^Version: //p' "$folder/lib/pkgconfig/sdl2.pc" 2>/dev/null ;;
    libsdl2-image) sed -n 's/^set(PACKAGE_VERSION "\(.*\)")$/\1/p' "$folder"/lib/cmake/SDL2_image/*ConfigVersion.cmake 2>/dev/null ;;
    libsdl2-mixer) sed -n 's/^set(PACKAGE_VERSION "\(.*\)")$/\1/p' "$folder"/lib/cmake/SDL2_mixer/*ConfigVersion.cmake 2>/dev/null ;;
  esac
}
# Whether an earlier recipe's complete folder holds every library of this one, at the pinned
# versions, compiled by this compiler (its clang version is named in every object).
is_earlier_cache_usable() {
  local folder="$1" entry clang
  [ -f "$folder/.complete" ] || return 1
  for entry in "${sources[@]}"; do
    [ "$(installed_version "$folder" "${entry%%=*}")" = "$(upstream_version "${entry#*=}")" ] || return 1
  done
  for lib in libz.a libpng16.a libSDL2.a libSDL2_image.a libSDL2_mixer.a; do [ -f "$folder/lib/$lib" ] || return 1; done
  clang="$(emcc -v 2>&1 | sed -n 's/.*clang version \([0-9.]*\).*/\1/p' | sed -n 1p)"
  [ -n "$clang" ] && grep -aq "$clang" "$folder/lib/libSDL2.a"
}
for earlier in "$cache_root"/libs-*; do
  if [ "$earlier" != "$prefix" ] && is_earlier_cache_usable "$earlier"; then
    log "using $earlier, which an earlier version of this script built with the same sources"
    echo "$earlier"
    exit 0
  fi
done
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

# ---- libpng ------------------------------------------------------------------------------
build_cmake libpng "$(source_dir libpng1.6)" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
  -DPNG_EXECUTABLES=OFF "-DZLIB_LIBRARY=$prefix/lib/libz.a" "-DZLIB_INCLUDE_DIR=$prefix/include"

# ---- SDL2 and its libraries ------------------------------------------------------------
build_cmake sdl2 "$(source_dir libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF
build_cmake sdl2-image "$(source_dir libsdl2-image)" -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_VENDORED=OFF \
  -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF \
  -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_BACKEND_STB=OFF \
  "-DZLIB_LIBRARY=$prefix/lib/libz.a" "-DZLIB_INCLUDE_DIR=$prefix/include"
build_cmake sdl2-mixer "$(source_dir libsdl2-mixer)" -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VENDORED=OFF \
  -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_WAVE=ON -DSDL2MIXER_OPUS=OFF \
  -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_CMD=OFF

touch "$prefix/.complete"
log "done"
echo "$prefix"
