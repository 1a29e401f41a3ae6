#!/usr/bin/env bash
# Installs what is missing, builds Korvo and starts it. Arguments go to the
# player: a media file, a URL or a playlist.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build"
exec "$root/build/korvo" "$@"
