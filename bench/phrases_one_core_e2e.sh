#!/usr/bin/env bash
# The phonecode batch on one processor: a million numbers of the task's shape
# (bench/phrases_numbers.py, seeded), --all with the fallback rule over the task's dictionary,
# against the task's own plain trie walk (../shared/phonecode/plain_trie.cpp, built -O2 by the
# bench's plain_trie target into BUILD/bench/), RUNS runs each, taking turns, both pinned to the
# one processor CPU; the two must print the same phrases.
#
# usage: bench/phrases_one_core_e2e.sh [BUILD]
#   BUILD     the build folder (default: build)
#   RUNS=7 COUNT=1000000 SEED=2000 CPU=0   the runs, the numbers, the seed, the processor
# Says so and does nothing when the phonecode data is missing.
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/phrases_bench_common.sh
build=${1:-build}
runs=${RUNS:-7}
count=${COUNT:-1000000}
seed=${SEED:-2000}
cpu=${CPU:-0}
data=../shared/phonecode
digilex=$build/digilex
[[ -x $digilex ]] || { echo "phrases_one_core_e2e: $digilex is not built" >&2; exit 1; }
if [[ ! -f $data/plain_trie.cpp || ! -f $data/dictionary.txt ]]; then
  echo "phrases_one_core_e2e: no phonecode data in $data: nothing measured"
  exit 0
fi
plain=$build/bench/plain_trie
if [[ ! -x $plain ]]; then
  echo "phrases_one_core_e2e: $plain is not built (cmake --build $build --target plain_trie)" >&2
  exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 bench/phrases_numbers.py "$count" "$seed" >"$work/numbers"

# timed OUT COMMAND...: the seconds it took on the one processor, the numbers on its input.
timed() {
  local out=$1
  shift
  local start=$EPOCHREALTIME
  taskset -c "$cpu" "$@" <"$work/numbers" >"$out" 2>/dev/null
  echo "$EPOCHREALTIME - $start" | bc
}

mine=()
walk=()
for ((run = 1; run <= runs; run++)); do
  walk+=("$(timed "$work/plain.out" "$plain" print "$data/dictionary.txt" /dev/stdin)")
  mine+=("$(timed "$work/mine.out" "$digilex" --phrases --keymap phonecode --digits fallback \
    --all --frequencies none --word-list "$data/dictionary.txt" -)")
  if ((run == 1)) && ! cmp -s <(sort "$work/plain.out") <(sort "$work/mine.out"); then
    echo "phrases_one_core_e2e: the phrases differ from the plain trie walk's" >&2
    exit 1
  fi
done
read -r mine_min mine_median < <(stats "${mine[@]}")
read -r walk_min walk_median < <(stats "${walk[@]}")
echo "phonecode --all, $count numbers, $(wc -l <"$work/mine.out") phrases, processor $cpu," \
  "$runs runs, load average $(cut -d' ' -f1-3 /proc/loadavg):"
echo "  plain trie (g++ -O2)  min $walk_min s  median $walk_median s"
echo "  phrases               min $mine_min s  median $mine_median s"
echo "  ratio                 min $(echo "scale=2; $mine_min / $walk_min" | bc)" \
  "median $(echo "scale=2; $mine_median / $walk_median" | bc)"
