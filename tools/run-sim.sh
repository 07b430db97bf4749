#!/usr/bin/env bash
# Builds dravik7 and runs it against the built-in simulated frame. It works in one folder that is
# kept from run to run, ${XDG_STATE_HOME:-~/.local/state}/dravik7/sim (its path is printed),
# made on first use with the shipped data files (the default labels and the help files), so that
# the configuration saved in the exit file at the end of one run is recalled by the next.
#   tools/run-sim.sh [--fresh] [dravik7 options, e.g. /T=Y]
# --fresh (or DRAVIK7_SIM_FRESH=1) runs in a new scratch folder instead, as a first start would.
# DRAVIK7_BUILD_DIR names a build to run as it is, without building.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)

fresh=${DRAVIK7_SIM_FRESH:-}
if [ "${1:-}" = "--fresh" ]; then
  fresh=1
  shift
fi

if [ -n "${DRAVIK7_BUILD_DIR:-}" ]; then
  build=$(cd "$DRAVIK7_BUILD_DIR" && pwd)
else
  build=$top/build
  generator=()
  command -v ninja >/dev/null 2>&1 && generator=(-G Ninja)
  cmake -S "$top" -B "$build" "${generator[@]}" >/dev/null
  cmake --build "$build" -j "$(nproc 2>/dev/null || echo 2)" --target dravik7 >/dev/null
fi

if [ -n "$fresh" ] && [ "$fresh" != 0 ]; then
  work=$(mktemp -d "${TMPDIR:-/tmp}/dravik7.XXXXXX")
  cp "$top"/data/* "$work"/
  echo "Working directory (fresh, not kept): $work"
else
  state=${XDG_STATE_HOME:-$HOME/.local/state}
  work=$state/dravik7/sim
  mkdir -p "$work"
  chmod 700 "$work"
  # Shipped data files the folder lacks or holds in an older copy (all of them on first use), so
  # an updated help text reaches the kept folder; a copy changed there since is left alone.
  cp -u "$top"/data/* "$work"/
  echo "Working directory (kept between runs; --fresh for a new one): $work"
fi
cd "$work"
for n in 1 2 3 4; do
  var=DRAVIK7_COM$n
  export "$var=${!var:-sim}"
done
exec "$build/dravik7" "$@"
