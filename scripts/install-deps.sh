#!/usr/bin/env bash
# Installs the Debian packages Korvo needs to build, run and test, skipping
# what is already there. Runs apt-get through sudo when not root.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config file
  qt6-base-dev libgl-dev libfontconfig-dev libxcb1-dev fonts-dejavu-core
  libmpg123-dev libcurl4-openssl-dev libsdl2-dev libsoxr-dev
  libopenmpt-dev libarchive-dev
  libsndfile1-dev libfluidsynth-dev timgm6mb-soundfont libcdio-dev libcdio-paranoia-dev
  libavformat-dev libavcodec-dev libswresample-dev libavutil-dev
  libgtest-dev libbenchmark-dev
  clang libclang-rt-14-dev
  xdg-utils desktop-file-utils libglib2.0-bin shared-mime-info appstream dpkg-dev dbus-daemon playerctl
  xvfb xauth x11-utils x11-apps xdotool openbox trayer pulseaudio pulseaudio-utils
  sox lame ffmpeg mpg123 openmpt123 zip fluidsynth cd-paranoia sndfile-programs
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null 2>&1; then
    echo "These Debian packages are missing: ${missing[*]}" >&2
    echo "Installing them needs root, and sudo is not installed: run this script as root (su -c)," >&2
    echo "or install sudo first." >&2
    exit 1
  fi
  SUDO="sudo"
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
