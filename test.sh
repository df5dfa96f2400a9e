#!/usr/bin/env bash
# Builds pincomp and runs every test twice: once in a plain build with g++,
# once under AddressSanitizer and UndefinedBehaviorSanitizer with clang++
# (g++ when clang++ is missing); then the library's tests on several threads
# once more under ThreadSanitizer. Warnings are errors in every build, and
# every source must be formatted as .clang-format says.
#
#   ./test.sh [-j JOBS]
#
# JOBS (or the environment variable PINCOMP_JOBS) is how many compilers,
# tests and fuzzing processes run at once; by default as many as the
# machine has cores. PINCOMP_FUZZ_SECONDS is each fuzz target's time
# (25 s by default).
set -euo pipefail
cd "$(dirname "$0")"
jobs=${PINCOMP_JOBS:-$(nproc 2>/dev/null || echo 2)}
while getopts "j:" option; do
  case $option in
    j) jobs=$OPTARG ;;
    *) sed -n '2,/^set -euo/p' "$0" | sed -e '/^set -euo/d' -e 's/^# \{0,1\}//' >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
if ! [[ $jobs =~ ^[1-9][0-9]*$ ]]; then
  echo "the job count must be a number of 1 or more: $jobs" >&2
  exit 2
fi

# The JSON library of --inspect --json and of pincomp-lsp (Debian's
# nlohmann-json3-dev, headers only), installed here when it is missing and
# this runs as root, as CI does.
if [[ ! -e /usr/include/nlohmann/json.hpp && $(id -u) -eq 0 ]] && command -v apt-get >/dev/null; then
  echo "installing nlohmann-json3-dev" >&2
  export DEBIAN_FRONTEND=noninteractive
  if ! { apt-get install -y -qq nlohmann-json3-dev ||
    { apt-get update -qq && apt-get install -y -qq nlohmann-json3-dev; }; } >/dev/null 2>&1; then
    echo "cannot install nlohmann-json3-dev, which the program needs" >&2
    exit 1
  fi
fi

if command -v clang-format >/dev/null; then
  find src include tests fuzz tools lsp web -name '*.cc' -o -name '*.h' | sort | xargs clang-format --dry-run -Werror
else
  echo "clang-format not found: the format check is skipped" >&2
fi

# Neovim drives pincomp-lsp in one test, and Vim opens descriptions in
# another; without them those tests are skipped (CI installs both and fails
# a test whose editor is missing).
if ! command -v nvim >/dev/null; then
  echo "nvim not found: the Neovim client test (neovim_client) is skipped" >&2
fi
if ! command -v vim >/dev/null; then
  echo "vim not found: the Vim test of the file type and syntax groups (vim_file_type) is skipped" >&2
fi
# The Python module's tests need python3 (and no package of its own).
if ! command -v python3 >/dev/null; then
  echo "python3 not found: the Python module's tests (python_module) are skipped" >&2
fi

# The TextMate grammar's test runs vscode-tmgrammar-test, installed from npm
# into build/npm (never globally) when npm is there. In CI a failed install
# fails the run; elsewhere the test is skipped and this says so.
grammar_tool=build/npm/node_modules/.bin/vscode-tmgrammar-test
if [[ ! -x $grammar_tool ]]; then
  if command -v npm >/dev/null; then
    mkdir -p build/npm
    if ! npm install --prefix build/npm --no-audit --no-fund --loglevel=error \
      vscode-tmgrammar-test@0.1.3 >build/npm/install.log 2>&1; then
      echo "npm install of vscode-tmgrammar-test failed (see build/npm/install.log)" >&2
      if [[ ${CI:-} == true ]]; then exit 1; fi
      echo "the grammar test (textmate_grammar) is skipped" >&2
    fi
  else
    echo "npm not found: the grammar test (textmate_grammar) is skipped" >&2
  fi
fi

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

# The library's calls on several threads at once, under ThreadSanitizer:
# the program and the library's tests alone.
cmake -S . -B build/threads -DPINCOMP_WERROR=ON -DPINCOMP_THREAD_SANITIZE=ON \
  -DCMAKE_CXX_COMPILER="$sanitizer_compiler" >/dev/null
cmake --build build/threads -j "$jobs" --target pincomp pincomp_library_tests
ctest --test-dir build/threads -j "$jobs" -R '^LibraryTest' --output-on-failure

# The page: the library built as WebAssembly with emscripten, held against
# the program just built, first under node, then in headless Chromium through
# the page itself (opened from disk, time-limited so that a browser that
# hangs fails the run instead of holding it). The page in web/ is the one
# the build writes.
if command -v emcc >/dev/null && command -v node >/dev/null; then
  cmake --preset wasm >/dev/null
  cmake --build --preset wasm -j "$jobs"
  node tests/web/module_test.js build/check/pincomp build/wasm/pincomp_module.js build/wasm/module-check
  if ! cmp -s web/pincomp.html build/wasm/pincomp.html; then
    echo "web/pincomp.html is not what the build writes: cp build/wasm/pincomp.html web/" >&2
    exit 1
  fi
  if command -v chromium >/dev/null; then
    timeout 300 node tests/web/page_test.js build/check/pincomp build/wasm/pincomp.html build/wasm/page-check
  else
    echo "chromium not found: the page was not tested in a browser" >&2
  fi
else
  echo "emcc or node not found: the WebAssembly build and the page were not tested" >&2
fi

# Every fuzz target for a bounded time (all together well under ten minutes);
# any finding fails the run. fuzz/run.sh needs clang++ and its libFuzzer.
if command -v clang++ >/dev/null; then
  fuzz/run.sh -j "$jobs" all "${PINCOMP_FUZZ_SECONDS:-25}"
else
  echo "clang++ not found: the fuzz targets were not run" >&2
fi
