#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Writes the seed corpus of every fuzz target into the folder given (one sub-folder per target):
# small MP3 files made by sox, with and without tags, the program's own pointer files, and a few
# settings files and one-window requests. Seeds kept in fuzz/corpus/ (inputs that once failed) are
# added by the runner beside these.
set -euo pipefail
out=$1
src=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$out"/{fuzz_frame_reader,fuzz_gapless_info,fuzz_info_frame,fuzz_tag_copy,fuzz_settings,fuzz_cursor,fuzz_request_decoder}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# Short streams: MPEG-1, MPEG-2 and MPEG-2.5, CBR and VBR, mono and stereo.
sox -n -r 44100 -c 2 -C 128 "$tmp/cbr44.mp3" synth 0.08 sine 440
sox -n -r 44100 -c 2 -C -4.2 "$tmp/vbr44.mp3" synth 0.08 sine 440
sox -n -r 22050 -c 1 -C 32 "$tmp/cbr22.mp3" synth 0.1 sine 330
sox -n -r 8000 -c 1 -C 8 "$tmp/cbr8k.mp3" synth 0.2 sine 220
python3 - "$tmp" <<'PY'
import struct, sys, os
tmp = sys.argv[1]
def syncsafe(n):
    return bytes([(n >> 21) & 0x7f, (n >> 14) & 0x7f, (n >> 7) & 0x7f, n & 0x7f])
def frame(fid, payload, v=3):
    size = syncsafe(len(payload)) if v == 4 else struct.pack('>I', len(payload))
    return fid.encode() + size + b'\0\0' + payload
def tag(frames, v=3, claimed=None):
    body = b''.join(frames)
    return b'ID3' + bytes([v, 0, 0]) + syncsafe(claimed if claimed is not None else len(body)) + body
audio = open(os.path.join(tmp, 'vbr44.mp3'), 'rb').read()
frames = [frame('TIT2', b'\x03Song'), frame('TLEN', b'\x00123'),
          frame('COMM', b'\x00engiTunSMPB\x00 00000000 00000210 00000000 0000000000001000')]
open(os.path.join(tmp, 'tagged.mp3'), 'wb').write(tag(frames) + audio + b'TAG' + b'\0' * 125)
open(os.path.join(tmp, 'tagged4.mp3'), 'wb').write(tag([frame('TIT2', b'\x03Lied', 4)], 4) + audio)
open(os.path.join(tmp, 'broken.mp3'), 'wb').write(tag(frames, claimed=len(audio) * 4) + audio)
PY
for f in "$tmp"/*.mp3; do
  cp "$f" "$out/fuzz_frame_reader/"
  cp "$f" "$out/fuzz_tag_copy/"
  # The first frame alone, for the header reader; four bytes of sample count before the stream for
  # the Info frame writer.
  python3 - "$f" "$out/fuzz_gapless_info/$(basename "$f")" "$out/fuzz_info_frame/$(basename "$f")" <<'PY'
import sys
data = open(sys.argv[1], 'rb').read()
at = 0
if data[:3] == b'ID3':
    s = data[6:10]
    at = 10 + ((s[0] << 21) | (s[1] << 14) | (s[2] << 7) | s[3])
    if at > len(data):
        at = data.find(b'\xff\xfb')
open(sys.argv[2], 'wb').write(data[at:at + 1500])
open(sys.argv[3], 'wb').write((3528).to_bytes(4, 'little') + data)
PY
done
cp "$src/resources/HAND-M.CUR" "$src/resources/drag.ico" "$out/fuzz_cursor/"
# One-window requests: magic, the body's length (32 bits, big-endian), paths ended by NUL; the first
# byte is the size of the pieces the target feeds.
python3 - "$out/fuzz_request_decoder" <<'PY'
import struct, sys
def request(paths):
    body = b''.join(p.encode() + b'\0' for p in paths)
    return b'QMOPEN1\n' + struct.pack('>I', len(body)) + body
for name, piece, paths in [('empty', 7, []), ('two', 3, ['/home/u/a.mp3', '/home/u/Music']),
                           ('utf8', 64, ['/home/u/\u00e9t\u00e9 \u266b.mp3'])]:
    open(f'{sys.argv[1]}/{name}', 'wb').write(bytes([piece]) + request(paths))
PY
printf '[Quillmoor]\nkbps=128 kbps\nText1=/home/user/Desktop/\nOption1=True\nOption2=False\nJobs=4\n' \
  >"$out/fuzz_settings/plain.conf"
printf '[Quillmoor]\nSnapshot="a\\\\b, c"\nExtension=@ByteArray(mp3)\n[Other]\nx=1\n' >"$out/fuzz_settings/quoted.conf"
