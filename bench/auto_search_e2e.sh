#!/usr/bin/env bash
# "A" over a 100 MB words file in a real terminal, from the key to the blank status row, against
# `grep -c -E` with the equivalent pattern on the same file, in the same run.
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
python3 bench/generate_words_file.py "$words" "$megabytes" "$number"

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
start=$(date +%s.%N)
tmux -L digilex-bench send-keys -t bench -l a
until pane | grep -q "Verifica automatica"; do sleep 0.002; done
moving=0
last=""
while pane | grep -q "Verifica automatica"; do
  now=$(pane | sed -n 23p)
  [ "$now" != "$last" ] && moving=$((moving + 1)) && last=$now
  sleep 0.002
done
search_seconds=$(echo "$(date +%s.%N) - $start" | bc)
tmux -L digilex-bench send-keys -t bench Escape
sleep 0.5
peak=$(grep "Maximum resident" "$work/time.txt" | awk '{print $NF}')

echo "words file:        $(stat -c %s "$words") bytes"
echo "grep -c -E:        ${grep_seconds}s ($matches matches)"
echo "digilex A:         ${search_seconds}s (counter seen at $moving different values)"
echo "ratio A / grep:    $(echo "scale=2; $search_seconds / $grep_seconds" | bc)"
echo "digilex peak RSS:  ${peak} KiB"
