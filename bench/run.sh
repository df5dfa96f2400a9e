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
#   1 KiB file beside the large one.
# Each time is the median of five rounds; the commands of a pair take turns.
# PINCOMP=path selects a binary; otherwise a Release build is made in
# build/bench. Work files go to a temporary directory (BENCH_DIR to choose).
set -euo pipefail
cd "$(dirname "$0")/.."
mib=${1:-64}
rounds=5

if [[ -z "${PINCOMP:-}" ]]; then
  cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build build/bench -j8 --target pincomp >/dev/null
  PINCOMP=$PWD/build/bench/pincomp
fi
for tool in xxd /usr/bin/time cmp awk; do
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

echo "pincomp: $PINCOMP"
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
