#!/usr/bin/env bash
# Installs the Debian packages that building and testing Kavrin needs, when they are missing.
# With --run, only what building and running the programs needs (`make run`); with --windows, what the
# Windows build of the core needs instead (cross compiler, GoogleTest's sources, Wine).
set -euo pipefail

run_packages=(
  build-essential cmake
  qt6-base-dev qt6-base-dev-tools libgl-dev qt6-qpa-plugins
  # The spelling check; it runs without a dictionary, but the tests check against the American one.
  libhunspell-dev pkgconf
)
packages=(
  "${run_packages[@]}"
  libgtest-dev libgmock-dev libbenchmark-dev
  unrtf
  hunspell-en-us
  # The exported web site is checked with tidy and linkchecker, and shown in a headless Chromium.
  tidy linkchecker chromium
  fonts-dejavu-core
  desktop-file-utils appstream man-db
  clang libclang-rt-14-dev
  # The tests that compare with Windows' own code run it under Wine, built with mingw-w64; the help files are
  # opened in Wine's viewer on a virtual display and its screenshots read; xdotool clicks a jump there.
  wine wine64 gcc-mingw-w64-x86-64
  xvfb xauth x11-utils imagemagick xdotool
)
case "${1:-}" in
  --run) packages=("${run_packages[@]}") ;;
  --windows) packages=(make cmake mingw-w64 g++-mingw-w64-x86-64-posix googletest wine wine64) ;;
  "") ;;
  *) echo "Usage: install-deps.sh [--run|--windows]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if ! command -v apt-get >/dev/null 2>&1; then
  echo "Kavrin needs these packages; install them with your system's package manager:" >&2
  printf '  %s\n' "${missing[@]}" >&2
  exit 1
fi

if [ "$(id -u)" -eq 0 ]; then
  sudo=()
elif command -v sudo >/dev/null 2>&1; then
  sudo=(sudo)
else
  echo "Installing ${missing[*]} needs root rights (run as root or install sudo)." >&2
  exit 1
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -q
"${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
