#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test through ctest.
#   ./test.sh          default build, all tests
#   ./test.sh --asan   AddressSanitizer + UndefinedBehaviorSanitizer build, all tests
#   ./test.sh --fuzz   every libFuzzer target for a bounded time (FUZZ_SECONDS, default 60)
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh

mode="${1:-default}"
velmaris_install_packages

case "$mode" in
  default)
    velmaris_build build
    velmaris_install_tree build
    cd build && ctest --output-on-failure --timeout 600 -j "$(nproc)"
    ;;
  --asan)
    export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
    export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
    velmaris_build build-asan -DVELMARIS_SANITIZE=ON -DVELMARIS_BENCH=OFF
    cd build-asan && ctest --output-on-failure --timeout 1200 -j "$(nproc)"
    ;;
  --fuzz)
    velmaris_build build-fuzz -DVELMARIS_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug
    seconds="${FUZZ_SECONDS:-60}"
    status=0
    for target in build-fuzz/fuzz/fuzz_*; do
      [[ -x "$target" ]] || continue
      name="$(basename "$target")"
      corpus="build-fuzz/corpus/$name"
      mkdir -p "$corpus"
      seeds="fuzz/seeds/${name#fuzz_}"
      echo "== $name (${seconds}s)"
      if [[ -d "$seeds" ]]; then
        "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 "$corpus" "$seeds" || status=1
      else
        "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 "$corpus" || status=1
      fi
    done
    exit $status
    ;;
  *)
    echo "usage: $0 [--asan|--fuzz]" >&2
    exit 2
    ;;
esac
