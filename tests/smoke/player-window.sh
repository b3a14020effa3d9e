# Sourced by the real-window tests. wait_for_window PID LOG: waits up to
# 60 s for the mapped window titled "Ostrel Media Player" of the running
# player and sets WX, WY, W, H and GEOMETRY (WxH+X+Y); fails when the player
# ends first (printing LOG) or no window appears. Needs a fail function.
wait_for_window() {
  local pid=$1 log=$2 info
  GEOMETRY=""
  for _ in $(seq 1 120); do
    kill -0 "$pid" 2>/dev/null || { cat "$log" >&2; fail "ostrel ended before its window appeared"; }
    info=$(xwininfo -name "Ostrel Media Player" 2>/dev/null || true)
    if grep -q "Map State: IsViewable" <<<"$info"; then
      WX=$(awk '/Absolute upper-left X/ {print $NF}' <<<"$info")
      WY=$(awk '/Absolute upper-left Y/ {print $NF}' <<<"$info")
      W=$(awk '/Width:/ {print $NF}' <<<"$info")
      H=$(awk '/Height:/ {print $NF}' <<<"$info")
      GEOMETRY="${W}x${H}+${WX}+${WY}"
      return 0
    fi
    sleep 0.5
  done
  fail "no window titled 'Ostrel Media Player' within 60 s"
}

# wait_for_exit PID: waits up to 30 s for the player to end and sets STATUS
# to its exit status; STATUS stays empty when it is still running.
wait_for_exit() {
  local pid=$1
  STATUS=""
  for _ in $(seq 1 60); do
    if ! kill -0 "$pid" 2>/dev/null; then
      wait "$pid" && STATUS=0 || STATUS=$?
      return 0
    fi
    sleep 0.5
  done
}
