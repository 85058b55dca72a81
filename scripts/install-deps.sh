#!/usr/bin/env bash
# Installs every Debian package the build, the game and the tests need.
# Safe to run again: apt-get skips what is already installed.
set -euo pipefail

packages=(
  build-essential cmake pkg-config git
  liballegro5-dev liballegro-image5-dev liballegro-audio5-dev liballegro-acodec5-dev
  # OpenAL's software output lets the audio tests capture the real mix.
  libopenal1
  liblua5.2-dev lua5.2
  libfreetype-dev
  libgl-dev libgl1-mesa-dri libglx-mesa0 mesa-utils
  libgtest-dev libgmock-dev
  xvfb xauth x11-utils xdotool
  fonts-dejavu-core
  # Tiled maps for the level packer: XML, JSON and deflate.
  libpugixml-dev nlohmann-json3-dev zlib1g-dev
  # libFuzzer for the fuzz step of scripts/test.sh (clang only).
  clang libclang-rt-14-dev
)

if [ "$(id -u)" -ne 0 ]; then
  SUDO=sudo
else
  SUDO=
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
else
  echo "All build and test packages are installed."
fi
