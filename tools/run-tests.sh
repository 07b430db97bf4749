#!/usr/bin/env bash
# Builds dravik7 and runs every test: plain in build/; then the two programs alone, without the
# test tools, in build-package/, made into a Debian package that is checked, unpacked and run; then
# under AddressSanitizer and UndefinedBehaviorSanitizer in build-asan/. On a fresh machine run as
# root it first installs what is missing with apt-get.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"

packages=(cmake ninja-build g++ clang libgtest-dev libgmock-dev libbenchmark-dev libncurses-dev tmux procps ser2net
  dpkg-dev lintian mandoc groff-base man-db)
missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing: ${missing[*]}"
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
  else
    echo "Missing packages (run as root to install): ${missing[*]}" >&2
  fi
fi

# The tests make pseudo-terminals (tmux panes, framesim's lines). Where it can (root, mount
# namespaces), ctest runs with a /dev/pts of its own, so that no process outside the run, such as
# a terminal left over from another run that reopens its line by a path whose number is free
# again, can open and read them.
own_ptys='mount -t devpts -o newinstance,ptmxmode=0666 devpts /dev/pts && mount --bind /dev/pts/ptmx /dev/ptmx'
private_ptys() {
  [ "$(id -u)" -eq 0 ] && command -v unshare >/dev/null 2>&1 || return 1
  unshare -m --propagation private bash -c "$own_ptys" >/dev/null 2>&1
}
with_private_ptys() {
  if private_ptys; then
    unshare -m --propagation private bash -c "$own_ptys"' && exec "$@"' private "$@"
  else
    "$@"
  fi
}
run_ctest() { with_private_ptys ctest "$@"; }

generator=()
command -v ninja >/dev/null 2>&1 && generator=(-G Ninja)
jobs=$(nproc 2>/dev/null || echo 2)

echo "== plain build and tests"
cmake -S . -B build "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$jobs"
run_ctest --test-dir build -j "$jobs" --output-on-failure

echo "== the programs without the test tools (GoogleTest and Google Benchmark out of reach), the package"
cmake -S . -B build-package "${generator[@]}" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
  -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON --no-warn-unused-cli
cmake --build build-package -j "$jobs"
with_private_ptys bash tests/package/installed.sh build-package .

echo "== AddressSanitizer + UndefinedBehaviorSanitizer build and tests"
cmake -S . -B build-asan "${generator[@]}" -DCMAKE_BUILD_TYPE=Debug -DDRAVIK7_SANITIZE=ON -DDRAVIK7_BENCH=OFF
cmake --build build-asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
  run_ctest --test-dir build-asan -j "$jobs" --output-on-failure
echo "== all tests passed"
