#!/usr/bin/env bash
# Each room of src/ includes only the rooms below it, as the libraries link them: a header of a
# room it may not use is an include the build would let through (every room shares the include
# root src/), so it is caught here, file by file.
#   room_includes_test.sh SOURCE-DIR
source "$(dirname "$0")/checks.sh"
src="$1/src"

# The rooms each room may include besides its own.
declare -A allowed=(
  [text]=""
  [words_file]="text"
  [phrases]="text words_file"
  [frequencies]="text words_file phrases"
  [modes]="text words_file phrases frequencies"
  [batch]="text words_file phrases frequencies modes"
  [cli]="text words_file phrases frequencies modes batch"
  [screen]="text"
  [terminal]="text screen"
  [core]="text words_file screen"
  [live]="text words_file phrases frequencies modes batch screen"
)

# includedRoom SRC FILE INCLUDE: the room of src/ that the include line INCLUDE of FILE names, if
# any, as the compiler finds it: "..." from FILE's folder when it starts with ./ or ../, else
# from the include root src/ (as <...> always); the first folder of where it leads is the room.
includedRoom() {
  local src="$1" file="$2" line="$3" path target
  local form='^[[:space:]]*#[[:space:]]*include[[:space:]]*(["<])([^">]+)[">]'
  [[ "$line" =~ $form ]] || return 0
  path="${BASH_REMATCH[2]}"
  if [[ "${BASH_REMATCH[1]}" == '"' && "$path" == .* ]]; then
    target="$(realpath -m "$(dirname "$file")/$path")"
  else
    target="$(realpath -m "$src/$path")"
  fi
  [[ "$target" == "$(realpath -m "$src")"/*/* ]] || return 0
  target="${target#"$(realpath -m "$src")/"}"
  echo "${target%%/*}"
}

# violations SRC: a line for each include of a room that the including room may not use, in
# every file of each room and of its sub-folders, whatever the include's form.
violations() {
  local src="$1" room file line used
  for room in "${!allowed[@]}"; do
    [[ -d "$src/$room" ]] || continue
    while IFS= read -r -d '' file; do
      while IFS= read -r line; do
        used="$(includedRoom "$src" "$file" "$line")"
        [[ -z "$used" || ! -v "allowed[$used]" || "$used" == "$room" ||
          " ${allowed[$room]} " == *" $used "* ]] ||
          echo "${file#"$src/"} includes a header of src/$used/, which src/$room/ may not use"
      done < <(grep -E '^[[:space:]]*#[[:space:]]*include' "$file")
    done < <(find "$src/$room" -type f \( -name '*.h' -o -name '*.cpp' \) -print0)
  done
}

for room in "${!allowed[@]}"; do
  [[ -d "$src/$room" ]] || fail "the room src/$room is gone: update this table"
done
for folder in "$src"/*/; do
  room="$(basename "$folder")"
  [[ "$room" == no_curses || -v "allowed[$room]" ]] ||
    fail "src/$room/ is a room this check does not know: add it to the table"
done
found="$(violations "$src")"
expect_eq "$found" "" "includes across the rooms"

# Every form of an include is caught (probe | its line | what the check says of it, nothing when
# the include is allowed): an engine's file that includes a runner's, and a screen that uses
# words. Each probe is a file of its own, some in a sub-folder of their room.
probe="$scratch/src"
while IFS='|' read -r file line expected; do
  mkdir -p "$(dirname "$probe/$file")"
  printf '%s\n' "$line" >"$probe/$file"
  found="$(violations "$probe")"
  rm "$probe/$file"
  expect_eq "$found" "$expected" "the include [$line] of $file"
done <<'PROBES'
phrases/quoted.h|#include "modes/list_mode.h"|phrases/quoted.h includes a header of src/modes/, which src/phrases/ may not use
phrases/angled.h|#include <modes/list_mode.h>|phrases/angled.h includes a header of src/modes/, which src/phrases/ may not use
phrases/relative.cpp|#include "../modes/list_mode.h"|phrases/relative.cpp includes a header of src/modes/, which src/phrases/ may not use
phrases/indented.h|  #include "modes/list_mode.h"|phrases/indented.h includes a header of src/modes/, which src/phrases/ may not use
phrases/spaced.h|#  include  <modes/list_mode.h>|phrases/spaced.h includes a header of src/modes/, which src/phrases/ may not use
phrases/deeper.h|#include "modes/batch/run.h"|phrases/deeper.h includes a header of src/modes/, which src/phrases/ may not use
phrases/sub/probe.h|#include "../../modes/list_mode.h"|phrases/sub/probe.h includes a header of src/modes/, which src/phrases/ may not use
phrases/sub/probe.cpp|#include "modes/list_mode.h"|phrases/sub/probe.cpp includes a header of src/modes/, which src/phrases/ may not use
screen/probe.cpp|#include "words_file/dos_path.h"|screen/probe.cpp includes a header of src/words_file/, which src/screen/ may not use
modes/probe.cpp|#include <batch/input_run.h>|modes/probe.cpp includes a header of src/batch/, which src/modes/ may not use
batch/probe.cpp|#include "../modes/mode_error.h"|
phrases/system.h|#include <vector>|
phrases/own.h|#include "phrases/keymap.h"|
phrases/below.h|#include "../text/code_page_437.h"|
phrases/sub/own.h|#include "../keymap.h"|
phrases/local.h|#include "local_helper.h"|
screen/text.cpp|#include <text/code_page_437.h>|
PROBES

finish
