#!/usr/bin/env bash
# Builds the fuzz targets with clang into build-fuzz/ and runs each for
# FUZZ_SECONDS (default 60).
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${FUZZ_BUILD_DIR:-build-fuzz}
secs=${FUZZ_SECONDS:-60}
cmake -S . -B "$dir" -G Ninja -DTESK_FUZZ=ON -DTESK_GUI=OFF -DTESK_BENCH=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address -Wno-unknown-warning-option"
ninja -C "$dir" engine_fuzz
corpus="$dir/corpus-engine"
mkdir -p "$corpus"
TESK_FUZZ_SEED_DIR="$corpus" "$dir/fuzz/engine_fuzz" -max_total_time="$secs" -max_len=16384 -timeout=10 "$corpus"
