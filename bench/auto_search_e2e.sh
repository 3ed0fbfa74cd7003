#!/usr/bin/env bash
# "A" over a 100 MB words file in a real terminal (tmux), against `grep -c -E` with the equivalent
# pattern on the same file, in the same run. The file's words do not fit the number but for the
# last one, whose report marks the moment every word has been checked.
#
# usage: bench/auto_search_e2e.sh [BUILD_DIR] [MEGABYTES]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
megabytes=${2:-100}
number=234567892345678
work=$(mktemp -d)
trap 'tmux -L digilex-bench kill-server 2>/dev/null || true; rm -rf "$work"' EXIT
mkdir -p "$work/digilex"
words="$work/digilex/parole.txt"
if [ -n "${WORDS_FILE:-}" ]; then cp "$WORDS_FILE" "$words"; else python3 bench/generate_words_file.py "$words" "$megabytes" "$number"; fi
printf 'ADGJMPTW\r\n' >> "$words"  # fits the number from its first digit

# The pattern of every word that can be spelled along the number from some start position.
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
sync  # no writeback of the new file while either reads it
cat "$words" >/dev/null  # both read it from the page cache
start=$(date +%s.%N)
matches=$(LC_ALL=C grep -c -E "$pattern" "$words" || true)
grep_seconds=$(echo "$(date +%s.%N) - $start" | bc)

tmux -L digilex-bench -f /dev/null new-session -d -x 80 -y 25 -s bench \
  "env HOME=$work TERM=tmux-256color LANG=C.UTF-8 /usr/bin/time -v -o $work/time.txt $build/digilex"
pane() { tmux -L digilex-bench capture-pane -p -t bench; }
until pane | grep -q "Inserire:"; do sleep 0.05; done
tmux -L digilex-bench send-keys -t bench -l "$number"
tmux -L digilex-bench send-keys -t bench Enter
until pane | sed -n 16p | grep -q "$number"; do sleep 0.01; done
pid=$(pgrep -f -n "^$build/digilex$" || pgrep -n digilex)
oncpu() { awk '{print $1}' "/proc/$pid/schedstat"; }  # nanoseconds the program has run
cpu_before=$(oncpu)
start=$(date +%s.%N)
tmux -L digilex-bench send-keys -t bench -l a
# The last word of the file fits: its report shows once every word before it has been checked.
moving=0
last=""
while :; do
  shown=$(pane)
  case $shown in *"e' stata trovata"*) break ;; esac
  now=$(sed -n 23p <<<"$shown")
  if [ "$now" != "$last" ]; then moving=$((moving + 1)); last=$now; fi
  sleep 0.005  # polling more often takes the processor from the program
done
search_seconds=$(echo "$(date +%s.%N) - $start" | bc)
search_cpu=$(echo "scale=3; ($(oncpu) - $cpu_before) / 1000000000" | bc)
tmux -L digilex-bench send-keys -t bench -l x
until pane | sed -n 23p | grep -qv "trovata"; do sleep 0.002; done
final=$(pane | sed -n 23p)
tmux -L digilex-bench send-keys -t bench Escape
until [ -s "$work/time.txt" ]; do sleep 0.1; done
peak=$(grep "Maximum resident" "$work/time.txt" | awk '{print $NF}')
cpu=$(grep -E "User time|System time" "$work/time.txt" | awk '{s += $NF} END {print s}')

echo "words file:        $(stat -c %s "$words") bytes"
echo "grep -c -E:        ${grep_seconds}s ($matches matches)"
echo "digilex A:         ${search_seconds}s to the last word's report (counter seen at $moving different values)"
echo "digilex A, CPU:    ${search_cpu}s"
echo "ratio A / grep:    $(echo "scale=2; $search_seconds / $grep_seconds" | bc)"
echo "digilex peak RSS:  ${peak} KiB"
echo "digilex CPU, whole run: ${cpu}s"
echo "status row after:  \"$final\""
