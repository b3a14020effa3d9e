# Sourced by the real-window tests: the private world every run needs and
# the steps they all repeat (start the player, find its window, stop it).
# The caller sets EXE to the player and may redefine fail after sourcing.
#
# private_world: a fresh WORK folder holding HOME, TMPDIR and
# XDG_RUNTIME_DIR (so the player's data folder, temporary files, sound
# server and desktop settings are ours alone); at exit the player (PID), the
# sound server (PULSE) and every pid in KILL_AT_EXIT are ended and WORK is
# removed.
SMOKE_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

fail() { echo "FAIL: $*" >&2; [ -f "${WORK:-}/out.log" ] && tail -20 "$WORK/out.log" >&2; exit 1; }

private_world() {
  WORK=$(mktemp -d)
  PID=""; PULSE=""; KILL_AT_EXIT=()
  trap end_private_world EXIT
  export HOME="$WORK/home" TMPDIR="$WORK/tmp" XDG_RUNTIME_DIR="$WORK/run" GSETTINGS_BACKEND=memory
  unset XDG_DATA_HOME XDG_CONFIG_HOME XDG_CACHE_HOME XDG_STATE_HOME PULSE_SERVER
  mkdir -p "$HOME" "$TMPDIR" "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
}

end_private_world() {
  local p
  for p in "$PID" "${KILL_AT_EXIT[@]}"; do
    if [ -n "$p" ] && kill -0 "$p" 2>/dev/null; then kill -KILL "$p" 2>/dev/null || true; fi
  done
  if [ -n "$PULSE" ]; then kill -TERM "$PULSE" 2>/dev/null || true; fi
  rm -rf "$WORK"
}

# start_pulse SINK [OPTION...]: a sound server of our own whose one (null)
# sink SINK is the default; SINK.monitor hears what the player plays.
start_pulse() {
  local sink=$1; shift
  pulseaudio --daemonize=yes --exit-idle-time=-1 -n \
    --load="module-null-sink sink_name=$sink $*" --load="module-native-protocol-unix auth-anonymous=1" \
    2>"$WORK/pulse.log" || fail "pulseaudio did not start: $(cat "$WORK/pulse.log")"
  PULSE=$(cat "$XDG_RUNTIME_DIR/pulse/pid")
  for _ in $(seq 1 40); do pactl info >/dev/null 2>&1 && break; sleep 0.25; done
  pactl set-default-sink "$sink"
}

# seed_generated_library BRIDGE: the generated media files (no covers, no
# text file) in $HOME/music, taken into the library through BRIDGE with
# play counts and a playlist (seed-library.mjs).
seed_generated_library() {
  "$SMOKE_DIR/../fixtures/generate.sh" "$HOME/music" >/dev/null
  rm -f "$HOME/music/notes.txt" "$HOME/music"/cover.*
  node "$SMOKE_DIR/seed-library.mjs" "$1" "$HOME/music"
}

# use_inspector: the players start_player runs afterwards serve the web
# inspector on a loopback port (other programs started from the script do
# not), through which inspect EXPR evaluates EXPR in the page and prints its
# value as JSON.
PORT=""
use_inspector() { PORT=$((20000 + RANDOM % 20000)); }
inspect() { node --experimental-websocket --no-warnings "$SMOKE_DIR/inspector_eval.mjs" "127.0.0.1:$PORT" "$1"; }

# wait_page EXPR [DETAIL]: waits up to 30 s for EXPR to be true in the
# page (through the inspector); fails naming EXPR and, when given, the
# value of DETAIL at that moment.
wait_page() {
  for _ in $(seq 1 120); do
    [ "$(inspect "$1" 2>/dev/null)" = true ] && return 0
    sleep 0.25
  done
  fail "page never reached: $1${2:+ ($(inspect "$2" 2>/dev/null || true))}"
}

# shot NAME: the player's window as $SHOTS/NAME.png.
shot() { import -window root -crop "$GEOMETRY" +repage "$SHOTS/$1.png"; }

# start_player [ARG...]: runs "$EXE" ARG... (its output added to
# $WORK/out.log), sets PID and waits for its window (wait_for_window).
start_player() {
  env ${PORT:+WEBKIT_INSPECTOR_HTTP_SERVER=127.0.0.1:$PORT} "$EXE" "$@" >>"$WORK/out.log" 2>&1 &
  PID=$!
  wait_for_window "$PID" "$WORK/out.log"
}

# stop_player: SIGTERM, then waits up to 30 s; STATUS is its exit status
# (empty when it is still running, and PID then stays set for the clean-up).
stop_player() {
  kill -TERM "$PID" 2>/dev/null || true
  wait_for_exit "$PID"
  [ -z "$STATUS" ] || PID=""
}

# wait_for_window PID LOG: waits up to 60 s for the mapped window titled
# "Ostrel Media Player" of the running player and sets WX, WY, W, H and
# GEOMETRY (WxH+X+Y); fails when the player ends first (printing LOG) or no
# window appears.
wait_for_window() {
  local pid=$1 log=$2 info
  GEOMETRY=""
  for _ in $(seq 1 120); do
    kill -0 "$pid" 2>/dev/null || { cat "$log" >&2; fail "ostrel ended before its window appeared"; }
    window_geometry && return 0
    sleep 0.5
  done
  fail "no window titled 'Ostrel Media Player' within 60 s"
}

# window_geometry: sets WX, WY, W, H and GEOMETRY from the player's window
# as it is now; fails (returns 1) while it is not mapped.
window_geometry() {
  local info
  info=$(xwininfo -name "Ostrel Media Player" 2>/dev/null || true)
  grep -q "Map State: IsViewable" <<<"$info" || return 1
  WX=$(awk '/Absolute upper-left X/ {print $NF}' <<<"$info")
  WY=$(awk '/Absolute upper-left Y/ {print $NF}' <<<"$info")
  W=$(awk '/Width:/ {print $NF}' <<<"$info")
  H=$(awk '/Height:/ {print $NF}' <<<"$info")
  GEOMETRY="${W}x${H}+${WX}+${WY}"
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
