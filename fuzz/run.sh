#!/usr/bin/env bash
# Builds the fuzz targets and runs each of them for a given time.
#
#   fuzz/run.sh [-j JOBS] [-m BYTES] [-B DIR] TARGET... SECONDS
#   fuzz/run.sh -c [-B DIR] TARGET...
#
# TARGET is a target's name (description, byte_list, dot_file, command_line,
# test_command, ...; `fuzz/run.sh -l` lists them) or `all`. SECONDS is the
# time for each target. With -j, each target runs JOBS fuzzing processes at
# once and goes on after a finding, so that a long run collects every one;
# the targets are built with JOBS compilers at once (without -j, with as
# many as the machine has cores).
# With -m, inputs grow up to BYTES (libFuzzer's own limit otherwise, a few
# kilobytes): a parameter file with a full pool needs 65755.
#
# Everything lives in build/fuzz (or DIR, from the top of the tree): the
# growing corpus of each target in corpus/TARGET, the seeds in seeds/TARGET
# (the examples, the checked-in inputs of fuzz/corpus/TARGET and parameter
# files compiled from the descriptions), the findings in findings/TARGET and the
# log in logs/TARGET.log.
# The script fails when any target found anything.
#
# With -c nothing is fuzzed: each target's corpus and seeds are replayed
# through a build for source coverage (DIR-coverage), and llvm-cov
# reports the lines and branches of src/ that they reach.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=$root/build/fuzz
jobs=1
build_jobs=$(nproc 2>/dev/null || echo 2)
max_len=
coverage=false

usage() {
  sed -n '2,/^set -euo/p' "$0" | sed -e '/^set -euo/d' -e 's/^# \{0,1\}//' >&2
  exit 2
}

configure() {
  cmake -S "$root" -B "$build" -DPINCOMP_FUZZ=ON -DPINCOMP_WERROR=ON \
    -DCMAKE_CXX_COMPILER="${FUZZ_CXX:-clang++}" >/dev/null
}

known_targets() {
  for source in "$root"/fuzz/*_fuzzer.cc; do
    name=$(basename "$source" _fuzzer.cc)
    echo "$name"
  done
}

while getopts "j:m:B:clh" option; do
  case $option in
    j) jobs=$OPTARG build_jobs=$OPTARG ;;
    m) max_len=$OPTARG ;;
    B) build=$(realpath -m "$OPTARG") ;;
    c) coverage=true ;;
    l) known_targets; exit 0 ;;
    *) usage ;;
  esac
done
shift $((OPTIND - 1))
if $coverage; then
  [ $# -ge 1 ] || usage
  set -- "$@" 0
fi
[ $# -ge 2 ] || usage
seconds=${!#}
[[ $seconds =~ ^[0-9]+$ ]] || usage
targets=()
for name in "${@:1:$#-1}"; do
  if [ "$name" = all ]; then
    mapfile -t -O "${#targets[@]}" targets < <(known_targets)
  elif [ -f "$root/fuzz/${name}_fuzzer.cc" ]; then
    targets+=("$name")
  else
    echo "fuzz/run.sh: no target $name (fuzz/run.sh -l lists them)" >&2
    exit 2
  fi
done

if $coverage; then
  cover=$build-coverage
  cmake -S "$root" -B "$cover" -DPINCOMP_FUZZ=ON -DPINCOMP_FUZZ_COVERAGE=ON \
    -DCMAKE_CXX_COMPILER="${FUZZ_CXX:-clang++}" >/dev/null
  cover_list=()
  for name in "${targets[@]}"; do cover_list+=("fuzz_$name"); done
  cmake --build "$cover" -j "$build_jobs" --target "${cover_list[@]}"
  rm -rf "$cover/profiles"
  mkdir -p "$cover/profiles"
  objects=()
  for name in "${targets[@]}"; do
    inputs=()
    for dir in "$build/corpus/$name" "$build/seeds/$name" "$root/fuzz/corpus/$name"; do
      [ -d "$dir" ] && inputs+=("$dir")
    done
    LLVM_PROFILE_FILE="$cover/profiles/$name.profraw" \
      "$cover/fuzz_$name" -runs=0 "${inputs[@]}" >/dev/null 2>&1
    objects+=(-object "$cover/fuzz_$name")
  done
  llvm-profdata merge -sparse "$cover"/profiles/*.profraw -o "$cover/fuzz.profdata"
  llvm-cov report -instr-profile="$cover/fuzz.profdata" "${objects[@]:1}" "$root/src"
  exit 0
fi

configure
build_list=(pincomp)
for name in "${targets[@]}"; do build_list+=("fuzz_$name"); done
cmake --build "$build" -j "$build_jobs" --target "${build_list[@]}"

# Seeds: the checked-in inputs of each target; for the parameter-file
# readers every example and every description seed compiled in both formats,
# for the code-sequence targets the values of the examples.
make_seeds() {
  local name=$1 seeds=$build/seeds/$1
  rm -rf "$seeds"
  mkdir -p "$seeds"
  if [ -d "$root/fuzz/corpus/$name" ]; then cp "$root/fuzz/corpus/$name"/* "$seeds"/ 2>/dev/null || true; fi
  case $name in
    description)
      cp "$root"/examples/*.txt "$seeds"/
      ;;
    dot_file | fields)
      local example base
      for example in "$root"/examples/*.txt "$root"/fuzz/corpus/description/*.txt; do
        base=$(basename "$example" .txt)
        "$build/pincomp" -qc "$example" "$seeds/$base.dot" >/dev/null 2>&1 || true
        "$build/pincomp" -qco "$example" "$seeds/$base-old.dot" >/dev/null 2>&1 || true
      done
      ;;
    test_command | byte_list)
      # Every code sequence of the examples, one a line.
      local example
      for example in "$root"/examples/*.txt; do
        sed -n 's/^[A-Z_0-9]*=//p' "$example" >"$seeds/$(basename "$example" .txt)-values"
      done
      ;;
  esac
}

failed=()
for name in "${targets[@]}"; do
  make_seeds "$name"
  corpus=$build/corpus/$name
  findings=$build/findings/$name
  log=$build/logs/$name.log
  mkdir -p "$corpus" "$findings" "$(dirname "$log")"
  flags=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
         -dict="$root/fuzz/pincomp.dict" -artifact_prefix="$findings/")
  if [ -n "$max_len" ]; then flags+=(-max_len="$max_len"); fi
  if [ "$jobs" -gt 1 ]; then
    flags+=(-fork="$jobs" -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1)
  fi
  echo "== fuzz_$name: $seconds s, $jobs process(es); log in ${log#"$root"/}"
  before=$(find "$findings" -type f | wc -l)
  status=0
  "$build/fuzz_$name" "${flags[@]}" "$corpus" "$build/seeds/$name" >"$log" 2>&1 || status=$?
  after=$(find "$findings" -type f | wc -l)
  grep -E '^(#[0-9]+: |stat::number_of_executed_units|stat::average_exec_per_sec)' "$log" |
    tail -n 3 || true
  grep -E '^#[0-9]+.*(DONE|cov:)' "$log" | tail -n 1 || true
  if [ "$status" -ne 0 ] || [ "$after" -gt "$before" ]; then
    echo "!! fuzz_$name found something (status $status); see ${log#"$root"/} and ${findings#"$root"/}"
    failed+=("$name")
  fi
done

if [ "${#failed[@]}" -ne 0 ]; then
  echo "fuzzing found faults in: ${failed[*]}" >&2
  exit 1
fi
echo "fuzzing found nothing in: ${targets[*]}"
