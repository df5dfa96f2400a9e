#!/usr/bin/env bash
# Builds pincomp and runs every test twice: once in a plain build with g++,
# once under AddressSanitizer and UndefinedBehaviorSanitizer with clang++
# (g++ when clang++ is missing). Warnings are errors in both builds.
set -euo pipefail
cd "$(dirname "$0")"
jobs=$(nproc 2>/dev/null || echo 2)

run_suite() {
  local dir=$1
  shift
  cmake -S . -B "$dir" -DPINCOMP_WERROR=ON "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  ctest --test-dir "$dir" -j "$jobs" --output-on-failure
}

run_suite build/check -DCMAKE_CXX_COMPILER=g++
sanitizer_compiler=$(command -v clang++ || command -v g++)
run_suite build/sanitize -DPINCOMP_SANITIZE=ON -DCMAKE_CXX_COMPILER="$sanitizer_compiler"
