#!/usr/bin/env bash
# Installs the Debian packages the build, the editor and the tests need, only
# those that are missing, so a second run costs nothing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config
  qtbase5-dev qtbase5-dev-tools libqt5svg5-dev
  libboost-dev libarmadillo-dev liblapack-dev libblas-dev zlib1g-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang-14 libfuzzer-14-dev libclang-rt-14-dev clang-format-14
  fonts-stix fontconfig fonts-liberation
  xvfb x11-xkb-utils xkb-data xdotool xclip x11-utils imagemagick poppler-utils
  maxima maxima-share maxima-test gnuplot-nox
  texlive-latex-base python3-html5lib
  chromium
  shared-mime-info xdg-utils libfile-mimeinfo-perl desktop-file-utils
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# "Courier" must resolve through fontconfig to a monospaced face.
if ! fc-match Courier | grep -qi -E 'courier|liberation mono|mono'; then
  echo "warning: Courier does not resolve to a monospaced font" >&2
fi
