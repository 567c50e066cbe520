#!/usr/bin/env bash
# Builds the fuzz targets with clang into build-fuzz/ and runs them side by
# side, each for FUZZ_SECONDS (default 60): the table engine over files made
# of the fuzzer's bytes, and the expression compiler and machine over texts.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${FUZZ_BUILD_DIR:-build-fuzz}
secs=${FUZZ_SECONDS:-60}
targets=(engine eval)
cmake -S . -B "$dir" -G Ninja -DTESK_FUZZ=ON -DTESK_GUI=OFF -DTESK_BENCH=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -Wno-unknown-warning-option"
ninja -C "$dir" -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" "${targets[@]/%/_fuzz}"
pids=()
for t in "${targets[@]}"; do
  corpus="$dir/corpus-$t"
  mkdir -p "$corpus"
  TESK_FUZZ_SEED_DIR="$corpus" UBSAN_OPTIONS=print_stacktrace=1 "$dir/fuzz/${t}_fuzz" \
    -max_total_time="$secs" -max_len=16384 -timeout=10 "$corpus" >"$dir/fuzz-$t.log" 2>&1 &
  pids+=($!)
done
status=0
for i in "${!targets[@]}"; do
  if ! wait "${pids[$i]}"; then
    echo "fuzz target ${targets[$i]} failed:" >&2
    tail -n 60 "$dir/fuzz-${targets[$i]}.log" >&2
    status=1
  fi
done
for t in "${targets[@]}"; do tail -n 2 "$dir/fuzz-$t.log"; done
exit $status
