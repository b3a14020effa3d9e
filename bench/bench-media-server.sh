#!/usr/bin/env bash
# The media server against nginx, both serving the same files on loopback in
# the same run:
#   1. one connection downloading a 1 GiB file (curl): throughput >= 0.9x nginx
#   2. wrk, 8 connections, bytes=1000000-2000000 of a 5 MB file, 10 s:
#      requests/s >= 0.9x nginx and p99 latency <= 1.5x nginx
#   3. wrk, 64 connections, 1 KB ranges of the same file, 10 s: same bars
# Prints every figure and ratio; exits non-zero when a bar is missed. Takes
# about four minutes.
# Usage: bench/bench-media-server.sh [build-dir]   (DURATION=10 by default)
# On a machine busy with other work the figures mostly measure how the
# scheduler shares the cores; BENCH_RT=1 (as root) runs both servers and both
# clients under SCHED_FIFO so that they measure the servers themselves.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build}
DURATION=${DURATION:-10}
SERVE=$BUILD/tests/unit/app/server/ostrel-media-serve

for tool in nginx wrk curl; do
  command -v "$tool" >/dev/null || { echo "bench-media-server: $tool is missing"; exit 1; }
done
[ -x "$SERVE" ] || cmake --build "$BUILD" --target ostrel-media-serve >/dev/null
NGINX=$(command -v nginx)
RT=()
if [ "${BENCH_RT:-0}" = 1 ] && [ "$(id -u)" = 0 ] && chrt -f 10 true 2>/dev/null; then
  RT=(chrt -f 10)
  echo "(both servers and clients under SCHED_FIFO)"
fi

WORK=$(mktemp -d /tmp/ostrel-bench-media-XXXXXX)
SERVE_PID=""
cleanup() {
  [ -n "$SERVE_PID" ] && kill "$SERVE_PID" 2>/dev/null && wait "$SERVE_PID" 2>/dev/null
  [ -f "$WORK/nginx/nginx.pid" ] && kill "$(cat "$WORK/nginx/nginx.pid")" 2>/dev/null
  sleep 0.2
  rm -rf "$WORK"
}
trap cleanup EXIT

# The files, readable by nginx's unprivileged workers.
mkdir -p "$WORK/www" "$WORK/nginx"
chmod 755 "$WORK" "$WORK/www"
head -c 5000000 /dev/urandom > "$WORK/www/five.bin"
dd if=/dev/zero of="$WORK/www/big.bin" bs=1M count=1024 status=none
chmod 644 "$WORK/www/"*
cat "$WORK/www/big.bin" > /dev/null  # into the page cache for both servers

# A free loopback port for nginx, outside the media server's range.
free_port() {
  local port
  for port in $(seq 18700 18799); do
    (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null || { echo "$port"; return; }
  done
  echo "bench-media-server: no free port for nginx" >&2; exit 1
}
NGINX_PORT=$(free_port)
sed -e "s|@PREFIX@|$WORK/nginx|g" -e "s|@PORT@|$NGINX_PORT|g" -e "s|@ROOT@|$WORK/www|g" \
  bench/nginx.conf > "$WORK/nginx/nginx.conf"
"${RT[@]}" "$NGINX" -p "$WORK/nginx" -c "$WORK/nginx/nginx.conf" -e "$WORK/nginx/error.log"

"${RT[@]}" "$SERVE" 19700 19799 > "$WORK/serve.out" &
SERVE_PID=$!
for _ in $(seq 50); do [ -s "$WORK/serve.out" ] && break; sleep 0.1; done
read -r PORT TOKEN < "$WORK/serve.out"
[ "${PORT:-0}" != 0 ] || { echo "bench-media-server: the media server did not start"; exit 1; }
sleep 0.3

# The work folder's path holds only letters, digits, "/", "-", "_" and ".".
ours_url() { local path="$WORK/www/$1"; echo "http://127.0.0.1:$PORT/file?path=${path//\//%2F}&t=$TOKEN"; }
nginx_url() { echo "http://127.0.0.1:$NGINX_PORT/$1"; }

# Sanity: both answer the same range with the same bytes.
for url in "$(ours_url five.bin)" "$(nginx_url five.bin)"; do
  code=$(curl -s -o "$WORK/check" -w '%{http_code}' -H 'Range: bytes=1000000-2000000' "$url")
  [ "$code" = 206 ] && cmp -s "$WORK/check" <(tail -c +1000001 "$WORK/www/five.bin" | head -c 1000001) \
    || { echo "bench-media-server: $url did not serve the range ($code)"; exit 1; }
done

status=0
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f\n", a / b }'; }
check() {  # name value op bar
  if awk -v v="$2" -v op="$3" -v b="$4" 'BEGIN { exit !(op == ">=" ? v >= b : v <= b) }'; then
    echo "  $1 ratio $2 (bar $3 $4) ok"
  else
    echo "  $1 ratio $2 (bar $3 $4) MISSED"; status=1
  fi
}

# The machine is shared and its load drifts, so every figure is taken in
# pairs in alternating order (nginx first, then ostrel first, ...) and the
# bars are checked on the median of the per-pair ratios.
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
mib() { awk -v v="$1" 'BEGIN { printf "%.0f\n", v / 1048576 }'; }

# 1. One connection downloading 1 GiB, five pairs.
download() { "${RT[@]}" curl -s -o /dev/null -w '%{speed_download}' "$1"; }
ours_big=(); nginx_big=(); pair_ratios=()
for round in 1 2 3 4 5; do
  if (( round % 2 )); then
    n=$(download "$(nginx_url big.bin)"); o=$(download "$(ours_url big.bin)")
  else
    o=$(download "$(ours_url big.bin)"); n=$(download "$(nginx_url big.bin)")
  fi
  ours_big+=("$o"); nginx_big+=("$n"); pair_ratios+=("$(ratio "$o" "$n")")
  echo "  download pair $round: ostrel $(mib "$o") MiB/s, nginx $(mib "$n") MiB/s"
done
echo "1 GiB, one connection (median of 5): ostrel $(mib "$(median "${ours_big[@]}")") MiB/s," \
  "nginx $(mib "$(median "${nginx_big[@]}")") MiB/s"
check throughput "$(median "${pair_ratios[@]}")" '>=' 0.9

# wrk figures: requests/s and p99 latency in microseconds.
run_wrk() {  # connections range url
  "${RT[@]}" wrk -t2 -c"$1" -d"${DURATION}s" --latency -H "Range: bytes=$2" "$3" > "$WORK/wrk.out"
  local rps p99 errors
  rps=$(awk '/^Requests\/sec:/ {print $2}' "$WORK/wrk.out")
  p99=$(awk '$1=="99%" {print $2}' "$WORK/wrk.out")
  errors=$(awk '/Non-2xx|Socket errors/' "$WORK/wrk.out")
  [ -z "$errors" ] || echo "  wrk reported: $errors" >&2
  # p99 in microseconds ("812.00us", "12.34ms", "1.02s").
  awk -v r="$rps" -v p="$p99" 'BEGIN {
    f = p ~ /us$/ ? 1 : p ~ /ms$/ ? 1000 : 1000000
    sub(/[a-z]+$/, "", p); printf "%s %.0f\n", r, p * f }'
}
compare_wrk() {  # label connections range
  local rps_ratios=() p99_ratios=() o_rps o_p99 n_rps n_p99 round
  for round in 1 2 3; do
    if (( round % 2 )); then
      read -r n_rps n_p99 < <(run_wrk "$2" "$3" "$(nginx_url five.bin)")
      read -r o_rps o_p99 < <(run_wrk "$2" "$3" "$(ours_url five.bin)")
    else
      read -r o_rps o_p99 < <(run_wrk "$2" "$3" "$(ours_url five.bin)")
      read -r n_rps n_p99 < <(run_wrk "$2" "$3" "$(nginx_url five.bin)")
    fi
    rps_ratios+=("$(ratio "$o_rps" "$n_rps")"); p99_ratios+=("$(ratio "$o_p99" "$n_p99")")
    echo "  $1, pair $round: ostrel $o_rps req/s p99 ${o_p99%.*} us," \
      "nginx $n_rps req/s p99 ${n_p99%.*} us"
  done
  echo "$1 (median of 3 pairs):"
  check "$1 req/s" "$(median "${rps_ratios[@]}")" '>=' 0.9
  check "$1 p99" "$(median "${p99_ratios[@]}")" '<=' 1.5
}
compare_wrk "8 conns, 1 MB ranges" 8 1000000-2000000
compare_wrk "64 conns, 1 KB ranges" 64 4096-5119

exit $status
