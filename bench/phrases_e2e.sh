#!/usr/bin/env bash
# The phrases mode over the phonecode task's dictionary and a million numbers of its shape
# (bench/phrases_numbers.py, seeded), `--all --frequencies none` on every processor the process
# may use and pinned to one, against the task's plain trie walk (../shared/phonecode/
# plain_trie.cpp, built -O2 in the build folder's bench/) in the same run, RUNS times each,
# taking turns; all must print the same phrases. Then the count of a 64-digit number over the
# Italian list, the whole command, 4 x RUNS times, against wc -l of the same list.
#
# usage: bench/phrases_e2e.sh [COMMAND...]
#   COMMAND   the phrases mode (default: build/digilex --phrases)
#   RUNS=5 COUNT=1000000 SEED=2000 BUILD=build   the runs, the numbers, the build folder
#   CPUS=0,1  run everything on those processors only (taskset), as on a two-core machine
# Fails, and says why, when the phonecode data or the Italian list is missing: a run that
# measured nothing is no result.
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/phrases_bench_common.sh
build=${BUILD:-build}
runs=${RUNS:-5}
count=${COUNT:-1000000}
seed=${SEED:-2000}
if [[ $# -gt 0 ]]; then command=("$@"); else command=("$build/digilex" --phrases); fi
plain=$build/bench/plain_trie
data=../shared/phonecode

if [[ ! -f $data/dictionary.txt ]]; then
  echo "phrases_e2e: no phonecode data in $data: nothing measured" >&2
  exit 1
fi
for program in "${command[0]}" "$plain"; do
  [[ -x $program ]] || { echo "phrases_e2e: $program is not built" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 bench/phrases_numbers.py "$count" "$seed" >"$work/numbers"
first=$(taskset -cp $$ | sed 's/.*: //; s/[,-].*//')

# timed OUT COMMAND...: runs it with the numbers on standard input; prints "SECONDS PEAK-KB".
# With NUMBERS=/dev/null, the set-up alone.
timed() {
  local out=$1
  shift
  local start=$EPOCHREALTIME
  /usr/bin/time -f "%M" -o "$work/rss" "$@" <"${NUMBERS:-$work/numbers}" >"$out" ||
    [[ -n ${NUMBERS:-} ]]
  echo "$(echo "$EPOCHREALTIME - $start" | bc) $(cat "$work/rss")"
}
phrases=("${command[@]}" --keymap phonecode --digits fallback --all --frequencies none
  --word-list "$data/dictionary.txt" -)

load=$(cut -d' ' -f1-3 /proc/loadavg)
mine=()
walk=()
one=()
setup=()
rss=0
for ((run = 1; run <= runs; run++)); do
  read -r t _ < <(NUMBERS=/dev/null timed /dev/null "${pin[@]}" "${phrases[@]}")
  setup+=("$t")
  read -r t _ < <(timed "$work/plain.out" "${pin[@]}" "$plain" print "$data/dictionary.txt" \
    "$work/numbers" 2>/dev/null)
  walk+=("$t")
  read -r t kb < <(timed "$work/mine.out" "${pin[@]}" "${phrases[@]}")
  mine+=("$t")
  ((kb > rss)) && rss=$kb
  read -r t _ < <(timed "$work/one.out" taskset -c "$first" "${phrases[@]}")
  one+=("$t")
  if ((run == 1)); then
    if ! cmp -s "$work/mine.out" "$work/one.out"; then
      echo "phrases_e2e: one processor printed other lines than all" >&2
      exit 1
    fi
    if ! cmp -s "$work/plain.out" "$work/mine.out"; then
      if ! cmp -s <(sort "$work/plain.out") <(sort "$work/mine.out"); then
        echo "phrases_e2e: the phrases differ from the plain trie's" >&2
        diff <(sort "$work/plain.out") <(sort "$work/mine.out") | head -5 >&2
        exit 1
      fi
      echo "(the same phrases as the plain trie, in another order)"
    fi
  fi
done
read -r mine_min mine_median < <(stats "${mine[@]}")
read -r walk_min walk_median < <(stats "${walk[@]}")
read -r one_min one_median < <(stats "${one[@]}")
read -r setup_min setup_median < <(stats "${setup[@]}")
lines=$(wc -l <"$work/mine.out")
ratio() { echo "min $(echo "scale=2; $1 / $3" | bc)  median $(echo "scale=2; $2 / $4" | bc)"; }
echo "load average before: $load"
echo "phonecode --all, $count numbers, $lines phrases${CPUS:+, processors $CPUS}, $runs runs:"
echo "  plain trie (-O2)      min $walk_min s  median $walk_median s"
echo "  phrases, all          min $mine_min s  median $mine_median s  peak $((rss / 1024)) MB"
echo "  phrases, one          min $one_min s  median $one_median s"
echo "  all / plain trie      $(ratio "$mine_min" "$mine_median" "$walk_min" "$walk_median")  (wanted at most 0.25)"
echo "  one / plain trie      $(ratio "$one_min" "$one_median" "$walk_min" "$walk_median")"
echo "  one / all             $(ratio "$one_min" "$one_median" "$mine_min" "$mine_median")  (wanted at least 6)"
# The set-up (reading the dictionary, the index) is the part no worker shares.
echo "  set-up alone          min $setup_min s  median $setup_median s"
beyond() { echo "scale=2; ($1 - $3) / ($2 - $3)" | bc; }
echo "  one / all beyond the set-up  min $(beyond "$one_min" "$mine_min" "$setup_min")  median $(beyond "$one_median" "$mine_median" "$setup_median")"

if [[ ! -f $italian ]]; then
  echo "phrases_e2e: no $italian: the count is not measured" >&2
  exit 1
fi
number=2345678923456789234567892345678923456789234567892345678923456789
# Its yardstick in the same run: wc -l reading the same list.
times=()
reference=()
for ((run = 1; run <= runs * 4; run++)); do
  start=$EPOCHREALTIME
  "${pin[@]}" wc -l "$italian" >/dev/null
  reference+=("$(echo "($EPOCHREALTIME - $start) * 1000" | bc)")
  start=$EPOCHREALTIME
  "${pin[@]}" "${command[@]}" --count --word-list "$italian" "$number" >"$work/count.out"
  times+=("$(echo "($EPOCHREALTIME - $start) * 1000" | bc)")
done
read -r count_min count_median < <(stats "${times[@]}")
read -r wc_min wc_median < <(stats "${reference[@]}")
echo "--count of a 64-digit number over the Italian list, the whole command, $((runs * 4)) runs:"
echo "  wc -l of the list min $wc_min ms  median $wc_median ms"
echo "  phrases --count   min $count_min ms  median $count_median ms" \
  "($(cut -d' ' -f2 "$work/count.out") phrases)"
