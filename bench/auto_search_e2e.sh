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
socket="$work/tmux.socket"  # a tmux server of this run's own, its socket removed with $work
tm() { tmux -S "$socket" "$@"; }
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
seconds_since() { echo "$EPOCHREALTIME - $1" | bc; }

# One program for every run and shape: "A" reads the words file anew each time.
tm -f /dev/null new-session -d -x 80 -y 25 -s bench \
  "exec env HOME=$work TERM=tmux-256color LANG=C.UTF-8 $build/digilex"
pid=$(tm display-message -p -t bench '#{pane_pid}')  # the program itself (exec)
pane() { tm capture-pane -p -t bench; }
until pane | grep -q "Inserire:"; do sleep 0.05; done
tm send-keys -t bench -l "$number"
tm send-keys -t bench Enter
until pane | sed -n 16p | grep -q "$number"; do sleep 0.01; done
oncpu() { awk '{print $1}' "/proc/$pid/schedstat"; }    # nanoseconds the program has run
onqueue() { awk '{print $2}' "/proc/$pid/schedstat"; }  # and has waited for a processor

# During the measured runs the keys and the looks at the pane go through one control-mode
# client: no tmux client is started for each, so the time measured is the program's. ctl runs
# one command and leaves its output lines in `reply`.
coproc CTL { exec tmux -S "$socket" -C attach -f ignore-size,no-output -t bench 2>/dev/null; }
ctl() {
  printf '%s\n' "$1" >&"${CTL[1]}"
  local line inside=0
  reply=()
  while IFS= read -r line <&"${CTL[0]}"; do
    case $line in
      "%begin "*) inside=1 reply=() ;;
      "%end "* | "%error "*) if [ $inside = 1 ]; then break; fi ;;
      *) if [ $inside = 1 ]; then reply+=("$line"); fi ;;
    esac
  done
}
# A pause of a millisecond between two looks, with no process started for it: a read that
# nothing answers.
exec {pause}<> <(:)
breathe() { read -rt 0.001 -u "$pause" || true; }
until ctl "display-message -p synchronised" && [ "${reply[0]:-}" = synchronised ]; do :; done

if [[ " $shapes " == *" italian "* ]]; then
  "$build/tools/digilex-words" /usr/share/dict/italian "$work/italian.txt" >/dev/null
fi
echo "number $number, $megabytes MB, $runs runs a shape; figures are median / min"
for shape in $shapes; do
  python3 bench/generate_words_file.py "$words" "$megabytes" "$number" "$shape" \
    "$work/italian.txt" 2>/dev/null
  printf 'ADGJMPTW\r\n' >>"$words"  # fits the number from its first digit
  sync                              # no writeback of the new file while either reads it
  cat "$words" >/dev/null           # both read it from the page cache
  greps=() searches=() cpus=() queued=() lists=()
  for ((run = 0; run < runs; run++)); do
    start=$EPOCHREALTIME
    matches=$(LC_ALL=C grep -c -E "$pattern" "$words" || true)
    greps+=("$(seconds_since "$start")")

    cpu_before=$(oncpu) queue_before=$(onqueue)
    start=$EPOCHREALTIME
    ctl "send-keys -t bench -l a"
    counters=0 last=""
    # The last word's report shows once every word before it has been checked.
    while :; do
      ctl "capture-pane -p -t bench"
      [[ "${reply[*]}" == *"e' stata trovata"* ]] && break
      if [ "${reply[22]:-}" != "$last" ]; then counters=$((counters + 1)); last=${reply[22]:-}; fi
      breathe
    done
    searches+=("$(seconds_since "$start")")
    cpus+=("$(echo "scale=4; ($(oncpu) - $cpu_before) / 1000000000" | bc)")
    queued+=("$(echo "scale=4; ($(onqueue) - $queue_before) / 1000000000" | bc)")
    ctl "send-keys -t bench -l x"
    while ctl "capture-pane -p -t bench" && [[ "${reply[22]:-}" == *trovata* ]]; do :; done

    start=$EPOCHREALTIME
    listed=$("$build/digilex" --list "$number" "$words" | wc -l || true)
    lists+=("$(seconds_since "$start")")
  done
  read -r grep_median grep_min < <(stats "${greps[@]}")
  read -r search_median search_min < <(stats "${searches[@]}")
  read -r cpu_median cpu_min < <(stats "${cpus[@]}")
  read -r queue_median queue_min < <(stats "${queued[@]}")
  read -r list_median list_min < <(stats "${lists[@]}")
  ratio() { echo "scale=3; $1 / $2" | bc; }
  echo "--- $shape: $(stat -c %s "$words") bytes"
  echo "grep -c -E:          ${grep_median}s / ${grep_min}s ($matches matches)"
  echo "digilex A:           ${search_median}s / ${search_min}s to the last word's report (counter seen at $counters values in the last run)"
  echo "digilex A, CPU:      ${cpu_median}s / ${cpu_min}s, and ${queue_median}s / ${queue_min}s waiting for a processor"
  echo "ratio A / grep:      $(ratio "$search_median" "$grep_median") / $(ratio "$search_min" "$grep_min")"
  echo "digilex --list:      ${list_median}s / ${list_min}s ($listed lines)"
  echo "ratio --list / grep: $(ratio "$list_median" "$grep_median") / $(ratio "$list_min" "$grep_min")"
done
echo "digilex peak RSS:    $(awk '/VmHWM/ {print $2}' "/proc/$pid/status") KiB"
ctl "send-keys -t bench Escape"
