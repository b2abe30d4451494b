#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Synthesises the sample files shipped in resources/Samples: short variable-bit-rate MP3s made only
# from tones, chords and noise, at several sample rates, in mono and stereo, each with a title tag.
set -euo pipefail
out=${1:-"$(dirname "$0")/../resources/Samples"}
mkdir -p "$out"
vbr="-C -4.2" # a negative compression value asks LAME for VBR at that quality

# shellcheck disable=SC2086
sox -n -r 44100 -c 2 $vbr --comment "Title=Chord in A major" --comment "Artist=Quillmoor samples" \
  "$out/Chord in A major (44.1 kHz stereo).mp3" \
  synth 6 sine 440 sine 554.37 sine 659.25 remix 1,2 1,3 fade 0.05 6 0.5 norm -3
# shellcheck disable=SC2086
sox -n -r 22050 -c 1 $vbr --comment "Title=Rising sweep" --comment "Artist=Quillmoor samples" \
  "$out/Rising sweep (22.05 kHz mono).mp3" \
  synth 5 sine 110-1760 fade 0.05 5 0.3 norm -3
# shellcheck disable=SC2086
sox -n -r 48000 -c 2 $vbr --comment "Title=Pink noise wash" --comment "Artist=Quillmoor samples" \
  "$out/Pink noise wash (48 kHz stereo).mp3" \
  synth 5 pinknoise synth 5 sine amod 0.5 100 fade 0.5 5 1 norm -6
# shellcheck disable=SC2086
sox -n -r 16000 -c 1 $vbr --comment "Title=Bell tones" --comment "Artist=Quillmoor samples" \
  "$out/Bell tones (16 kHz mono).mp3" \
  synth 0.8 pluck C4 : synth 0.8 pluck E4 : synth 0.8 pluck G4 : synth 1.6 pluck C5 norm -3
ls -la "$out"
