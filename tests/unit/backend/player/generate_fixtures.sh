#!/usr/bin/env bash
# Audio files for the player tests, made with ffmpeg into the given folder:
#
#   tone44.wav   3 s, 44.1 kHz stereo PCM      tone48.flac  3 s, 48 kHz stereo FLAC
#   tone.mp3     2 s, 44.1 kHz MP3             tone.ogg     2 s, 44.1 kHz Ogg Vorbis
#   short.wav    0.6 s, 44.1 kHz stereo        mono22.wav   1 s, 22.05 kHz mono
#   quad.wav     1 s, 44.1 kHz, four channels  song.m4a     1 s AAC in MP4
#   opus.ogg, opus.opus   1 s Opus in Ogg      notaudio.mp3 text
#
# Idempotent and safe from parallel test processes (a lock and a stamp).
set -euo pipefail
out=$1
mkdir -p "$out"
exec 9>"$out/.lock"
flock 9
stamp=$(sha256sum "$0" | cut -c1-16)
[ -f "$out/.stamp" ] && [ "$(cat "$out/.stamp")" = "$stamp" ] && exit 0

ff() { ffmpeg -hide_banner -loglevel error -nostdin -y "$@"; }
sine() { echo "sine=frequency=$1:sample_rate=$2:duration=$3"; }
# ffmpeg's sine peaks at 1/8; copied as is onto both sides (no pan law).
stereo=(-af "pan=stereo|c0=c0|c1=c0")

ff -f lavfi -i "$(sine 440 44100 3)" "${stereo[@]}" -c:a pcm_s16le "$out/tone44.wav"
ff -f lavfi -i "$(sine 440 48000 3)" "${stereo[@]}" -c:a flac "$out/tone48.flac"
ff -f lavfi -i "$(sine 440 44100 2)" "${stereo[@]}" -c:a libmp3lame -b:a 128k "$out/tone.mp3"
ff -f lavfi -i "$(sine 440 44100 2)" "${stereo[@]}" -c:a libvorbis -q:a 3 "$out/tone.ogg"
ff -f lavfi -i "$(sine 440 44100 0.6)" "${stereo[@]}" -c:a pcm_s16le "$out/short.wav"
ff -f lavfi -i "$(sine 440 22050 1)" -ac 1 -c:a pcm_s16le "$out/mono22.wav"
ff -f lavfi -i "$(sine 440 44100 1)" -af "pan=quad|c0=c0|c1=c0|c2=0.5*c0|c3=0*c0" -c:a pcm_s16le "$out/quad.wav"
ff -f lavfi -i "$(sine 440 44100 1)" -c:a aac "$out/song.m4a"
ff -f lavfi -i "$(sine 440 48000 1)" -c:a libopus -f ogg "$out/opus.ogg"
cp "$out/opus.ogg" "$out/opus.opus"
echo "not audio at all" > "$out/notaudio.mp3"
echo "$stamp" > "$out/.stamp"
