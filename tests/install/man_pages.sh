#!/usr/bin/env bash
# The man pages as built: no complaint from mandoc's linter or from groff with all warnings on,
# man(1) shows each one, and each carries the version.
# Usage: man_pages.sh BUILD_DIR VERSION
set -u
build=$1 version=$2
linters=0
failed=0
complain() { echo "FAIL: $*"; failed=1; }
for page in dravik7 framesim dravik7-run; do
  roff=$build/man/$page.1
  [ -f "$roff" ] || { complain "$roff was not made"; continue; }
  if command -v mandoc >/dev/null; then
    linters=1
    out=$(mandoc -Tlint -Wall "$roff" 2>&1)
    [ -z "$out" ] || complain "mandoc -Tlint on $page.1: $out"
  fi
  if command -v groff >/dev/null; then
    linters=1
    out=$(groff -man -ww -z "$roff" 2>&1)
    [ -z "$out" ] || complain "groff -ww on $page.1: $out"
  fi
  head -n 1 "$roff" | grep -qF "\"dravik7 $version\"" || complain "$page.1 does not carry version $version"
  if command -v man >/dev/null; then
    shown=$(MANWIDTH=80 man -l "$roff" 2>&1 </dev/null)
    grep -q "^NAME" <<<"$shown" && grep -qF "$page" <<<"$shown" || complain "man -l does not show $page.1"
  fi
  gz=$build/man/$page.1.gz
  [ ! -f "$gz" ] || cmp -s <(gzip -dc "$gz") "$roff" || complain "$page.1.gz is not $page.1"
done
[ $linters = 1 ] || { echo "neither mandoc nor groff is installed"; exit 77; }
[ $failed = 0 ] && echo PASS
exit $failed
