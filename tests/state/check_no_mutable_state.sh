#!/usr/bin/env bash
# Fails when the program's library holds a variable that can change while it
# runs: every object in a writable section (.data, .bss and their thread-local
# kin) is listed, less the entries of the allow-list below, each with its
# reason. Constant tables live in read-only sections (.rodata, and
# .data.rel.ro for those that hold addresses, which the loader fixes once
# before the program runs) and pass.
#
#   check_no_mutable_state.sh LIBRARY.a...
set -euo pipefail
command -v objdump >/dev/null || { echo "objdump is not installed: the check is skipped"; exit 0; }

# name pattern (after demangling)         why it may stay
allowed='^DW\.ref\.'  # the compiler's references from exception tables to the
                      # personality routine and the caught types, set by the loader
allowed+='|^pincomp::\(anonymous namespace\)::signalRemoval$'
                      # the one way from a signal handler, which gets no argument
                      # of the program's, to the new output file that it removes
                      # (src/program/signal_removal.cc): set and cleared by the
                      # object that owns that file, only read by the handler

failed=0
for library in "$@"; do
  # A symbol line is "address flags section<TAB>size name"; the entries of
  # the sections themselves (flag "d") are no variables.
  found=$(objdump -t "$library" | c++filt | awk -F '\t' '
    $1 ~ /[[:space:]]O[[:space:]]+\.(data|bss|tdata|tbss)([.].*)?$/ && $1 !~ /\.data\.rel\.ro/ {
      name = $2; sub(/^[0-9a-f]+[[:space:]]+/, "", name); sub(/^\.hidden[[:space:]]+/, "", name)
      print name
    }' | grep -Ev "$allowed" | sort -u || true)
  if [[ -n "$found" ]]; then
    echo "variables that a run can change, in $library:"
    printf '  %s\n' "$found"
    echo "Give each an owner that is passed as an argument, or add it to the allow-list with its reason."
    failed=1
    continue
  fi
  echo "no variable that a run can change in $library"
done
exit $failed
