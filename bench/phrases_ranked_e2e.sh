#!/usr/bin/env bash
# The phrases ranked by word frequencies, the whole command: the default best 10 of COUNT
# numbers of 7 to 14 digits (seeded) over the Italian list, with the default frequencies (it_IT
# and the prepared counts of fortunes-it, the words they know well joined to the list's)
# and with --frequencies none, against --count of the same numbers in the same run, RUNS times
# each, taking turns; then the peak memory of each against the list's size, and the best
# TOP of a 64-digit number in bounded memory; then the best MANY of 64 twos over the list's own
# words (--only-list-words: their 33,046,585 phrases tie by the thousand) against --all of the
# same, in turns.
#
# usage: bench/phrases_ranked_e2e.sh [BUILD]
#   BUILD     the build folder (default: build)
#   RUNS=3 COUNT=200000 SEED=7 TOP=1000000   the runs, the numbers, the seed, the big --top
#   MANY=10000000                            the --top against --all
#   CPUS=0,1  run everything on those processors only (taskset)
# Fails, and says why, when the Italian list or the model it_IT is missing.
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/phrases_bench_common.sh
build=${1:-build}
runs=${RUNS:-3}
count=${COUNT:-200000}
seed=${SEED:-7}
top=${TOP:-1000000}
many=${MANY:-10000000}
digilex=$build/digilex

for file in "$italian" "$model"; do
  if [[ ! -f $file ]]; then
    echo "phrases_ranked_e2e: no $file: nothing measured" >&2
    exit 1
  fi
done
[[ -x $digilex ]] || { echo "phrases_ranked_e2e: $digilex is not built" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The prepared counts and models in a cache of the run's own, made before anything is timed: in
# the user's cache, another build of the program run meanwhile (its stamp differs) makes them
# anew, and a timed run then pays for that.
export XDG_CACHE_HOME=$work/cache
mkdir -p "$XDG_CACHE_HOME"
env -u DIGILEX_FREQUENCIES "$digilex" --phrases --word-list "$italian" 2 >/dev/null || true
python3 bench/phrases_numbers.py "$count" "$seed" 7-14 >"$work/numbers"

# timed COMMAND...: runs it with the numbers on standard input; prints "SECONDS PEAK-KB".
timed() {
  local start=$EPOCHREALTIME
  /usr/bin/time -f "%M" -o "$work/rss" "${pin[@]}" "$@" <"$work/numbers" >"$work/out"
  echo "$(echo "$EPOCHREALTIME - $start" | bc) $(cat "$work/rss")"
}

counted=() ranked=() plain=()
counted_kb=0 ranked_kb=0 plain_kb=0
for ((run = 1; run <= runs; run++)); do
  read -r t kb < <(timed env -u DIGILEX_FREQUENCIES "$digilex" --phrases --count --word-list "$italian" -)
  counted+=("$t")
  ((kb > counted_kb)) && counted_kb=$kb
  read -r t kb < <(timed env -u DIGILEX_FREQUENCIES "$digilex" --phrases --word-list "$italian" -)
  ranked+=("$t")
  ((kb > ranked_kb)) && ranked_kb=$kb
  read -r t kb < <(timed "$digilex" --phrases --frequencies none --word-list "$italian" -)
  plain+=("$t")
  ((kb > plain_kb)) && plain_kb=$kb
done
read -r count_min count_median < <(stats "${counted[@]}")
read -r ranked_min ranked_median < <(stats "${ranked[@]}")
read -r plain_min plain_median < <(stats "${plain[@]}")
list_kb=$(($(stat -c %s "$italian") / 1024))
ratio() { echo "scale=2; $1 / $2" | bc; }
echo "$count numbers of 7-14 digits over the Italian list (${list_kb} KB)${CPUS:+, processors $CPUS}, $runs runs:"
echo "  --count                  min $count_min s  median $count_median s  peak $((counted_kb / 1024)) MB"
echo "  best 10, default         min $ranked_min s  median $ranked_median s  peak $((ranked_kb / 1024)) MB" \
  "  ratio to --count min $(ratio "$ranked_min" "$count_min")  median $(ratio "$ranked_median" "$count_median")"
echo "  best 10, none            min $plain_min s  median $plain_median s  peak $((plain_kb / 1024)) MB" \
  "  ratio to --count min $(ratio "$plain_min" "$count_min")  median $(ratio "$plain_median" "$count_median")"
echo "  peak memory of the best 10 against the list: $(ratio "$ranked_kb" "$list_kb") x" \
  "(the goal: at most 4 x + 16 MB = $(((4 * list_kb + 16384) / 1024)) MB)"

number=2426843786667837263273742684378666783726327374268437866678372632
start=$EPOCHREALTIME
/usr/bin/time -f "%M" -o "$work/rss" "${pin[@]}" env -u DIGILEX_FREQUENCIES "$digilex" --phrases \
  --word-list "$italian" --top "$top" "$number" | wc -l >"$work/lines"
echo "best $top of a 64-digit number, by default: $(echo "$EPOCHREALTIME - $start" | bc) s," \
  "$(cat "$work/lines") lines, peak $(($(cat "$work/rss") / 1024)) MB"

# The best MANY of 64 twos against --all, both written to a file as a user would.
twos=$(printf '2%.0s' {1..64})
alls=() tops=()
all_kb=0 top_kb=0
for ((run = 1; run <= runs; run++)); do
  for what in all top; do
    options=(--all)
    [[ $what == top ]] && options=(--top "$many")
    start=$EPOCHREALTIME
    /usr/bin/time -f "%M" -o "$work/rss" "${pin[@]}" env -u DIGILEX_FREQUENCIES "$digilex" \
      --phrases --only-list-words --word-list "$italian" "${options[@]}" "$twos" >"$work/out"
    t=$(echo "$EPOCHREALTIME - $start" | bc)
    kb=$(cat "$work/rss")
    if [[ $what == all ]]; then
      alls+=("$t")
      ((kb > all_kb)) && all_kb=$kb
      all_lines=$(wc -l <"$work/out")
    else
      tops+=("$t")
      ((kb > top_kb)) && top_kb=$kb
      top_lines=$(wc -l <"$work/out")
    fi
  done
done
read -r all_min all_median < <(stats "${alls[@]}")
read -r top_min top_median < <(stats "${tops[@]}")
echo "64 twos over the list's words, $runs runs:"
echo "  --all                    min $all_min s  median $all_median s  $all_lines lines  peak $((all_kb / 1024)) MB"
echo "  --top $many       min $top_min s  median $top_median s  $top_lines lines  peak $((top_kb / 1024)) MB" \
  "  ratio to --all min $(ratio "$top_min" "$all_min")  median $(ratio "$top_median" "$all_median")"
