#!/usr/bin/env bash
# Builds dravik7 and runs it against the built-in simulated frame through the launcher of the build
# tree, build/dravik7-run, in the frame "sim"'s working folder: kept from run to run under
# ${XDG_STATE_HOME:-~/.local/state}/dravik7/sim, made on first use with the data files, so the
# configuration saved in the exit file at the end of one run is recalled by the next.
#   tools/run-sim.sh [--fresh] [dravik7 options, e.g. /T=Y]
# --fresh (or DRAVIK7_SIM_FRESH=1) runs in a new scratch folder instead, as a first start would,
# and removes it when the program ends. DRAVIK7_BUILD_DIR names a build to run as it is, without
# building. Every COM port without a DRAVIK7_COMn of its own is the simulated frame.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)

fresh=${DRAVIK7_SIM_FRESH:-}
[ "$fresh" = 0 ] && fresh=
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
  log=$(mktemp "${TMPDIR:-/tmp}/dravik7-configure.XXXXXX")
  echo "Configuring $build ..."
  if ! cmake -S "$top" -B "$build" "${generator[@]}" >"$log" 2>&1; then
    cat "$log" >&2
    rm -f "$log"
    exit 1
  fi
  rm -f "$log"
  echo "Building dravik7 in $build ..."
  cmake --build "$build" -j "$(nproc 2>/dev/null || echo 2)" --target dravik7
fi
[ -x "$build/dravik7-run" ] || { echo "run-sim.sh: $build has no dravik7-run; configure it again" >&2; exit 1; }

for n in 1 2 3 4; do
  var=DRAVIK7_COM$n
  export "$var=${!var:-sim}"
done
if [ -z "$fresh" ]; then
  exec "$build/dravik7-run" --name sim "$@"
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/dravik7.XXXXXX")
# A hang-up reaches the program as well; the folder goes once it has ended.
trap : HUP INT TERM
status=0
"$build/dravik7-run" --dir "$work" "$@" || status=$?
rm -rf "$work"
echo "The fresh folder $work is removed."
exit "$status"
