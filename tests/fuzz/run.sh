#!/usr/bin/env bash
# Builds the receive pump's libFuzzer target with clang (AddressSanitizer and UBSan on) and runs
# it. Usage: run.sh BUILD_DIR SOURCE_DIR [libFuzzer options, e.g. -max_total_time=60]
# Exits 77 when clang cannot build libFuzzer programs.
set -eu
build=$1
source=$(cd "$2" && pwd)
shift 2
command -v clang++ >/dev/null 2>&1 || { echo "clang++ is missing"; exit 77; }
probe=$(mktemp -d)
trap 'rm -rf "$probe"' EXIT
echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' >"$probe/p.cpp"
clang++ -fsanitize=fuzzer "$probe/p.cpp" -o "$probe/p" 2>/dev/null || { echo "clang++ has no libFuzzer"; exit 77; }

flags="-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer"
cmake -S "$source" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS="$flags" -DDRAVIK7_BENCH=OFF >/dev/null
ninja -C "$build" terminal comlib platform sim >/dev/null
build=$(cd "$build" && pwd)
clang++ -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-omit-frame-pointer \
  -I"$source" -I"$source/tests" "$source/tests/fuzz/receive_parser.cpp" "$source/tests/harness/scripted_line.cpp" \
  "$build/libterminal.a" "$build/libcomlib.a" "$build/libplatform.a" "$build/libsim.a" \
  -lncursesw -o "$build/fuzz_receive_parser"
corpus="$build/fuzz_receive_parser.corpus"
mkdir -p "$corpus"
exec "$build/fuzz_receive_parser" "$corpus" "$@"
