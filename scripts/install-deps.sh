#!/usr/bin/env bash
# Installs every Debian and npm package the build and the tests need; with
# --bench also what only the benchmarks use (nginx and wrk as peers).
# Idempotent: packages already present are skipped, so a second run is quick.
# Another apt or dpkg that holds the lock (an unattended upgrade, a second
# terminal) is waited for, up to ten minutes, instead of failing.
set -euo pipefail
cd "$(dirname "$0")/.."

APT_PACKAGES=(
  build-essential cmake ninja-build pkg-config clang-14 libclang-rt-14-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libgtk-3-dev libwebkit2gtk-4.1-dev libayatana-appindicator3-dev
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-plugins-bad
  gstreamer1.0-plugins-ugly gstreamer1.0-libav
  libsimdjson-dev libmicrohttpd-dev libcurl4-openssl-dev libre2-dev libutf8proc-dev libicu-dev
  libturbojpeg0-dev libspng-dev libsndfile1-dev libsamplerate0-dev portaudio19-dev libasound2-dev
  libasio-dev libavformat-dev libavcodec-dev libavutil-dev libswscale-dev
  libwebp-dev libtiff-dev libgif-dev libexif-dev libstb-dev gstreamer1.0-gl ccache
  pulseaudio pulseaudio-utils xdotool metacity dbus dbus-x11 desktop-file-utils
  adwaita-icon-theme shared-mime-info libglib2.0-bin
  ffmpeg sox musepack-tools xvfb xauth x11-utils imagemagick chromium curl
  appstream dpkg-dev file
)
BENCH_PACKAGES=(nginx wrk gstreamer1.0-tools)
if [ "${1:-}" = "--bench" ]; then APT_PACKAGES+=("${BENCH_PACKAGES[@]}"); fi

missing=()
for p in "${APT_PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

# Node.js: any install that gives both node and npm will do (the machine may carry a
# newer one than Debian's, whose npm package would conflict with it).
if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
  missing+=(nodejs npm)
fi

APT_WAIT=(-o DPkg::Lock::Timeout=600)
# The package lists have a lock of their own; try again while someone else
# holds it (or the network hiccups), a few times.
update_lists() {
  local try
  for try in 1 2 3 4 5 6; do
    $SUDO apt-get "${APT_WAIT[@]}" update -qq && return 0
    echo "install-deps: apt-get update failed (attempt $try); trying again in 20 s" >&2
    sleep 20
  done
  return 1
}

if [ ${#missing[@]} -gt 0 ]; then
  echo "install-deps: installing ${missing[*]}"
  echo "install-deps: with their dependencies this can be a few hundred packages (see README)"
  update_lists
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get "${APT_WAIT[@]}" install -y -qq \
    --no-install-recommends "${missing[@]}"
fi

# Front-end packages (esbuild bundles the page; playwright-core drives Chromium).
if [ -f package.json ]; then
  if [ ! -d node_modules ] || [ package.json -nt node_modules/.install-stamp ]; then
    if [ -f package-lock.json ]; then npm ci --no-audit --no-fund; else npm install --no-audit --no-fund; fi
    touch node_modules/.install-stamp
  fi
fi
