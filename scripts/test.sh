#!/usr/bin/env bash
# Installs what is missing, builds Korvo with AddressSanitizer,
# LeakSanitizer and UndefinedBehaviorSanitizer and runs every test (unit,
# widget and the whole-program tests under Xvfb); then builds the threaded
# parts' tests with ThreadSanitizer and runs them, and runs every fuzz
# target briefly.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build-test" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKORVO_SANITIZE=ON >/dev/null
cmake --build "$root/build-test"
(cd "$root/build-test" && ctest --output-on-failure -j2 "$@")

cmake -S "$root" -B "$root/build-tsan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVO_TSAN=ON \
  -DKORVO_BENCH=OFF >/dev/null
cmake --build "$root/build-tsan" --target audio_tests playback_tests modplug_tests mci_tests vqf_tests stream_tests
(cd "$root/build-tsan" && ctest --output-on-failure -j2 "$@")

# Every fuzz target for a short while (all of them under three minutes), so
# a parser that breaks shows at once; scripts/fuzz.sh runs them for longer.
"$root/scripts/fuzz.sh" "${KORVO_FUZZ_SECONDS:-15}"
