#!/usr/bin/env bash
# Installs what the build needs and is missing, then builds SDL3 into a cache outside the
# repository. Safe to run again: a second run finds everything and does nothing.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
. "$here/common.sh"
deps_dir="$FL3_DEPS_DIR"

packages=(
  build-essential cmake pkg-config dpkg-dev
  libarchive-dev zlib1g-dev liblzma-dev libfreetype-dev libpng-dev libsodium-dev
  liblitehtml-dev libgumbo-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  curl openssl libarchive-tools xvfb xauth fonts-dejavu-core fonts-dejavu-extra
  # What SDL3 needs for its X11, offscreen and dummy video drivers and for sound.
  libx11-dev libxext-dev libxrandr-dev libxcursor-dev libxi-dev libxfixes-dev libxss-dev
  libxtst-dev libxkbcommon-dev libgl-dev libegl-dev libgles-dev libasound2-dev libpulse-dev
  libudev-dev libdbus-1-dev
)

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ "${#missing[@]}" -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  as_root apt-get update -qq
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

if [ -f "$deps_dir/.done" ]; then
  exit 0
fi

# SDL3 is not packaged for Debian 12. Its source comes from the next release's source package;
# only a deb-src entry is added, never a binary one, so nothing installed is upgraded.
src_list=/etc/apt/sources.list.d/fl3-trixie-src.sources
if [ ! -f "$src_list" ]; then
  archive=""
  for f in /etc/apt/sources.list.d/*.sources /etc/apt/sources.list; do
    [ -f "$f" ] || continue
    archive=$(grep -m1 -E '^URIs:' "$f" 2>/dev/null | awk '{print $2}') || true
    [ -n "$archive" ] && break
    archive=$(grep -m1 -E '^deb ' "$f" 2>/dev/null | awk '{print $2}') || true
    [ -n "$archive" ] && break
  done
  if [ -z "$archive" ]; then
    echo "setup: no Debian archive address found in the apt sources" >&2
    exit 1
  fi
  printf 'Types: deb-src\nURIs: %s\nSuites: trixie\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
    "$archive" | as_root tee "$src_list" >/dev/null
  as_root apt-get update -qq
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(
  cd "$work"
  apt-get source -qq libsdl3 >/dev/null
  src=$(find . -maxdepth 1 -type d -name 'libsdl3-*' | head -n1)
  [ -n "$src" ] || { echo "setup: the SDL3 source package did not unpack" >&2; exit 1; }
  cmake -S "$src" -B build -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$deps_dir" \
    -DSDL_SHARED=ON -DSDL_STATIC=OFF -DSDL_TESTS=OFF -DSDL_EXAMPLES=OFF -DSDL_TEST_LIBRARY=OFF \
    -DSDL_X11=ON -DSDL_OFFSCREEN=ON -DSDL_DUMMYVIDEO=ON -DSDL_WAYLAND=OFF -DSDL_KMSDRM=OFF \
    -DSDL_VULKAN=OFF -DSDL_INSTALL_DOCS=OFF >/dev/null
  cmake --build build -j"$(nproc)" >/dev/null
  cmake --install build >/dev/null
)
touch "$deps_dir/.done"
echo "setup: SDL3 installed in $deps_dir"
