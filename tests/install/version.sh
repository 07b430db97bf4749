#!/usr/bin/env bash
# --version: each program prints the project's version and ends at once with status 0, in a folder
# without the data files, without a terminal and whatever else is on the command line.
# Usage: version.sh BUILD_DIR VERSION
set -u
build=$(cd "$1" && pwd) version=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/version.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
failed=0
check() {
  local expected=$1
  shift
  local out code
  out=$(cd "$work" && "$@" </dev/null 2>&1)
  code=$?
  [ "$code" = 0 ] && [ "$out" = "$expected" ] ||
    { echo "FAIL: $* printed '$out' with status $code, not '$expected'"; failed=1; }
}
check "dravik7 $version" "$build/dravik7" --version
check "dravik7 $version" "$build/dravik7" /T=Y --version COM2
check "framesim (dravik7) $version" "$build/framesim" --version
check "dravik7-run (dravik7) $version" "$build/dravik7-run" --version
[ -z "$(ls -A "$work")" ] || { echo "FAIL: --version left files: $(ls -A "$work")"; failed=1; }
[ $failed = 0 ] && echo PASS
exit $failed
