#!/usr/bin/env bash
# Shared set-up of run.sh and test.sh: installs missing Debian packages,
# configures and builds one build tree, assembles out/velmaris.
# Usage: source scripts/setup.sh; velmaris_setup <build-dir> [cmake options...]
set -euo pipefail

VELMARIS_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

VELMARIS_PACKAGES=(
  cmake ninja-build g++ ccache pkg-config
  qt6-base-dev qt6-serialport-dev libqscintilla2-qt6-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  gcc-arm-none-eabi libnewlib-arm-none-eabi netpbm p7zip-full libfreetype-dev
  fonts-cmu fonts-sil-charis fonts-roboto-unhinted
  shared-mime-info xvfb x11-apps imagemagick dbus at-spi2-core python3-pyatspi xdotool
  python3-pymodbus socat mbpoll gcc-multilib tftpd-hpa lrzsz dfu-util
)

velmaris_install_packages() {
  local missing=()
  for p in "${VELMARIS_PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$p")
    fi
  done
  if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    local sudo=""
    [[ $(id -u) -ne 0 ]] && sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
  fi
}

velmaris_build() {
  local builddir="$1"; shift
  export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
  export CCACHE_BASEDIR="$VELMARIS_ROOT"
  # Objects are shared between clones and build folders of the same tree.
  export CCACHE_NOHASHDIR=1
  if [[ ! -f "$builddir/build.ninja" ]]; then
    cmake -S "$VELMARIS_ROOT" -B "$builddir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
  fi
  cmake --build "$builddir" --parallel "$(nproc)"
}

velmaris_install_tree() {
  local builddir="$1"
  cmake --install "$builddir" --prefix "$VELMARIS_ROOT/out/velmaris" >/dev/null
}
