#!/usr/bin/env bash
# Installs the Debian packages that building and testing Vexlan need, when any is missing.
# As root it uses apt-get; otherwise it names the packages to install and fails.
set -eu
# man-db renders the man page for the install test; clang and its runtime
# libraries build the fuzz targets (libFuzzer, sanitizers); strace makes the
# file calls of the real binary fail for the outside fault loop.
packages=(cmake make g++ pkg-config libncurses-dev libgtest-dev libvterm-dev man-db clang
  libclang-rt-dev strace)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -ne 0 ]; then
  echo "Missing packages: ${missing[*]}" >&2
  echo "Install them with: sudo apt-get install ${missing[*]}" >&2
  exit 1
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq "${missing[@]}"
