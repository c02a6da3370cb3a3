#!/usr/bin/env bash
# Installs the built game into a fresh root the way a package does (cpack's .deb, unpacked with
# dpkg-deb), then runs the installed game headless for a few frames. Usage: install_test.sh BUILD
set -euo pipefail
build="$1"
root="$(mktemp -d)"
trap 'rm -rf "$root"' EXIT
(cd "$build" && cpack -G DEB -B "$root/pkg" >/dev/null)
deb="$(ls "$root"/pkg/*.deb)"
dpkg-deb -x "$deb" "$root/fs"
for f in usr/bin/quill usr/share/quill/resources/prefab/common_obj.prefab usr/share/quill/resources/Text/001.txt \
         usr/share/applications/quill.desktop usr/share/icons/hicolor/512x512/apps/quill.png; do
  [ -e "$root/fs/$f" ] || { echo "install_test: $f missing from the package" >&2; exit 1; }
done
"$root/fs/usr/bin/quill" --headless --frames 40 --data "$root/data" --log "$root/log" --state-out "$root/state"
grep -qx "main.step=custom" "$root/state" || { echo "install_test: the installed game did not reach the settings screen" >&2; exit 1; }
grep -q "NULL PREFAB" "$root/log" && { echo "install_test: templates missing" >&2; exit 1; }
"$root/fs/usr/bin/quill" --version
echo "install_test: ok ($(basename "$deb"))"
