#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) in build-fuzz and runs each of them.
#
#   scripts/fuzz.sh [SECONDS] [TARGET...]   each target for SECONDS (default 20)
#   KORVO_FUZZ_RUNS=1000000 scripts/fuzz.sh 0 [TARGET...]
#                                           each target for that many inputs
#
# The seeds in tests/fuzz/corpus are read, never written: each target grows
# its corpus in build-fuzz/corpus/<name>. A crash, leak, hang or broken
# round trip stops the script with the input saved in build-fuzz/crashes.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-20}
shift || true
build="$root/build-fuzz"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVO_FUZZ=ON \
  -DKORVO_TESTS=OFF -DKORVO_BENCH=OFF >/dev/null
cmake --build "$build" --target fuzz_targets
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=(playlist settings mpeg skin icy module_archive station_playlist wave midi disc_sheet disc_open handoff slider)
fi
mkdir -p "$build/crashes"
for t in "${targets[@]}"; do
  mkdir -p "$build/corpus/$t"
  limit=(-max_total_time="$seconds")
  if [ -n "${KORVO_FUZZ_RUNS:-}" ]; then limit=(-runs="$KORVO_FUZZ_RUNS"); fi
  # An MPEG input is decoded, which is slow: smaller inputs reach as deep.
  maxlen=65536
  [ "$t" = mpeg ] && maxlen=16384
  echo "== fuzz_$t"
  # Stats of the run go to the log; its last lines tell the executions.
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    LSAN_OPTIONS=suppressions="$root/tests/fuzz/lsan.supp":print_suppressions=0 \
    "$build/fuzz_$t" "${limit[@]}" -timeout=20 -rss_limit_mb=2048 -max_len="$maxlen" -print_final_stats=1 \
      -artifact_prefix="$build/crashes/$t-" "$build/corpus/$t" "$root/tests/fuzz/corpus/$t" \
      >"$build/fuzz_$t.log" 2>&1 || { tail -40 "$build/fuzz_$t.log"; exit 1; }
  grep -E "stat::number_of_executed_units|stat::peak_rss_mb" "$build/fuzz_$t.log" | tr '\n' ' '
  echo
done
