#!/usr/bin/env bash
# The media server against nginx, both serving the same files on loopback in
# the same run:
#   1. one connection downloading a 1 GiB file (curl): throughput >= 0.9x nginx
#   2. wrk, 8 connections, bytes=1000000-2000000 of a 5 MB file, 10 s:
#      requests/s >= 0.9x nginx and p99 latency <= 1.5x nginx
#   3. wrk, 64 connections, 1 KB ranges of the same file, 10 s: same bars
# Prints every figure and ratio; exits non-zero when a bar is missed.
# Usage: bench/bench-media-server.sh [build-dir]   (DURATION=10 by default)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build}
DURATION=${DURATION:-10}
SERVE=$BUILD/tests/unit/media_server/ostrel-media-serve

for tool in nginx wrk curl; do
  command -v "$tool" >/dev/null || { echo "bench-media-server: $tool is missing"; exit 1; }
done
[ -x "$SERVE" ] || cmake --build "$BUILD" --target ostrel-media-serve >/dev/null
NGINX=$(command -v nginx)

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
  python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'
}
NGINX_PORT=$(free_port)
sed -e "s|@PREFIX@|$WORK/nginx|g" -e "s|@PORT@|$NGINX_PORT|g" -e "s|@ROOT@|$WORK/www|g" \
  bench/nginx.conf > "$WORK/nginx/nginx.conf"
"$NGINX" -p "$WORK/nginx" -c "$WORK/nginx/nginx.conf" -e "$WORK/nginx/error.log"

"$SERVE" 19700 19799 > "$WORK/serve.out" &
SERVE_PID=$!
for _ in $(seq 50); do [ -s "$WORK/serve.out" ] && break; sleep 0.1; done
read -r PORT TOKEN < "$WORK/serve.out"
[ "${PORT:-0}" != 0 ] || { echo "bench-media-server: the media server did not start"; exit 1; }
sleep 0.3

ours_url() { echo "http://127.0.0.1:$PORT/file?path=$(python3 -c 'import sys,urllib.parse; print(urllib.parse.quote(sys.argv[1], safe="-_.~"))' "$WORK/www/$1")&t=$TOKEN"; }
nginx_url() { echo "http://127.0.0.1:$NGINX_PORT/$1"; }

# Sanity: both answer the same range with the same bytes.
for url in "$(ours_url five.bin)" "$(nginx_url five.bin)"; do
  code=$(curl -s -o "$WORK/check" -w '%{http_code}' -H 'Range: bytes=1000000-2000000' "$url")
  [ "$code" = 206 ] && cmp -s "$WORK/check" <(tail -c +1000001 "$WORK/www/five.bin" | head -c 1000001) \
    || { echo "bench-media-server: $url did not serve the range ($code)"; exit 1; }
done

status=0
ratio() { python3 -c "import sys; print(f'{float(sys.argv[1])/float(sys.argv[2]):.3f}')" "$1" "$2"; }
check() {  # name value op bar
  if python3 -c "import sys; v,b=float(sys.argv[1]),float(sys.argv[3]); sys.exit(0 if (v>=b if sys.argv[2]=='>=' else v<=b) else 1)" "$2" "$3" "$4"; then
    echo "  $1 ratio $2 (bar $3 $4) ok"
  else
    echo "  $1 ratio $2 (bar $3 $4) MISSED"; status=1
  fi
}

# 1. One connection, 1 GiB: best of three for each, taken in turns.
download() { curl -s -o /dev/null -w '%{speed_download}' "$1"; }
best_ours=0; best_nginx=0
for _ in 1 2 3; do
  n=$(download "$(nginx_url big.bin)"); o=$(download "$(ours_url big.bin)")
  best_nginx=$(python3 -c "print(max($best_nginx, $n))"); best_ours=$(python3 -c "print(max($best_ours, $o))")
done
echo "1 GiB, one connection: ostrel $(python3 -c "print(f'{$best_ours/2**20:.0f}')") MiB/s, nginx $(python3 -c "print(f'{$best_nginx/2**20:.0f}')") MiB/s"
check throughput "$(ratio "$best_ours" "$best_nginx")" '>=' 0.9

# wrk figures: requests/s and p99 latency in microseconds.
run_wrk() {  # connections range url
  wrk -t2 -c"$1" -d"${DURATION}s" --latency -H "Range: bytes=$2" "$3" > "$WORK/wrk.out"
  local rps p99
  rps=$(awk '/^Requests\/sec:/ {print $2}' "$WORK/wrk.out")
  p99=$(awk '$1=="99%" {print $2}' "$WORK/wrk.out")
  local errors
  errors=$(awk '/Non-2xx|Socket errors/' "$WORK/wrk.out")
  [ -z "$errors" ] || echo "  wrk reported: $errors"
  python3 -c "
import re,sys
v,u=re.match(r'([0-9.]+)(us|ms|s)',sys.argv[2]).groups()
print(sys.argv[1], float(v)*{'us':1,'ms':1e3,'s':1e6}[u])" "$rps" "$p99"
}
compare_wrk() {  # label connections range
  read -r n_rps n_p99 < <(run_wrk "$2" "$3" "$(nginx_url five.bin)")
  read -r o_rps o_p99 < <(run_wrk "$2" "$3" "$(ours_url five.bin)")
  echo "$1: ostrel $o_rps req/s p99 ${o_p99} us, nginx $n_rps req/s p99 ${n_p99} us"
  check "$1 req/s" "$(ratio "$o_rps" "$n_rps")" '>=' 0.9
  check "$1 p99" "$(ratio "$o_p99" "$n_p99")" '<=' 1.5
}
compare_wrk "8 conns, 1 MB ranges" 8 1000000-2000000
compare_wrk "64 conns, 1 KB ranges" 64 4096-5119

exit $status
