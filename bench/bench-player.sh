#!/usr/bin/env bash
# The in-process player (player_bench), in the same run, interleaved:
#   1. decoding + resampling a 10-minute 44.1 kHz stereo FLAC to 48 kHz
#      through the player (decode thread, ring, resampler, volume, null
#      output pulling as fast as it can) against libsndfile + libsamplerate
#      (the same converter) in a bare loop: CPU time at most 1.3x (best of
#      RUNS each; wall time printed too);
#   2. the player's own CPU while playing that file in real time to the null
#      output at 48 kHz: under 3 % of one core (over SECONDS).
# Exits non-zero when a bar is missed.
# Usage: bench/bench-player.sh [build-dir]   (RUNS=3, SECONDS_RT=20 by default)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build}
RUNS=${RUNS:-3}
SECONDS_RT=${SECONDS_RT:-20}
cmake --build "$BUILD" --target player_bench >/dev/null
BIN=$PWD/$BUILD/bench/player_bench
DATA=$PWD/$BUILD/bench-data/player
mkdir -p "$DATA"
gen() { ffmpeg -v error -nostdin -y "$@"; }
# Music-like content: two tones and pink noise, so FLAC has real work.
[ -s "$DATA/long44.flac" ] || gen -f lavfi -i "sine=frequency=220:sample_rate=44100:duration=600" \
  -f lavfi -i "sine=frequency=331:sample_rate=44100:duration=600" \
  -f lavfi -i "anoisesrc=color=pink:sample_rate=44100:amplitude=0.05:duration=600" \
  -filter_complex "[0][1][2]amix=inputs=3,aformat=channel_layouts=stereo" -c:a flac "$DATA/long44.flac"
[ -s "$DATA/primer48.wav" ] || gen -f lavfi -i "sine=frequency=440:sample_rate=48000:duration=0.2" -ac 2 "$DATA/primer48.wav"

field() { sed -n "s/.*$1=\([0-9.]*\).*/\1/p"; }
best_player_cpu=; best_player_wall=; best_bare_cpu=; best_bare_wall=
min() { awk -v a="$1" -v b="$2" 'BEGIN {print (a == "" || b < a) ? b : a}'; }
for _ in $(seq "$RUNS"); do
  out=$("$BIN" bare "$DATA/long44.flac" 48000)
  best_bare_cpu=$(min "$best_bare_cpu" "$(echo "$out" | field cpu_ms)")
  best_bare_wall=$(min "$best_bare_wall" "$(echo "$out" | field wall_ms)")
  out=$("$BIN" pipeline "$DATA/long44.flac" "$DATA/primer48.wav")
  best_player_cpu=$(min "$best_player_cpu" "$(echo "$out" | field cpu_ms)")
  best_player_wall=$(min "$best_player_wall" "$(echo "$out" | field wall_ms)")
done
status=0
ratio=$(awk -v a="$best_player_cpu" -v b="$best_bare_cpu" 'BEGIN {printf "%.3f", a / b}')
wall_ratio=$(awk -v a="$best_player_wall" -v b="$best_bare_wall" 'BEGIN {printf "%.3f", a / b}')
echo "10 min FLAC 44.1 -> 48 kHz: player cpu ${best_player_cpu} ms (wall ${best_player_wall}), bare loop cpu ${best_bare_cpu} ms (wall ${best_bare_wall})"
echo "  ratio player/bare: cpu ${ratio}x (bar <= 1.3x), wall ${wall_ratio}x"
awk -v r="$ratio" 'BEGIN {exit !(r <= 1.3)}' || { echo "  MISSED: cpu ratio above 1.3"; status=1; }

pct=$("$BIN" realtime "$DATA/long44.flac" "$DATA/primer48.wav" "$SECONDS_RT" | field cpu_percent)
echo "real-time playback to the null output at 48 kHz: ${pct} % of one core over ${SECONDS_RT} s (bar < 3 %)"
awk -v p="$pct" 'BEGIN {exit !(p < 3)}' || { echo "  MISSED: above 3 % of a core"; status=1; }
exit $status
