#!/usr/bin/env bash
# "A" in a real terminal (tmux) over words files of three shapes, each against `grep -c -E` with
# the equivalent pattern on the same file, in the same run, RUNS times each; then `digilex --list`
# over the same files. The files' words do not fit the number but for the last one, whose report
# marks the moment every word has been checked.
#
# usage: bench/auto_search_e2e.sh [BUILD_DIR] [MEGABYTES] [RUNS]
# SHAPES="random italian blank" (the default) picks the shapes (see generate_words_file.py).
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
megabytes=${2:-100}
runs=${3:-5}
shapes=${SHAPES:-random italian blank}
number=234567892345678
work=$(mktemp -d)
socket="digilex-bench-$$-$RANDOM"  # a tmux server of this run's own
tm() { tmux -L "$socket" "$@"; }
trap 'tm kill-server 2>/dev/null || true; rm -rf "$work"' EXIT
mkdir -p "$work/digilex"
words="$work/digilex/parole.txt"

# The pattern of every word that can be spelled along the number from some start position; the
# lines end in CR LF, so a CR may stand before the end.
pattern=$(python3 - "$number" <<'PY'
import sys
keys = {"0": "_", "1": "_", "2": "ABC", "3": "DEF", "4": "GHI", "5": "JKL", "6": "MNO",
        "7": "PQRS", "8": "TUV", "9": "WXYZ"}
n = sys.argv[1]
def chain(s):
    return "[" + keys[n[s]] + "]" + ("(" + chain(s + 1) + ")?" if s + 1 < len(n) else "")
print("^(" + "|".join([""] + [chain(s) for s in range(len(n))]) + ")\r?$")
PY
)
stats() { python3 -c 'import sys, statistics as s; v = [float(x) for x in sys.argv[1:]]; print(f"{s.median(v):.4f} {min(v):.4f}")' "$@"; }
seconds_since() { echo "$(date +%s.%N) - $1" | bc; }

# One program for every run and shape: "A" reads the words file anew each time.
tm -f /dev/null new-session -d -x 80 -y 25 -s bench \
  "exec env HOME=$work TERM=tmux-256color LANG=C.UTF-8 $build/digilex"
pid=$(tm display-message -p -t bench '#{pane_pid}')  # the program itself (exec)
pane() { tm capture-pane -p -t bench; }
until pane | grep -q "Inserire:"; do sleep 0.05; done
tm send-keys -t bench -l "$number"
tm send-keys -t bench Enter
until pane | sed -n 16p | grep -q "$number"; do sleep 0.01; done
oncpu() { awk '{print $1}' "/proc/$pid/schedstat"; }  # nanoseconds the program has run

if [[ " $shapes " == *" italian "* ]]; then
  "$build/tools/make_words_file" /usr/share/dict/italian "$work/italian.txt" >/dev/null
fi
echo "number $number, $megabytes MB, $runs runs a shape; figures are median / min"
for shape in $shapes; do
  python3 bench/generate_words_file.py "$words" "$megabytes" "$number" "$shape" \
    "$work/italian.txt" 2>/dev/null
  printf 'ADGJMPTW\r\n' >>"$words"  # fits the number from its first digit
  sync                              # no writeback of the new file while either reads it
  cat "$words" >/dev/null           # both read it from the page cache
  greps=() searches=() cpus=() lists=() counts=()
  for ((run = 0; run < runs; run++)); do
    start=$(date +%s.%N)
    matches=$(LC_ALL=C grep -c -E "$pattern" "$words" || true)
    greps+=("$(seconds_since "$start")")

    cpu_before=$(oncpu)
    start=$(date +%s.%N)
    tm send-keys -t bench -l a
    counters=0 last=""
    # Only builtins between two looks at the pane, so that the look itself sets the resolution.
    while :; do
      shown=$(pane)
      [[ $shown == *"e' stata trovata"* ]] && break
      mapfile -t rows <<<"$shown"
      now=${rows[22]:-}
      if [ "$now" != "$last" ]; then counters=$((counters + 1)); last=$now; fi
    done
    searches+=("$(seconds_since "$start")")
    cpus+=("$(echo "scale=4; ($(oncpu) - $cpu_before) / 1000000000" | bc)")
    tm send-keys -t bench -l x
    until pane | sed -n 23p | grep -qv "trovata"; do sleep 0.002; done

    start=$(date +%s.%N)
    listed=$("$build/digilex" --list "$number" "$words" | wc -l || true)
    lists+=("$(seconds_since "$start")")
  done
  read -r grep_median grep_min < <(stats "${greps[@]}")
  read -r search_median search_min < <(stats "${searches[@]}")
  read -r cpu_median cpu_min < <(stats "${cpus[@]}")
  read -r list_median list_min < <(stats "${lists[@]}")
  ratio() { echo "scale=3; $1 / $2" | bc; }
  echo "--- $shape: $(stat -c %s "$words") bytes"
  echo "grep -c -E:          ${grep_median}s / ${grep_min}s ($matches matches)"
  echo "digilex A:           ${search_median}s / ${search_min}s to the last word's report (CPU ${cpu_median}s / ${cpu_min}s; counter seen at $counters values in the last run)"
  echo "ratio A / grep:      $(ratio "$search_median" "$grep_median") / $(ratio "$search_min" "$grep_min")"
  echo "digilex --list:      ${list_median}s / ${list_min}s ($listed lines)"
  echo "ratio --list / grep: $(ratio "$list_median" "$grep_median") / $(ratio "$list_min" "$grep_min")"
done
echo "digilex peak RSS:    $(awk '/VmHWM/ {print $2}' "/proc/$pid/status") KiB"
tm send-keys -t bench Escape
