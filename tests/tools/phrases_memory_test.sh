#!/usr/bin/env bash
# The peak memory of a batch of the phrases from standard input: at most 4 x the word list's size
# + 16 MB, over the Italian list in every ranking (it_IT, the default, none, the count), and over
# a generated list of a million words (8 MB) by shape and with the count.
#   phrases_memory_test.sh BUILD-DIR SOURCE-DIR SANITIZED
# Under the sanitizers the memory is theirs as much as the program's: skipped, as ctest reports
# it (status 77).
source "$(dirname "$0")/checks.sh"
build_dir="$1"
source_dir="$2"
program="$build_dir/digilex"
if [[ "$3" == 1 ]]; then
  echo "skipped: a build with the sanitizers takes memory of its own"
  exit 77  # ctest: skipped (SKIP_RETURN_CODE)
fi
# A cache of its own: another build of the program, counting the texts in another way, would
# make the counts anew in the user's cache between a preparation below and its check.
export XDG_CACHE_HOME="$scratch/cache"
python3 "$source_dir/bench/phrases_numbers.py" 20000 7 7-14 >"$scratch/numbers"
python3 "$source_dir/bench/generate_word_list.py" "$scratch/generated" 1000000 7 2>/dev/null

# peak_kb LIST OPTION...: the batch's peak resident memory, in KB (its children's, as the kernel
# counts them), after checking that it ended well. On at most 16 processors: each worker takes
# some memory of its own, and the bound was set for a machine of 15.
peak_kb() {
  local list=$1
  shift
  python3 - "$program" "$list" "$scratch/numbers" "$@" <<'PYTHON'
import os, resource, subprocess, sys
program, words, numbers, options = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:]
processors = sorted(os.sched_getaffinity(0))[:16]
with open(numbers, "rb") as given:
    run = subprocess.run([program, "--phrases", *options, "--word-list", words, "-"],
                         stdin=given, stdout=subprocess.DEVNULL,
                         preexec_fn=lambda: os.sched_setaffinity(0, processors))
print(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss if run.returncode == 0 else
      "status %d" % run.returncode)
PYTHON
}

# check LIST NAME OPTION...
check() {
  local list=$1 name=$2
  shift 2
  local goal=$(((4 * $(stat -c %s "$list") + 16 * 1024 * 1024) / 1024))
  local peak
  peak=$(peak_kb "$list" "$@")
  if [[ ! $peak =~ ^[0-9]+$ ]] || ((peak > goal)); then
    fail "$name $*: a peak of $peak KB, the bound $goal KB"
  fi
}

italian=/usr/share/dict/italian
if [[ -f $italian ]]; then
  if [[ -f /usr/share/onboard/models/it_IT.lm ]]; then
    "$program" --phrases --count --frequencies it_IT --word-list "$italian" 2 >/dev/null
    check "$italian" "the Italian list" --frequencies it_IT
    # The default: it_IT with the prepared counts of the installed texts, and the words they
    # know well joined to the list's; the counts prepared first, as set-up does.
    DIGILEX_FREQUENCIES= "$program" --phrases --count --word-list "$italian" 2 >/dev/null
    DIGILEX_FREQUENCIES= check "$italian" "the Italian list by default"
  fi
  check "$italian" "the Italian list" --frequencies none
  check "$italian" "the Italian list" --count
else
  echo "the Italian list is not installed: left out"
fi
check "$scratch/generated" "a million generated words" --frequencies none
# Its default follows the list's language: that model's counts prepared first too, as set-up
# does (when the counting changes, the first run counts the installed texts again).
DIGILEX_FREQUENCIES= "$program" --phrases --count --word-list "$scratch/generated" 2 >/dev/null
check "$scratch/generated" "a million generated words" --count

# A list of one word written two million times (10 MB) holds one word: the room its lookup is
# given for the lines the file promises takes memory only as words are written to it.
python3 -c 'import sys; sys.stdout.write("casa\n" * 2000000)' >"$scratch/one-word"
peak=$(peak_kb "$scratch/one-word" --count)
if [[ ! $peak =~ ^[0-9]+$ ]] || ((peak > 16 * 1024)); then
  fail "one word two million times --count: a peak of $peak KB, the bound 16384 KB"
fi
finish
