#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need (Debian 12).
set -euo pipefail
pkgs=(build-essential cmake ninja-build pkg-config
      libgtest-dev libgmock-dev libbenchmark-dev
      qt6-base-dev libgl-dev fonts-dejavu-core fonts-liberation2
      qt6-translations-l10n adwaita-icon-theme
      libssl-dev python3-dbf clang libclang-rt-14-dev
      libreoffice-writer-nogui)
missing=()
# The raw printer's lp, and Calc beside Writer for the office macros.
pkgs+=(cups-client libreoffice-calc-nogui)
# The screen tests render a printed PDF page and read its text.
pkgs+=(poppler-utils)
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update
$sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
