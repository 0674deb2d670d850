#!/usr/bin/env bash
# Shared by scripts/run and scripts/test: makes sure the Debian packages the
# build and the tests need are present, installing only what is missing.
set -euo pipefail

LUMETRA_PACKAGES=(
  g++ cmake ninja-build pkg-config ccache clang-format-14
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-translations-l10n libgl-dev libxcb1-dev
  libsodium-dev libxlsxwriter-dev zlib1g-dev
  fonts-dejavu-core fonts-liberation fonts-noto-color-emoji fonts-noto-cjk fonts-symbola
  xvfb xauth xdotool xclip
  poppler-utils
  dpkg-dev lintian desktop-file-utils appstream
)

lumetra_install_packages() {
  local missing=()
  local pkg
  for pkg in "${LUMETRA_PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$pkg")
    fi
  done
  if [ ${#missing[@]} -eq 0 ]; then
    return 0
  fi
  echo "Installing missing Debian packages: ${missing[*]}"
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    sudo=(sudo)
  fi
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -q
  "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
}

lumetra_jobs() {
  nproc 2>/dev/null || echo 2
}

lumetra_launcher() {
  if command -v ccache >/dev/null 2>&1; then
    echo "-DCMAKE_CXX_COMPILER_LAUNCHER=ccache"
  fi
}
