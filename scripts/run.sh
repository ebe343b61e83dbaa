#!/usr/bin/env bash
# Installs what is missing, builds what it runs (the three libraries, regsvr
# and TimekeepTest; no tests), registers the libraries and starts the test
# host in a working folder (default: ./work, so Timekeep.ini lands there).
# Without a display it says so and exits non-zero, unless --offscreen is given.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
offscreen=0
workdir="$here/work"
while [ $# -gt 0 ]; do
  case "$1" in
    --offscreen) offscreen=1 ;;
    --workdir) shift; workdir=$1 ;;
    *) echo "usage: $0 [--offscreen] [--workdir DIR]" >&2; exit 2 ;;
  esac
  shift
done
# Said before the build, which would be in vain without a display.
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  if [ "$offscreen" -eq 1 ]; then
    export QT_QPA_PLATFORM=offscreen
  else
    echo "no display: set DISPLAY (or run under xvfb-run), or pass --offscreen" >&2
    exit 1
  fi
fi
build=${TIMEKEEP_BUILD_DIR:-$here/build}
echo "run.sh: building Keyhive, Tmkp_2, Logpane, regsvr and TimekeepTest in $build (the first build takes a few minutes), then starting TimekeepTest in $workdir"
"$here/scripts/build.sh" Keyhive Tmkp_2 Logpane regsvr TimekeepTest
for lib in libKeyhive.so libTmkp_2.so libLogpane.so; do
  "$build/bin/regsvr" "$build/lib/$lib"
done
mkdir -p "$workdir"
cd "$workdir"
exec "$build/bin/TimekeepTest"
