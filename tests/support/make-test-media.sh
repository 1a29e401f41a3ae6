#!/usr/bin/env bash
# Makes the MP3s the tests play, once per build, before any test runs (a
# CTest fixture), so no test program has to start sox or lame itself.
# Each is a sine sweep (200 Hz to 3 kHz, so alignment is unambiguous) named
# <seconds>s-<rate>hz-<channels>ch[-<lame options without spaces and dashes>].mp3,
# the name testmedia::makeMp3 looks for.
set -euo pipefail
out=$1
mkdir -p "$out"
out=$(cd "$out" && pwd)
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

# Modules (when ../shared/fixtures is there): openmpt123's own rendering of
# the first seconds of each, and archives around them with a text file
# first, plus archives with no module and a damaged one.
fixtures=${2:-}
if [ -n "$fixtures" ] && [ -d "$fixtures" ] && command -v openmpt123 >/dev/null && command -v zip >/dev/null; then
  mods="$out/modules"
  mkdir -p "$mods"
  for m in mod.mod s3m2.s3m xm.xm it.it; do
    [ -s "$mods/$m.wav" ] && continue
    cp "$fixtures/$m" "$mods/$m"
    chmod u+w "$mods/$m"
    openmpt123 --quiet --render --force --samplerate 44100 --channels 2 --no-float --end-time 8 "$mods/$m"
  done
  work=$(mktemp -d)
  echo "Read me first." > "$work/aaa-readme.txt"
  for pair in mod.mod:mod.zip s3m2.s3m:s3m2.mdz it.it:it.itz; do
    m=${pair%%:*}
    z=${pair##*:}
    [ -s "$mods/$z" ] && continue
    cp "$fixtures/$m" "$work/$m"
    (cd "$work" && zip -q -X "$mods/$z" aaa-readme.txt "$m")
  done
  if [ ! -s "$mods/texts.zip" ]; then
    (cd "$work" && zip -q -X "$mods/texts.zip" aaa-readme.txt)
    head -c $(( $(stat -c %s "$mods/texts.zip") / 2 )) "$mods/texts.zip" > "$mods/corrupt.zip"
    printf 'ZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZ' >> "$mods/corrupt.zip"
  fi
  rm -rf "$work"
fi
