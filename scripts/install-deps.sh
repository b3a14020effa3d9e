#!/usr/bin/env bash
# Installs every Debian and npm package the build, tests and benchmarks need.
# Idempotent: packages already present are skipped, so a second run is quick.
set -euo pipefail
cd "$(dirname "$0")/.."

APT_PACKAGES=(
  build-essential cmake ninja-build pkg-config clang-14 libclang-rt-14-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libgtk-3-dev libwebkit2gtk-4.1-dev libayatana-appindicator3-dev
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-plugins-bad
  gstreamer1.0-plugins-ugly gstreamer1.0-libav
  libsimdjson-dev libmicrohttpd-dev libcurl4-openssl-dev libre2-dev libutf8proc-dev
  libturbojpeg0-dev libspng-dev libsndfile1-dev libsamplerate0-dev portaudio19-dev libasound2-dev
  libasio-dev libavformat-dev libavcodec-dev libavutil-dev libswscale-dev
  libwebp-dev libtiff-dev libgif-dev libexif-dev libstb-dev gstreamer1.0-gl ccache
  pulseaudio pulseaudio-utils xdotool metacity dbus dbus-x11 desktop-file-utils
  adwaita-icon-theme shared-mime-info libglib2.0-bin
  ffmpeg sox musepack-tools xvfb xauth x11-utils imagemagick chromium nginx wrk curl
)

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

if [ ${#missing[@]} -gt 0 ]; then
  echo "install-deps: installing ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Front-end packages (esbuild bundles the page; playwright-core drives Chromium).
if [ -f package.json ]; then
  if [ ! -d node_modules ] || [ package.json -nt node_modules/.install-stamp ]; then
    if [ -f package-lock.json ]; then npm ci --no-audit --no-fund; else npm install --no-audit --no-fund; fi
    touch node_modules/.install-stamp
  fi
fi
