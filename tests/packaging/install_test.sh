#!/usr/bin/env bash
# Installs the build into a scratch DESTDIR and runs what landed there: the
# player's command line answers without a display, the tag worker reads a
# file, and the desktop entry and AppStream metainfo pass their validators.
# Usage: install_test.sh <build folder>
set -euo pipefail
BUILD=$1
PREFIX=/usr
DEST=$(mktemp -d)
trap 'rm -rf "$DEST"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

DESTDIR="$DEST" cmake --install "$BUILD" --prefix "$PREFIX" >"$DEST.log" 2>&1 || { cat "$DEST.log"; rm -f "$DEST.log"; fail "cmake --install"; }
rm -f "$DEST.log"
ROOT=$DEST$PREFIX
for f in bin/ostrel libexec/ostrel/ostrel-tag-worker libexec/ostrel/ostrel-bridge \
         share/applications/ostrel-media-player.desktop share/man/man1/ostrel.1.gz \
         share/metainfo/app.ostrel.MediaPlayer.metainfo.xml \
         share/icons/hicolor/scalable/apps/ostrel-media-player.svg; do
  [ -e "$ROOT/$f" ] || fail "$f not installed"
done
for s in 16 22 24 32 48 64 128 256 512; do
  f=$ROOT/share/icons/hicolor/${s}x$s/apps/ostrel-media-player.png
  [ "$(identify -format %wx%h "$f")" = "${s}x$s" ] || fail "icon $f is not ${s}x$s"
done

# The command line, with no display to open a window on.
run() { env -u DISPLAY -u WAYLAND_DISPLAY "$ROOT/bin/ostrel" "$@"; }
out=$(run --version) || fail "--version exited $?"
[[ $out =~ ^ostrel\ [0-9]+(\.[0-9]+)+$ ]] || fail "--version printed '$out'"
run --help | grep -q -- '--version' || fail "--help does not name --version"
set +e
err=$(run --no-such-option 2>&1 >/dev/null); status=$?
set -e
[ "$status" -eq 2 ] || fail "an unknown option exited $status"
[[ $err == *"unknown option '--no-such-option'"* ]] || fail "an unknown option said '$err'"

# The installed tag worker reads a real file.
ffmpeg -v error -f lavfi -i sine=frequency=440:duration=0.2 -metadata title=Tone "$DEST/tone.wav"
answer=$(printf '%s\0' "$DEST/tone.wav" | "$ROOT/libexec/ostrel/ostrel-tag-worker")
[[ $answer == *'{"ready":true}'* && $answer == *'"report"'* && $answer == *Tone* ]] \
  || fail "the tag worker answered '$answer'"

entry=$ROOT/share/applications/ostrel-media-player.desktop
grep -qx "Exec=$PREFIX/bin/ostrel %F" "$entry" || fail "Exec is $(grep ^Exec= "$entry")"
! grep -q X-Ostrel-Generated "$entry" || fail "the installed entry carries the per-user mark"
desktop-file-validate "$entry" || fail "desktop-file-validate"
appstreamcli validate --no-net "$ROOT/share/metainfo/app.ostrel.MediaPlayer.metainfo.xml" \
  || fail "appstreamcli validate"
echo PASS
