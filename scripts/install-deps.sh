#!/usr/bin/env bash
# Installs the Debian 12 packages the project needs. As root it runs apt-get; otherwise it
# prints the command to run when something is missing.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config git
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev libqt6svg6 qt6-qpa-plugins libgl-dev
  qt6-l10n-tools qt6-tools-dev qt6-translations-l10n
  qcoro-qt6-dev nlohmann-json3-dev libqscintilla2-qt6-dev qtkeychain-qt6-dev libgumbo-dev
  libcpp-httplib-dev libssl-dev zlib1g-dev libbrotli-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-roboto fonts-material-design-icons-iconfont
  dbus dbus-x11 gnome-keyring xvfb xauth at-spi2-core
  clang-14 libclang-rt-14-dev jq hyperfine
  desktop-file-utils appstream dpkg-dev tzdata python3
)

missing=()
for package in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
else
  echo "Missing packages. Run as root:" >&2
  echo "  apt-get install -y ${missing[*]}" >&2
  exit 1
fi
