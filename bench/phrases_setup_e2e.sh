#!/usr/bin/env bash
# The phrases' set-up, the part before any worker runs (the list read, its index made, the word
# frequencies read and the scores made), timed from start to exit against a yardstick that reads
# the same list in the same run (RUNS runs each, taking turns, min and median):
# - the first answer for one number of the command line over the Italian list with the word
#   frequencies in force (the default, its model kept ready in the cache), and with none (the
#   list's part alone), against `LC_ALL=C sort -u` of the list;
# - one number from standard input (so that no word is left out) over a generated list of WORDS
#   words (bench/generate_word_list.py), the default and --count, against a Python set() of its
#   lines.
# The set-up is made side by side on every processor the process may use: first, the phrases of
# a few numbers over each list, on all of them and pinned to one, must be the same bytes.
#
# usage: bench/phrases_setup_e2e.sh [BUILD]
#   BUILD     the build folder (default: build)
#   RUNS=5 WORDS=5000000 SEED=7   the runs, the generated words, the seed
#   CPUS=0,1  run everything on those processors only (taskset)
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/phrases_bench_common.sh
build=${1:-build}
runs=${RUNS:-5}
words=${WORDS:-5000000}
seed=${SEED:-7}
digilex=$build/digilex
[[ -x $digilex ]] || { echo "phrases_setup_e2e: $digilex is not built" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The default frequencies, not those a variable names; the cache (the kept model, the kept
# choice of it, the prepared counts) of this run alone, made by its first run, so that another
# build's runs meanwhile do not make them anew.
unset DIGILEX_FREQUENCIES
export XDG_CACHE_HOME=$work/cache

# timed COMMAND...: the milliseconds it took, its output and input aside.
timed() {
  local start=$EPOCHREALTIME
  "${pin[@]}" "$@" >/dev/null
  echo "($EPOCHREALTIME - $start) * 1000" | bc
}

# report NAME MINE... -- REFERENCE...: min and median of both and their ratios.
report() {
  local name=$1 mine=() reference=()
  shift
  while [[ $1 != -- ]]; do mine+=("$1"); shift; done
  shift
  reference=("$@")
  read -r mine_min mine_median < <(stats "${mine[@]}")
  read -r ref_min ref_median < <(stats "${reference[@]}")
  echo "  $name: min $mine_min ms  median $mine_median ms;" \
    "ratio min $(echo "scale=2; $mine_min / $ref_min" | bc)" \
    "median $(echo "scale=2; $mine_median / $ref_median" | bc)"
}

python3 bench/generate_word_list.py "$work/generated" "$words" "$seed" 2>/dev/null
echo 2426 >"$work/number"
printf '%s\n' 2426 "7682 22" 8378 22 >"$work/numbers"
one=$(taskset -cp $$ | sed 's/.*: //; s/[,-].*//')
for list in "$italian" "$work/generated"; do
  [[ -f $list ]] || continue
  for listing in --all --top=3; do
    "${pin[@]}" "$digilex" --phrases "$listing" --word-list "$list" - <"$work/numbers" \
      >"$work/all.out"
    taskset -c "$one" "$digilex" --phrases "$listing" --word-list "$list" - <"$work/numbers" \
      >"$work/one.out"
    if ! cmp -s "$work/all.out" "$work/one.out"; then
      echo "phrases_setup_e2e: $listing over $list: one processor printed other bytes than all" >&2
      exit 1
    fi
  done
done

echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
if [[ -f $italian ]]; then
  mine=() list=() reference=()
  # The default's model and its choice kept ready in the cache, as any run after the first finds
  # them.
  "$digilex" --phrases --word-list "$italian" 2 >/dev/null
  for ((run = 1; run <= runs; run++)); do
    reference+=("$(LC_ALL=C timed sort -u "$italian")")
    mine+=("$(timed "$digilex" --phrases --word-list "$italian" "347 7682 2426")")
    list+=("$(timed "$digilex" --phrases --frequencies none --word-list "$italian" \
      "347 7682 2426")")
  done
  read -r ref_min ref_median < <(stats "${reference[@]}")
  echo "one number over the Italian list${CPUS:+, processors $CPUS}, $runs runs;" \
    "LC_ALL=C sort -u of the list: min $ref_min ms  median $ref_median ms"
  report "the first answer (the default: it_IT and the prepared counts)" "${mine[@]}" -- \
    "${reference[@]}"
  report "the list's part alone (--frequencies none)" "${list[@]}" -- "${reference[@]}"
else
  echo "phrases_setup_e2e: no $italian: the first answer is not measured"
fi

declare -A times=()
reference=()
for ((run = 1; run <= runs; run++)); do
  reference+=("$(timed python3 -c 'import sys; set(open(sys.argv[1], "rb"))' "$work/generated")")
  for mode in default count; do
    options=()
    [[ $mode == count ]] && options=(--count)
    times[$mode]+="$(timed "$digilex" --phrases "${options[@]}" --word-list "$work/generated" - \
      <"$work/number") "
  done
done
read -r ref_min ref_median < <(stats "${reference[@]}")
echo "one number over $words generated words${CPUS:+, processors $CPUS}, $runs runs;" \
  "a Python set() of its lines: min $ref_min ms  median $ref_median ms"
[[ -f $model ]] && report "the default (it_IT)" ${times[default]} -- "${reference[@]}"
report "--count" ${times[count]} -- "${reference[@]}"
