#!/usr/bin/env bash
# The workers of a batch: the same batch (the best 10 of numbers of 7 to 14 digits over the
# Italian list, from standard input) on every processor the process may use, pinned to eight of
# them and to one (taskset), RUNS times each, taking turns; all must print the same. The ratio
# of one processor's time to all of theirs should reach min(processors, 8) / 2.
#
# usage: bench/phrases_workers_e2e.sh
#   RUNS=3 COUNT=200000 SEED=2000 BUILD=build   the runs, the numbers, the build folder
# Fails, and says why, when the Italian list is missing.
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/phrases_bench_common.sh
build=${BUILD:-build}
runs=${RUNS:-3}
count=${COUNT:-200000}
seed=${SEED:-2000}
program=$build/digilex
if [[ ! -f $italian ]]; then
  echo "phrases_workers_e2e: no $italian: nothing measured" >&2
  exit 1
fi
[[ -x $program ]] || { echo "phrases_workers_e2e: $program is not built" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The prepared counts and models in a cache of the run's own, made before anything is timed: in
# the user's cache, another build of the program run meanwhile (its stamp differs) makes them
# anew, and a timed run then pays for that.
export XDG_CACHE_HOME=$work/cache
mkdir -p "$XDG_CACHE_HOME"
"$program" --phrases --word-list "$italian" 2 >/dev/null || true
python3 bench/phrases_numbers.py "$count" "$seed" 7-14 >"$work/numbers"
processors=$(nproc)
first=$(taskset -cp $$ | sed 's/.*: //; s/[,-].*//')
eight=$(python3 -c 'import os; print(",".join(map(str, sorted(os.sched_getaffinity(0))[:8])))')

# timed OUT [PIN...]: the batch; prints the seconds. With NUMBERS=/dev/null, the set-up alone.
timed() {
  local out=$1
  shift
  local start=$EPOCHREALTIME
  "$@" "$program" --phrases --word-list "$italian" --top 10 - <"${NUMBERS:-$work/numbers}" \
    >"$out" || [[ -n ${NUMBERS:-} ]]
  echo "$EPOCHREALTIME - $start" | bc
}

load=$(cut -d' ' -f1-3 /proc/loadavg)
all=()
eights=()
one=()
setup=()
for ((run = 1; run <= runs; run++)); do
  setup+=("$(NUMBERS=/dev/null timed /dev/null)")
  all+=("$(timed "$work/all.out")")
  eights+=("$(timed "$work/eight.out" taskset -c "$eight")")
  one+=("$(timed "$work/one.out" taskset -c "$first")")
  if ((run == 1)) && ! { cmp -s "$work/all.out" "$work/one.out" && cmp -s "$work/all.out" "$work/eight.out"; }; then
    echo "phrases_workers_e2e: one or eight processors printed other phrases than all" >&2
    exit 1
  fi
done
read -r all_min all_median < <(stats "${all[@]}")
read -r eight_min eight_median < <(stats "${eights[@]}")
read -r one_min one_median < <(stats "${one[@]}")
read -r setup_min setup_median < <(stats "${setup[@]}")
most=$((processors < 8 ? processors : 8))
wanted=$((most / 2)).$((most % 2 * 5))
echo "load average before: $load"
echo "best 10 of $count numbers of 7-14 digits over the Italian list, $runs runs:"
echo "  $processors processors  min $all_min s  median $all_median s"
echo "  8 processors    min $eight_min s  median $eight_median s"
echo "  one processor   min $one_min s  median $one_median s"
echo "  one / 8         min $(echo "scale=2; $one_min / $eight_min" | bc)  median $(echo "scale=2; $one_median / $eight_median" | bc)"
echo "  one / all       min $(echo "scale=2; $one_min / $all_min" | bc)  median $(echo "scale=2; $one_median / $all_median" | bc)  (wanted at least $wanted)"
# The set-up (reading the list and the frequencies, the index) is the part no worker shares.
echo "  the set-up alone (no numbers)  min $setup_min s  median $setup_median s"
echo "  one / all beyond the set-up    min $(echo "scale=2; ($one_min - $setup_min) / ($all_min - $setup_min)" | bc)  median $(echo "scale=2; ($one_median - $setup_median) / ($all_median - $setup_median)" | bc)"
