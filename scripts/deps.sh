#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing need, where they are missing.
set -euo pipefail
packages=(
  # Building.
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-svg-dev libgl-dev
  libgtest-dev libgmock-dev libbenchmark-dev libmuparser-dev libuemf-dev libjpeg-dev
  # Fonts: the charts' default font is "Arial"; Liberation Sans has its metrics, so texts measure the same
  # on every machine (the tests refuse to run where "Arial" is some other font).
  fonts-dejavu-core fonts-liberation2
  # The run under a real X server: a virtual display, real key and mouse events, window captures, the driver.
  xvfb xdotool x11-apps imagemagick python3
  # Fuzzing: clang with libFuzzer and its sanitizer runtimes.
  clang-14 libclang-rt-14-dev
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null; then
    echo "These packages are missing and this is not root (and there is no sudo): ${missing[*]}" >&2
    exit 1
  fi
  sudo_cmd=(sudo)
fi
"${sudo_cmd[@]}" apt-get update
"${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
