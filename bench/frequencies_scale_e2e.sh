#!/usr/bin/env bash
# The word frequencies at scale: counting a text of the Italian list's words (SIZE MB, seeded,
# the words drawn by Zipf's law) into a model with digilex-words --count, against wc -w of the
# same text (on every processor, and on one: ONE=0 leaves that out), then reading that model for
# a ranking (digilex --phrases --frequencies FILE over a
# list of two words), against wc -l of the same model; RUNS times each, taking turns. Says each
# one's speed in MB/s and its peak memory as a multiple of its input's size.
#
# usage: bench/frequencies_scale_e2e.sh
#   RUNS=3 SIZE=20 SEED=28 BUILD=build   the runs, the text's size in MB, its seed, the build
#   CPUS=0,1  run everything on those processors only (taskset)
# Fails, and says why, when the Italian list is missing.
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/phrases_bench_common.sh
build=${BUILD:-build}
runs=${RUNS:-3}
size=${SIZE:-20}
seed=${SEED:-28}
digilex=$build/digilex
converter=$build/tools/digilex-words
if [[ ! -f $italian ]]; then
  echo "frequencies_scale_e2e: no $italian: nothing measured" >&2
  exit 1
fi
for program in "$digilex" "$converter"; do
  [[ -x $program ]] || { echo "frequencies_scale_e2e: $program is not built" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 - "$italian" "$size" "$seed" "$work/text" <<'PYTHON'
import itertools, random, sys
words = [w.strip() for w in open(sys.argv[1], encoding="utf-8") if w.strip()]
size, random = int(sys.argv[2]) * 1024 * 1024, random.Random(int(sys.argv[3]))
weights = list(itertools.accumulate(1.0 / (i + 1) for i in range(len(words))))
with open(sys.argv[4], "w", encoding="utf-8") as out:
    written = 0
    while written < size:
        line = " ".join(random.choices(words, cum_weights=weights, k=12)) + ".\n"
        out.write(line)
        written += len(line.encode())
PYTHON
printf 'ciao\ncibo\n' >"$work/list"

# timed COMMAND...: runs it; prints "SECONDS PEAK-KB".
timed() {
  local start=$EPOCHREALTIME
  /usr/bin/time -f "%M" -o "$work/rss" "${pin[@]}" "$@" >/dev/null 2>&1
  echo "$(echo "$EPOCHREALTIME - $start" | bc) $(cat "$work/rss")"
}

count=() one=() words=() reading=() lines=() count_kb=0 read_kb=0
# The one processor: the first of CPUS, or of those this script may run on.
first_cpu=${CPUS:-$(taskset -pc $$ | sed 's/.*: //')}
first_cpu=${first_cpu%%[,-]*}
for ((run = 1; run <= runs; run++)); do
  read -r t _ < <(timed wc -w "$work/text")
  words+=("$t")
  rm -f "$work/model.lm"
  read -r t kb < <(timed "$converter" --count -o "$work/model.lm" "$work/text")
  count+=("$t")
  ((kb > count_kb)) && count_kb=$kb
  if [[ ${ONE:-1} != 0 ]]; then
    read -r t _ < <(timed taskset -c "$first_cpu" "$converter" --count -o "$work/one.lm" \
      "$work/text")
    one+=("$t")
    cmp -s "$work/one.lm" "$work/model.lm" || { echo "one processor's model differs" >&2; exit 1; }
  fi
  read -r t _ < <(timed wc -l "$work/model.lm")
  lines+=("$t")
  read -r t kb < <(timed "$digilex" --phrases --frequencies "$work/model.lm" \
    --word-list "$work/list" 2426)
  reading+=("$t")
  ((kb > read_kb)) && read_kb=$kb
done
text_mb=$(echo "scale=1; $(stat -c %s "$work/text") / 1048576" | bc)
model_mb=$(echo "scale=1; $(stat -c %s "$work/model.lm") / 1048576" | bc)
read -r count_min count_median < <(stats "${count[@]}")
read -r words_min words_median < <(stats "${words[@]}")
read -r reading_min reading_median < <(stats "${reading[@]}")
read -r lines_min lines_median < <(stats "${lines[@]}")
echo "a text of $text_mb MB, its model $model_mb MB${CPUS:+, processors $CPUS}, $runs runs:"
echo "  wc -w of the text        min $words_min s  median $words_median s"
echo "  --count of the text      min $count_min s  median $count_median s" \
  " $(echo "scale=1; $text_mb / $count_min" | bc) MB/s at best, peak $((count_kb / 1024)) MB" \
  "($(echo "scale=1; $count_kb / 1024 / $text_mb" | bc) x the text)"
echo "  ratio                    min $(echo "scale=2; $count_min / $words_min" | bc)" \
  " median $(echo "scale=2; $count_median / $words_median" | bc)"
if ((${#one[@]} > 0)); then
  read -r one_min one_median < <(stats "${one[@]}")
  echo "  --count on one processor min $one_min s  median $one_median s" \
    " $(echo "scale=1; $text_mb / $one_min" | bc) MB/s at best;" \
    "all against one: min $(echo "scale=2; $one_min / $count_min" | bc)" \
    "median $(echo "scale=2; $one_median / $count_median" | bc)"
fi
echo "  wc -l of the model       min $lines_min s  median $lines_median s"
echo "  ranking by the model     min $reading_min s  median $reading_median s" \
  " $(echo "scale=1; $model_mb / $reading_min" | bc) MB/s at best, peak $((read_kb / 1024)) MB" \
  "($(echo "scale=1; $read_kb / 1024 / $model_mb" | bc) x the model)"
echo "  ratio                    min $(echo "scale=2; $reading_min / $lines_min" | bc)" \
  " median $(echo "scale=2; $reading_median / $lines_median" | bc)"
