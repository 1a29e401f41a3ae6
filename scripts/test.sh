#!/usr/bin/env bash
# Installs what is missing, builds Korvo with AddressSanitizer and
# UndefinedBehaviorSanitizer and runs every test (unit, widget and the
# whole-program tests under Xvfb).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build-test" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKORVO_SANITIZE=ON >/dev/null
cmake --build "$root/build-test"
cd "$root/build-test"
ctest --output-on-failure -j2 "$@"
