#!/usr/bin/env bash
# Installs what Tabulon needs from Debian's packages, builds it into build/, then starts it
# ("./dev.sh run") or runs every test ("./dev.sh test"). Works as root or through sudo.
set -euo pipefail
cd "$(dirname "$0")"

# The build (Qt, gumbo, uchardet, ISA-L, zlib for reading packages back in tests, GoogleTest, the tool
# chain), the round-trip tests' independent reader (python3-openpyxl) and the window's font
# (Liberation Sans stands in for Arial).
packages=(qt6-base-dev libgumbo-dev libuchardet-dev libisal-dev zlib1g-dev libgtest-dev cmake make g++ pkg-config
          python3-openpyxl fonts-liberation2)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi

jobs=$(nproc 2>/dev/null || echo 2)
# CI sets TABULON_WERROR=ON: a warning fails its build.
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTABULON_WERROR="${TABULON_WERROR:-OFF}" >/dev/null
cmake --build build -j"$jobs"

case "${1:-run}" in
  run)  exec ./build/tabulon ;;
  test) QT_QPA_PLATFORM=offscreen ctest --test-dir build --no-tests=error --output-on-failure -j"$jobs" ;;
  build) ;;
  *) echo "usage: ./dev.sh [run|test|build]" >&2; exit 2 ;;
esac
