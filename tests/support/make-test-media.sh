#!/usr/bin/env bash
# Makes the MP3s the tests play, once per build, before any test runs (a
# CTest fixture), so no test program has to start sox or lame itself.
# Each is a sine sweep (200 Hz to 3 kHz, so alignment is unambiguous) named
# <seconds>s-<rate>hz-<channels>ch[-<lame options without spaces and dashes>].mp3,
# the name testmedia::makeMp3 looks for.
set -euo pipefail
out=$1
mkdir -p "$out"
make() {  # seconds rate channels [lame options]
  local seconds=$1 rate=$2 channels=$3 extra=${4:-}
  local tag=""
  [ -n "$extra" ] && tag="-$(echo "$extra" | tr -d ' -')"
  local name="$out/${seconds}s-${rate}hz-${channels}ch${tag}.mp3"
  [ -s "$name" ] && return 0
  local wav
  wav=$(mktemp --suffix=.wav)
  sox -n -r "$rate" -c "$channels" -b 16 "$wav" synth "$seconds" sine 200-3000 gain -6
  # shellcheck disable=SC2086
  lame --quiet -b 128 $extra "$wav" "$name.part"
  mv "$name.part" "$name"
  rm -f "$wav"
}
for s in 1.2 2 3 4 20 30; do make "$s" 44100 2; done
make 5 44100 2 "-t"
make 7 44100 2 "-V 4"
make 4 22050 1
