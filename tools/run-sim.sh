#!/usr/bin/env bash
# Builds dravik7 and runs it against the built-in simulated frame in a fresh scratch working
# directory (which holds the default labels and help files). Arguments go to dravik7, e.g. /T=Y.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
generator=()
command -v ninja >/dev/null 2>&1 && generator=(-G Ninja)
cmake -S "$top" -B "$top/build" "${generator[@]}" >/dev/null
cmake --build "$top/build" -j "$(nproc 2>/dev/null || echo 2)" --target dravik7 >/dev/null
scratch=$(mktemp -d "${TMPDIR:-/tmp}/dravik7.XXXXXX")
cp "$top"/data/* "$scratch"/
echo "Working directory: $scratch"
cd "$scratch"
for n in 1 2 3 4; do
  var=DRAVIK7_COM$n
  export "$var=${!var:-sim}"
done
exec "$top/build/dravik7" "$@"
