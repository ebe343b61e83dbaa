#!/usr/bin/env bash
# Configures and builds into build/ (or $TIMEKEEP_BUILD_DIR): the targets
# given as arguments, or everything without arguments.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
source "$here/scripts/deps.sh"
timekeep_need_packages "${TIMEKEEP_BUILD_PACKAGES[@]}"
build=${TIMEKEEP_BUILD_DIR:-$here/build}
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
if [ $# -gt 0 ]; then
  cmake --build "$build" -j "$(nproc)" --target "$@"
else
  cmake --build "$build" -j "$(nproc)"
fi
