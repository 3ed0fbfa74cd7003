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
  [modes]="text words_file phrases"
  [cli]="text words_file phrases modes"
  [screen]="text"
  [terminal]="text screen"
  [core]="text words_file screen"
  [live]="text words_file phrases modes screen"
)

# violations SRC: a line for each include of a room that the including room may not use.
violations() {
  local src="$1" room file used
  for room in "${!allowed[@]}"; do
    for file in "$src/$room"/*.h "$src/$room"/*.cpp; do
      [[ -e "$file" ]] || continue
      while IFS= read -r used; do
        [[ "$used" == "$room" || " ${allowed[$room]} " == *" $used "* ]] ||
          echo "${file#"$src/"} includes a header of src/$used/, which src/$room/ may not use"
      done < <(sed -n 's|^#include "\([a-z_]*\)/.*|\1|p' "$file" | sort -u)
    done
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

# The check sees an engine header that includes a runner's, and a screen that uses words.
probe="$scratch/src"
mkdir -p "$probe/phrases" "$probe/screen"
printf '#include <vector>\n#include "phrases/keymap.h"\n#include "modes/list_mode.h"\n' \
  >"$probe/phrases/probe.h"
printf '#include "text/code_page_437.h"\n#include "words_file/dos_path.h"\n' >"$probe/screen/probe.cpp"
found="$(violations "$probe" | sort)"
expect_eq "$found" "phrases/probe.h includes a header of src/modes/, which src/phrases/ may not use
screen/probe.cpp includes a header of src/words_file/, which src/screen/ may not use" \
  "the forbidden includes of a probe"

finish
