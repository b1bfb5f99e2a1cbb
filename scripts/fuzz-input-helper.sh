#!/usr/bin/env bash
# Builds corvane-input's request fuzzer with clang++ (libFuzzer, AddressSanitizer and UBSan) in its
# own build folder and runs it for a bounded time. Exits non-zero when the fuzzer finds a crash.
#   BUILD_DIR      parent of the build folder (default /tmp)
#   FUZZ_SECONDS   how long to fuzz (default 60)
set -euo pipefail

repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD_DIR:-/tmp}/fuzz-input-helper"
seconds="${FUZZ_SECONDS:-60}"

generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
launcher=()
if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/corvane-ccache} CCACHE_BASEDIR=$repo CCACHE_NOHASHDIR=1
fi
mkdir -p "$(dirname "$build")"
cmake -S "$repo/input-helper/fuzz" -B "$build" "${generator[@]}" "${launcher[@]}" \
    -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >"$build.configure.log" 2>&1 \
    || { cat "$build.configure.log"; exit 1; }
cmake --build "$build" --target input_helper_request_fuzzer -j "$(nproc)"

# A crash's trace names functions and lines.
symbolizer=$(command -v llvm-symbolizer-14 || command -v llvm-symbolizer || true)
[ -z "$symbolizer" ] || export ASAN_SYMBOLIZER_PATH=$symbolizer UBSAN_SYMBOLIZER_PATH=$symbolizer

# The corpus grows in the build folder; the checked-in seeds stay as they are.
corpus="$build/corpus"
mkdir -p "$corpus" "$build/artifacts"
cp -n "$repo/input-helper/fuzz/corpus/"* "$corpus/"
"$build/input_helper_request_fuzzer" "$corpus" \
    -max_total_time="$seconds" -max_len=40000 -timeout=10 -print_final_stats=1 \
    -artifact_prefix="$build/artifacts/"
