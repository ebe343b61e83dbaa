#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz/ (or $TIMEKEEP_FUZZ_BUILD_DIR)
# and runs each one for the given number of seconds (default 60).
# Usage: scripts/fuzz.sh [SECONDS]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
source "$here/scripts/deps.sh"
timekeep_need_packages "${TIMEKEEP_BUILD_PACKAGES[@]}" clang libclang-rt-dev
build=${TIMEKEEP_FUZZ_BUILD_DIR:-$here/build-fuzz}
if [ ! -f "$build/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTIMEKEEP_FUZZ=ON >/dev/null
fi
targets=$(cmake --build "$build" --target help | sed -n 's/^\(fuzz_[A-Za-z0-9_]*\):.*/\1/p' | sort -u)
[ -n "$targets" ] || { echo "no fuzz targets found" >&2; exit 1; }
cmake --build "$build" --target $targets
status=0
for t in $targets; do
  corpus="$build/corpus/$t"
  mkdir -p "$corpus"
  echo "== $t for ${seconds}s"
  if ! (cd "$build" && "$build/bin/$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 "$corpus"); then
    echo "$t found a failure (crash input in $build)" >&2
    status=1
  fi
done
exit $status
