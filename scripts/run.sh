#!/usr/bin/env bash
# Installs what is needed, builds and starts the program on its default data set.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
scripts/build.sh
exec "${BUILD_DIR:-build}/gui/tesk" "$@"
