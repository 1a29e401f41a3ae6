#!/usr/bin/env bash
# Makes the MP3s the tests play, once per build, before any test runs (a
# CTest fixture), so no test program has to start sox or lame itself.
# Each is a sine sweep (200 Hz to 3 kHz, so alignment is unambiguous) named
# <seconds>s-<rate>hz-<channels>ch[-<lame options without spaces and dashes>].mp3,
# the name testmedia::makeMp3 looks for.
set -euo pipefail
out=$1
fixtures=${2:-}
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

# Modules (when the fixtures are there): openmpt123's own rendering of
# the first seconds of each, and archives around them with a text file
# first, plus archives with no module and a damaged one.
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

# Wave files in the encodings the wave device must play, made from one
# 3-second stereo sweep, each with sox's own decoding of it at 44.1 kHz
# stereo ("NAME.ref.wav") to compare with.
wav="$out/wav"
mkdir -p "$wav"
# (Made again where an older set lacks an encoding added since.)
if [ ! -e "$wav/done" ] || [ ! -e "$wav/mono-8000.ref.wav" ] || [ ! -e "$wav/rifx-24-extensible.ref.wav" ]; then
  src="$wav/source.wav"
  sox -n -r 44100 -c 2 -b 16 "$src" synth 3 sine 200-3000 sine 300-2500 gain -6
  sox -n -r 44100 -c 1 -b 16 "$wav/mono.tmp.wav" synth 3 sine 200-3000 gain -6
  enc() {  # name, then sox output options
    local name=$1
    shift
    sox "$src" "$@" "$wav/$name.wav"
  }
  enc pcm8 -b 8 -e unsigned-integer
  enc pcm16 -b 16
  enc pcm24-extensible -b 24
  enc pcm32 -b 32 -e signed-integer
  enc float32 -b 32 -e floating-point
  enc float64 -b 64 -e floating-point
  enc alaw -e a-law
  enc ulaw -e u-law
  enc rifx-big-endian -b 16 -B
  # Big-endian with the extensible header (sox writes one for more than 16
  # bits), which the sound library has no reader for.
  enc rifx-24-extensible -b 24 -B
  enc rifx-32-extensible -b 32 -e signed-integer -B
  enc ima-adpcm -e ima-adpcm
  enc mono-22050 -r 22050 -c 1
  enc mono-8000 -r 8000 -c 1
  enc rate-48000 -r 48000
  sox -M "$wav/mono.tmp.wav" "$wav/mono.tmp.wav" "$wav/mono.tmp.wav" "$wav/mono.tmp.wav" \
    "$wav/mono.tmp.wav" "$wav/mono.tmp.wav" "$wav/six-channels.wav"
  rm -f "$wav/mono.tmp.wav"
  for f in "$wav"/*.wav; do
    case "$f" in *.ref.wav|*/source.wav) continue ;; esac
    sox "$f" -r 44100 -c 2 -b 16 -e signed-integer "${f%.wav}.ref.wav"
  done
  touch "$wav/done"
fi
if [ -n "$fixtures" ] && [ -f "$fixtures/cortissimo.wav" ] && [ ! -s "$wav/cortissimo.ref.wav" ]; then
  sox "$fixtures/cortissimo.wav" -r 44100 -c 2 -b 16 -e signed-integer "$wav/cortissimo.ref.wav"
fi

# An audio-CD image of three tracks (a .cue and its .bin): 2 s of 440 Hz,
# 3.5 s of a sweep (ending on a part sector, padded as a disc is), 2 s of
# 880 Hz; with the sweep alone as "track2.wav" to compare with.
cd="$out/cd"
mkdir -p "$cd"
if [ ! -s "$cd/disc.cue" ]; then
  raw() { sox -n -r 44100 -c 2 -b 16 -e signed-integer -t raw "$cd/$1" synth "${@:2}" gain -6; }
  raw t1.raw 2 sine 440
  raw t2.raw 3.5 sine 200-3000
  raw t3.raw 2 sine 880
  # 3.5 s is 262.5 sectors of 588 frames: pad to 263.
  head -c $((263 * 2352)) < <(cat "$cd/t2.raw" /dev/zero) > "$cd/t2.pad"
  cat "$cd/t1.raw" "$cd/t2.pad" "$cd/t3.raw" > "$cd/disc.bin"
  sox -r 44100 -c 2 -b 16 -e signed-integer -t raw "$cd/t2.pad" "$cd/track2.wav"
  rm -f "$cd"/t?.raw "$cd/t2.pad"
  cat > "$cd/disc.cue" <<'CUE'
FILE "disc.bin" BINARY
  TRACK 01 AUDIO
    INDEX 01 00:00:00
  TRACK 02 AUDIO
    INDEX 01 00:02:00
  TRACK 03 AUDIO
    INDEX 01 00:05:38
CUE
fi

# fluidsynth's own rendering of the MIDI fixtures with the SoundFont the
# tests name (KORVO_SOUNDFONT), at the mixer's rate.
sf2=/usr/share/sounds/sf2/TimGM6mb.sf2
if [ -n "$fixtures" ] && [ -d "$fixtures" ] && [ -f "$sf2" ] && command -v fluidsynth >/dev/null; then
  midi="$out/midi"
  mkdir -p "$midi"
  for m in memory.mid TRANSIT1.MID; do
    [ -s "$midi/$m.wav" ] && continue
    fluidsynth -ni -q -r 44100 -F "$midi/$m.part.wav" "$sf2" "$fixtures/$m" >/dev/null 2>&1
    mv "$midi/$m.part.wav" "$midi/$m.wav"
  done
fi

# ffmpeg's own decoding of the VQF fixture at the mixer's rate.
if [ -n "$fixtures" ] && [ -f "$fixtures/vqf.vqf" ] && [ ! -s "$out/vqf/vqf.ref.wav" ]; then
  mkdir -p "$out/vqf"
  ffmpeg -nostdin -loglevel error -y -i "$fixtures/vqf.vqf" -ar 44100 -ac 2 -c:a pcm_s16le "$out/vqf/vqf.part.wav"
  mv "$out/vqf/vqf.part.wav" "$out/vqf/vqf.ref.wav"
fi

# ffmpeg's decoding of the MP3 the stream tests serve.
if [ ! -s "$out/stream/20s.ref.wav" ]; then
  mkdir -p "$out/stream"
  ffmpeg -nostdin -loglevel error -y -i "$out/20s-44100hz-2ch.mp3" -ar 44100 -ac 2 -c:a pcm_s16le "$out/stream/20s.part.wav"
  mv "$out/stream/20s.part.wav" "$out/stream/20s.ref.wav"
fi

# A tone at the middle of the equalizer's third slider (decoder bands 6-8,
# 4.1 to 6.2 kHz at 44.1 kHz), for hearing what a band does.
if [ ! -s "$out/tone5168.mp3" ]; then
  tone=$(mktemp --suffix=.wav)
  sox -n -r 44100 -c 2 -b 16 "$tone" synth 3 sine 5168 gain -12
  lame --quiet -b 192 "$tone" "$out/tone5168.part.mp3"
  mv "$out/tone5168.part.mp3" "$out/tone5168.mp3"
  rm -f "$tone"
fi

# Other kinds of sound saved under an MPEG name (a download named .mp3):
# MP4 and ADTS AAC, FLAC and Ogg Vorbis, made by ffmpeg from one tone.
kinds="$out/other-kinds"
if [ ! -e "$kinds/done" ]; then
  mkdir -p "$kinds"
  tone=$(mktemp --suffix=.wav)
  sox -n -r 44100 -c 2 -b 16 "$tone" synth 2 sine 440 gain -6
  for pair in m4a:"-c:a aac -f mp4" adts:"-c:a aac -f adts" flac:"-c:a flac -f flac" ogg:"-c:a libvorbis -f ogg"; do
    name=${pair%%:*}
    # shellcheck disable=SC2086
    ffmpeg -nostdin -loglevel error -y -i "$tone" ${pair#*:} "$kinds/$name.mp3"
  done
  rm -f "$tone"
  touch "$kinds/done"
fi

# Archives named like modules that unpack to far more than any module: one
# file of 300 MB of zeros, and three of 60 MB (tar.gz, a few hundred kB).
bombs="$out/archive-bombs"
if [ ! -e "$bombs/done" ]; then
  mkdir -p "$bombs"
  (
    cd "$bombs"
    truncate -s 300M big && tar czf big.mdz big && rm big
    truncate -s 60M a && truncate -s 60M b && truncate -s 60M c && tar czf many.mdz a b c && rm a b c
  )
  touch "$bombs/done"
fi
