#!/usr/bin/env bash
# Writes screenshots of every view mode of every shipped skin, and of the
# playlist window, to a folder (default: screenshots/). Builds the player
# first. Needs Xvfb and ImageMagick's import (or xwd + convert).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root/screenshots}
mkdir -p "$out"
command -v import >/dev/null || { echo "ImageMagick's import is needed (apt-get install imagemagick)"; exit 1; }
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build" >/dev/null

display=":$((200 + RANDOM % 200))"
Xvfb "$display" -screen 0 800x600x24 -nolisten tcp &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true' EXIT
sleep 1

shot() {  # skin mode showPlaylist file
  local home
  home=$(mktemp -d)
  printf '[Properties]\nSkin=%s\nPlayerMode=%s\nPlaylist=%s\nm3u=korvopl.m3u\nLastStream=\n[Playlist]\nX=262\nY=358\n' \
    "$1" "$2" "$3" > "$home/Korvo.ini"
  printf '/music/Korvo Demo - First Light.mp3\r\n/music/Second Song.mp3\r\n/music/Third.mp3\r\n' > "$home/korvopl.m3u"
  DISPLAY=$display KORVO_HOME=$home KORVO_AUDIO=null "$root/build/korvo" 2>/dev/null &
  local pid=$!
  sleep 2
  DISPLAY=$display import -window root "$4"
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  rm -rf "$home"
}

for skin in Default Blue; do
  for mode in Main_Menu EQ ID3 Prefs Small Top_Left Top_Right Bot_Left Bot_Right; do
    shot "$skin" "$mode" 0 "$out/$skin-$mode.png"
  done
  shot "$skin" Main_Menu 1 "$out/$skin-playlist.png"
done
echo "Screenshots in $out"
