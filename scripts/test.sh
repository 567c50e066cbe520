#!/usr/bin/env bash
# Installs what is needed, builds and runs every test.
# SANITIZE=1 builds into build-san/ with AddressSanitizer and UBSan.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
if [ "${SANITIZE:-0}" = 1 ]; then
  export BUILD_DIR=${BUILD_DIR:-build-san}
  scripts/build.sh -DTESK_SANITIZE=ON -DTESK_BENCH=OFF
else
  scripts/build.sh
fi
dir=${BUILD_DIR:-build}
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$dir" --output-on-failure -j"$(nproc)"
