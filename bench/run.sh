#!/usr/bin/env bash
# Benchmarks the byte lists and the start-up cost of pincomp against public
# tools, on this machine, side by side. Not part of the test suite.
#
#   bench/run.sh [MiB]           (default 64)
#
# - dump (-a) of a random file against `xxd` in its default format, and
#   undump (-b) of that dump against `xxd -r -p` restoring its own plain
#   dump; every round trip must give the file back;
# - compile (-c) and decompile (-d) of a description whose pool is nearly
#   full (about 60 KB) against the program's bare start (the usage text),
#   each both writing a new output and overwriting the one before;
# - the peak resident size of each command, and of dump and undump of a
#   1 KiB file beside the large one;
# - compile and decompile of examples/dot9.txt and of that example with an
#   INIT1 of 300 lines (a pool of about 58 KB) against the floor: a C
#   program that does nothing, linked statically, built here with `cc
#   -static`, which is what starting a process costs on this machine;
# - with valgrind, the instructions (callgrind) that compile and decompile
#   of the 58 KB description execute, start-up included.
# Each time is the median of five rounds; the commands of a group take turns.
# PINCOMP=path selects a binary; otherwise a Release build is made in
# build/bench (linked statically, as it is installed). A second binary is
# timed beside the first, in the same rounds: PINCOMP_DYNAMIC=1 builds the
# dynamically linked program (PINCOMP_STATIC=OFF) in build/bench-dynamic,
# PINCOMP_BESIDE=path takes any other. Work files go to a temporary
# directory (BENCH_DIR to choose).
set -euo pipefail
cd "$(dirname "$0")/.."
mib=${1:-64}
rounds=5

if [[ -z "${PINCOMP:-}" ]]; then
  cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DPINCOMP_STATIC=ON >/dev/null
  cmake --build build/bench -j8 --target pincomp >/dev/null
  PINCOMP=$PWD/build/bench/pincomp
fi
beside=${PINCOMP_BESIDE:-}
if [[ -z "$beside" && -n "${PINCOMP_DYNAMIC:-}" ]]; then
  cmake -S . -B build/bench-dynamic -DCMAKE_BUILD_TYPE=Release -DPINCOMP_STATIC=OFF >/dev/null
  cmake --build build/bench-dynamic -j8 --target pincomp >/dev/null
  beside=$PWD/build/bench-dynamic/pincomp
fi
examples=$PWD/examples
for tool in xxd /usr/bin/time cmp awk cc; do
  command -v "$tool" >/dev/null || { echo "bench: $tool is needed" >&2; exit 1; }
done
work=${BENCH_DIR:-$(mktemp -d)}
mkdir -p "$work"
trap '[[ -z "${BENCH_DIR:-}" ]] && rm -rf "$work"' EXIT
cd "$work"

# Nanoseconds that one run of a command takes, averaged over `runs` runs,
# each timed on its own. With `new`, the output file is removed before each
# run (outside the clock), so that every run writes a new file; with `over`,
# every run overwrites the file that the run before it wrote; with `-` the
# command writes no file.
timed() {
  local runs=$1 how=$2 out=$3
  shift 3
  local total=0 start end
  for ((i = 0; i < runs; i++)); do
    [[ $how == new ]] && rm -f "$out"
    start=${EPOCHREALTIME/./}
    "$@" >/dev/null 2>&1 || true
    end=${EPOCHREALTIME/./}
    total=$((total + end - start))
  done
  echo $((total * 1000 / runs))
}

# Wraps a command whose standard output is its result file.
to_file() {
  local out=$1
  shift
  "$@" >"$out"
}

median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
ms() { awk -v n="$1" 'BEGIN { printf "%.3f", n / 1e6 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
peak_kb() { /usr/bin/time -f %M -o peak.txt "$@" >/dev/null 2>&1 || true; tail -n 1 peak.txt; }

# How a binary is linked, as `file` says it.
linkage() {
  command -v file >/dev/null || { echo "linkage unknown"; return; }
  file -b "$1" | grep -o -E 'static-pie linked|statically linked|dynamically linked' || echo "linkage unknown"
}

echo "pincomp: $PINCOMP ($(linkage "$PINCOMP"))"
[[ -n "$beside" ]] && echo "beside it: $beside ($(linkage "$beside"))"
# The character type in effect: any but C and POSIX has the program load
# the locale's files at start.
echo "character type: ${LC_ALL:-${LC_CTYPE:-${LANG:-C}}} (LC_ALL, LC_CTYPE or LANG)"
echo "random file: $mib MiB in $work"
head -c $((mib << 20)) /dev/urandom >random.bin
head -c 1024 /dev/urandom >small.bin
xxd -p random.bin >random.hex

# Round trips first: each must restore the file.
"$PINCOMP" -q -a random.bin random.txt
"$PINCOMP" -q -b random.txt random.back
cmp random.bin random.back
xxd -r -p random.hex >random.xback
cmp random.bin random.xback
echo "round trips: pincomp -a/-b and xxd -p/-r -p both restore the file"

declare -a ours_a xxd_a ours_b xxd_b
for ((r = 0; r < rounds; r++)); do
  ours_a+=("$(timed 1 new random.txt "$PINCOMP" -q -a random.bin random.txt)")
  xxd_a+=("$(timed 1 new random.xxd to_file random.xxd xxd random.bin)")
  ours_b+=("$(timed 1 new random.back "$PINCOMP" -q -b random.txt random.back)")
  xxd_b+=("$(timed 1 new random.xback to_file random.xback xxd -r -p random.hex)")
done
cmp random.bin random.back
a=$(median "${ours_a[@]}") xa=$(median "${xxd_a[@]}")
b=$(median "${ours_b[@]}") xb=$(median "${xxd_b[@]}")
printf '%-28s %10s ms   %-22s %10s ms   ratio %s (needs 4)\n' "pincomp -a" "$(ms "$a")" \
  "xxd" "$(ms "$xa")" "$(ratio "$xa" "$a")"
printf '%-28s %10s ms   %-22s %10s ms   ratio %s (needs 2)\n' "pincomp -b" "$(ms "$b")" \
  "xxd -r -p" "$(ms "$xb")" "$(ratio "$xb" "$b")"

"$PINCOMP" -q -a small.bin small.txt
rm -f random.txt random.back small.back
echo "peak resident size (KB, /usr/bin/time %M):"
big_a=$(peak_kb "$PINCOMP" -q -a random.bin random.txt)
small_a=$(peak_kb "$PINCOMP" -q -a small.bin small.txt)
big_b=$(peak_kb "$PINCOMP" -q -b random.txt random.back)
small_b=$(peak_kb "$PINCOMP" -q -b small.txt small.back)
printf '  pincomp -a  %s MiB: %6s   1 KiB: %6s   difference %s\n' "$mib" "$big_a" "$small_a" \
  $((big_a - small_a))
printf '  pincomp -b  %s MiB: %6s   1 KiB: %6s   difference %s\n' "$mib" "$big_b" "$small_b" \
  $((big_b - small_b))
printf '  xxd         %s MiB: %6s\n' "$mib" "$(peak_kb xxd random.bin)"
printf '  xxd -r -p   %s MiB: %6s\n' "$mib" "$(peak_kb xxd -r -p random.hex)"
rm -f random.* small.*

# A description whose code sequences fill the pool to about 60 KB.
awk 'BEGIN {
  print "TYPE=DOT"; print "COMMENT=a description with a nearly full pool"
  print "ENV_NAME=BENCH"; print "LOG_NAME=bench.log"; print "FONT_PATH=/fonts"
  print "PAGE_WIDTH=8.5in"; print "PAGE_HEIGHT=11in"; print "FORM_LENGTH=11in"
  print "RESOLUTION=120 72"; print "COLUMNS=960"; print "ONE_LINE_FEED=8"
  print "BLANK_WIDTH=12"; print "METHOD=1 1"; print "MAX_WIDTH=960"; print "PINS=7 0"
  print "MAX_LF=85"; print "FF_METHOD=FF"; print "S_OPTION=DOUBLE_STRIKE"
  n = split("INIT1 INIT2 EXIT GRAPH_MODE GRAPH_END LINE_FEED FORM_FEED POS_X", names, " ")
  for (k = 1; k <= n; k++) {
    printf "%s=ESC '\''@", names[k]
    for (l = 0; l < 207; l++)
      printf " \\\n  ESC \"*\" 1 0x1B 033 ^M CR LF BYTE (ONE_LF * (216 / RES_Y)) WORD_LH (PIXELS + 3) DEC3 (POS_X)"
    print ""
  }
}' >full.txt
"$PINCOMP" -q -c full.txt full.dot
echo "description: $(wc -c <full.txt) bytes of text, $(wc -c <full.dot) bytes of parameter file"
decompiles=yes
"$PINCOMP" -q -d full.dot full.out >/dev/null 2>&1 || decompiles=no

# Overwriting a file costs what the file system takes to free the old
# file's blocks, which on some disks (those that discard freed blocks at
# once) is a good part of a millisecond; a new file costs nothing of the
# kind. Both are timed, since users do both.
runs=100
declare -a bare compile_new compile_over decompile_new decompile_over
for ((r = 0; r < rounds; r++)); do
  bare+=("$(timed $runs - - "$PINCOMP")")
  compile_new+=("$(timed $runs new full.dot "$PINCOMP" -q -c full.txt full.dot)")
  compile_over+=("$(timed $runs over full.dot "$PINCOMP" -q -c full.txt full.dot)")
  if [[ $decompiles == yes ]]; then
    decompile_new+=("$(timed $runs new full.out "$PINCOMP" -q -d full.dot full.out)")
    decompile_over+=("$(timed $runs over full.out "$PINCOMP" -q -d full.dot full.out)")
  fi
done
s=$(median "${bare[@]}")
printf '%-36s %8s ms\n' "pincomp (usage, bare start)" "$(ms "$s")"
against_bare() {
  local label=$1 t
  t=$(median "${@:2}")
  printf '%-36s %8s ms   ratio to the bare start %s (needs at most 1.5)\n' "$label" "$(ms "$t")" \
    "$(ratio "$t" "$s")"
}
against_bare "pincomp -c, new output" "${compile_new[@]}"
against_bare "pincomp -c, output overwritten" "${compile_over[@]}"
if [[ $decompiles == yes ]]; then
  against_bare "pincomp -d, new output" "${decompile_new[@]}"
  against_bare "pincomp -d, output overwritten" "${decompile_over[@]}"
else
  echo "pincomp -d: this build does not decompile yet"
fi
printf 'peak resident size (KB): bare %s, -c %s' "$(peak_kb "$PINCOMP")" \
  "$(peak_kb "$PINCOMP" -q -c full.txt full.dot)"
[[ $decompiles == yes ]] && printf ', -d %s' "$(peak_kb "$PINCOMP" -q -d full.dot full.out)"
echo

# The floor: what starting a process costs here, a C program that does
# nothing, linked statically.
echo 'int main(void) { return 0; }' >floor.c
cc -static -O2 floor.c -o floor 2>/dev/null || {
  echo "bench: cc -static cannot link a C program here (no static C library?)" >&2
  exit 1
}
# examples/dot9.txt, and the same with an INIT1 of 300 lines of eight items
# groups each, which makes a pool of about 58 KB.
cp "$examples/dot9.txt" dot9.txt
awk -v group='ESC "@" 27 0x1b LONG_LH 123456 BYTE ((ONE_LF*3)+7)' '
  /^INIT1=/ {
    for (l = 1; l <= 300; l++) {
      line = l == 1 ? "INIT1=" : " "
      for (g = 0; g < 8; g++) line = line (g > 0 || l > 1 ? " " : "") group
      print line (l < 300 ? " \\" : "")
    }
    next
  }
  { print }' dot9.txt >pool.txt
"$PINCOMP" -q -c dot9.txt dot9.dot
"$PINCOMP" -q -c pool.txt pool.dot
echo "examples/dot9.txt: $(wc -c <dot9.txt) bytes of text, $(wc -c <dot9.dot) bytes of parameter file"
echo "with its long INIT1: $(wc -c <pool.txt) bytes of text, $(wc -c <pool.dot) bytes of parameter file"

# Each command both writes a new output and overwrites the one before, as
# above: the floor writes nothing, so the file system's work of freeing the
# old file's blocks counts against the program when it overwrites.
declare -a programs=("$PINCOMP")
[[ -n "$beside" ]] && programs+=("$beside")
# The floor takes its turn before every pair of commands, so that a change
# of the machine's load within a round weighs on both sides alike.
declare -A samples
for ((r = 0; r < rounds; r++)); do
  for ((p = 0; p < ${#programs[@]}; p++)); do
    for desc in dot9 pool; do
      for how in new over; do
        samples[floor]+=" $(timed $runs - - ./floor)"
        samples[$p-c-$desc-$how]+=" $(timed $runs $how out.dot "${programs[p]}" -q -c $desc.txt out.dot)"
        samples[$p-d-$desc-$how]+=" $(timed $runs $how out.txt "${programs[p]}" -q -d $desc.dot out.txt)"
      done
    done
  done
done
# The median of the samples kept under the key $1.
median_of() {
  # shellcheck disable=SC2086 # the samples are blank-separated numbers
  median ${samples[$1]}
}
floor=$(median_of floor)
printf '%-36s %8s ms\n' "floor (empty static C program)" "$(ms "$floor")"
printf '%-22s %-28s %s\n' "ratio to the floor:" "new output" "output overwritten"
for ((p = 0; p < ${#programs[@]}; p++)); do
  name=pincomp
  ((p > 0)) && name=beside
  for desc in dot9 pool; do
    for cmd in c d; do
      new=$(median_of "$p-$cmd-$desc-new") over=$(median_of "$p-$cmd-$desc-over")
      goal=""
      [[ $desc == dot9 ]] && goal="   (goal at most 1.2)"
      printf '%-22s %8s ms  ratio %5s   %8s ms  ratio %5s%s\n' "$name -$cmd $desc" "$(ms "$new")" \
        "$(ratio "$new" "$floor")" "$(ms "$over")" "$(ratio "$over" "$floor")" "$goal"
    done
  done
done
if [[ -n "$beside" ]]; then
  # Seconds that a thousand runs of the first binary save over the second.
  saved() {
    awk -v a="$(median_of "1-$1")" -v b="$(median_of "0-$1")" \
      'BEGIN { printf "%.2f", (a - b) * 1000 / 1e9 }'
  }
  echo "what pincomp saves against the binary beside it over a thousand files:"
  for desc in dot9 pool; do
    for cmd in c d; do
      printf '  -%s %-6s %6s s (new output)   %6s s (output overwritten)\n' "$cmd" "$desc" \
        "$(saved "$cmd-$desc-new")" "$(saved "$cmd-$desc-over")"
    done
  done
fi

# Instructions, start-up included, on the 58 KB description. The bound is
# 10 % over the counts of the program before its state was redesigned
# (4.72 M for -c, 4.73 M for -d).
if command -v valgrind >/dev/null; then
  instructions() {
    rm -f callgrind.out
    valgrind --tool=callgrind --callgrind-out-file=callgrind.out "$@" >/dev/null 2>&1 || true
    awk '/^summary:/ { printf "%.2f M", $2 / 1e6 }' callgrind.out
  }
  echo "instructions (callgrind) on the 58 KB description:"
  for ((p = 0; p < ${#programs[@]}; p++)); do
    name=pincomp
    ((p > 0)) && name="beside"
    printf '  %-8s -c %s (at most 5.19 M)   -d %s (at most 5.20 M)\n' "$name" \
      "$(instructions "${programs[p]}" -q -c pool.txt out.dot)" \
      "$(instructions "${programs[p]}" -q -d pool.dot out.txt)"
  done
else
  echo "instructions: valgrind is not installed, the callgrind counts are skipped"
fi
