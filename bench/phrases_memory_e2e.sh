#!/usr/bin/env bash
# The peak memory of a batch of the phrases from standard input against its goal, at most
# 4 x the word list's size + 16 MB: COUNT numbers of 7 to 14 digits (seeded) over a generated
# list of WORDS words (bench/generate_word_list.py) and over the Italian list, the default
# (the frequencies in force: it_IT), --frequencies none and --count; and the time of the default
# against --count of the same numbers in the same run (RUNS runs each, taking turns, min and
# median).
#
# usage: bench/phrases_memory_e2e.sh [BUILD]
#   BUILD     the build folder (default: build)
#   RUNS=3 COUNT=200000 WORDS=5000000 SEED=7   the runs, the numbers, the generated words, the seed
#   CPUS=0,1  run everything on those processors only (taskset)
#   LOAD=N    with N busy loops competing for the processors all the while (the batch's memory
#             should not grow with the load: a worker that waits holds no more than one that runs)
# The Italian list is left out when it is missing, the default when it_IT is.
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/phrases_bench_common.sh
build=${1:-build}
runs=${RUNS:-3}
count=${COUNT:-200000}
words=${WORDS:-5000000}
seed=${SEED:-7}
digilex=$build/digilex
[[ -x $digilex ]] || { echo "phrases_memory_e2e: $digilex is not built" >&2; exit 1; }
work=$(mktemp -d)
busy=()
trap '((${#busy[@]} == 0)) || kill "${busy[@]}" 2>/dev/null; rm -rf "$work"' EXIT
# The prepared counts and models in a cache of the run's own, made before anything is timed: in
# the user's cache, another build of the program run meanwhile (its stamp differs) makes them
# anew, and a timed run then pays for that.
export XDG_CACHE_HOME=$work/cache
mkdir -p "$XDG_CACHE_HOME"
python3 bench/phrases_numbers.py "$count" "$seed" 7-14 >"$work/numbers"
python3 bench/generate_word_list.py "$work/generated" "$words" "$seed" 2>/dev/null
lists=("$work/generated")
[[ -f $italian ]] && lists+=("$italian")
modes=("default" "none" "count")
[[ -f $model ]] || modes=("none" "count")

# run MODE LIST: runs the batch; prints "SECONDS PEAK-KB".
run() {
  local options=()
  case $1 in
    none) options=(--frequencies none) ;;
    count) options=(--count) ;;
  esac
  local start=$EPOCHREALTIME
  /usr/bin/time -f "%M" -o "$work/rss" "${pin[@]}" env -u DIGILEX_FREQUENCIES "$digilex" \
    --phrases "${options[@]}" --word-list "$2" - <"$work/numbers" >/dev/null
  echo "$(echo "$EPOCHREALTIME - $start" | bc) $(cat "$work/rss")"
}

# The competing load: busy loops of their own, started once the input is made.
for ((i = 0; i < ${LOAD:-0}; i++)); do
  (while :; do :; done) &
  busy+=($!)
done
((${LOAD:-0} == 0)) || echo "with $LOAD busy loops competing; load average $(cut -d' ' -f1 /proc/loadavg)"

for list in "${lists[@]}"; do
  env -u DIGILEX_FREQUENCIES "$digilex" --phrases --word-list "$list" 2 >/dev/null || true
done

for list in "${lists[@]}"; do
  bytes=$(stat -c %s "$list")
  goal_kb=$(((4 * bytes + 16 * 1024 * 1024) / 1024))
  name=$([[ $list == "$italian" ]] && echo "the Italian list" || echo "$words generated words")
  echo "$count numbers of 7-14 digits over $name ($((bytes / 1024)) KB)${CPUS:+, processors $CPUS}," \
    "$runs runs; the goal: at most $((goal_kb / 1024)) MB"
  declare -A times=() peaks=()
  for ((turn = 1; turn <= runs; turn++)); do
    for mode in "${modes[@]}"; do
      read -r t kb < <(run "$mode" "$list")
      times[$mode]+="$t "
      ((kb > ${peaks[$mode]:-0})) && peaks[$mode]=$kb
    done
  done
  for mode in "${modes[@]}"; do
    read -r low middle < <(stats ${times[$mode]})
    kb=${peaks[$mode]}
    line="  $(printf '%-8s' "$mode") peak $((kb / 1024)) MB ($(echo "scale=2; $kb * 1024 / $bytes" | bc) x the list)"
    line+="  $([[ $kb -le $goal_kb ]] && echo "within the goal" || echo "OVER the goal")"
    line+="  min $low s  median $middle s"
    if [[ $mode == default ]]; then
      read -r count_low count_middle < <(stats ${times[count]})
      line+="  ratio to --count min $(echo "scale=2; $low / $count_low" | bc)"
      line+="  median $(echo "scale=2; $middle / $count_middle" | bc)"
    fi
    echo "$line"
  done
  unset times peaks
done
