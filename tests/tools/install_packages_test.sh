#!/usr/bin/env bash
# tools/install-packages as root, as a user with sudo and as a user without: dpkg-query, sudo
# and apt-get are stand-ins that record their calls, on a PATH that holds nothing else.
#   install_packages_test.sh SOURCE-DIR
source "$(dirname "$0")/checks.sh"
chmod 755 "$scratch"
cp "$1/tools/install-packages" "$scratch/install-packages"
bin="$scratch/bin"
mkdir -p "$bin"
for tool in bash grep id env; do ln -s "$(command -v "$tool")" "$bin/$tool"; done
bash_path="$(command -v bash)"
cat >"$bin/dpkg-query" <<STANDIN
#!$bash_path
# dpkg-query -W -f=... PACKAGE: installed unless named in MISSING.
[[ " \$MISSING " == *" \${@: -1} "* ]] && exit 1
printf 'install ok installed'
STANDIN
for tool in apt-get sudo; do
  cat >"$bin/$tool" <<STANDIN
#!$bash_path
echo "$tool \$*" >>"\$CALLS"
[[ "$tool" == sudo ]] && exec "\$@"
exit 0
STANDIN
done
chmod 755 "$bin"/*
touch "$scratch/calls"
chmod 666 "$scratch/calls"

# run_as USER-KIND PATH MISSING: the script's output and status, as root or as a plain user
# (one of the system's unprivileged ones when the test itself runs as root).
run_as() {
  local who=()
  if [[ "$1" == user && "$(id -u)" -eq 0 ]]; then
    who=(setpriv --reuid=65534 --regid=65534 --clear-groups)
  fi
  : >"$scratch/calls"
  "${who[@]}" env -i PATH="$2" MISSING="$3" CALLS="$scratch/calls" \
    "$bash_path" "$scratch/install-packages" 2>&1
  echo "[exit $?]"
}

# A user without sudo: the missing packages and the command, and a stop.
mkdir -p "$bin-without-sudo"
for tool in bash grep id env dpkg-query apt-get; do ln -sf "$bin/$tool" "$bin-without-sudo/$tool"; done
output="$(run_as user "$bin-without-sudo" "tmux witalian")"
expect_contains "$output" "[exit 1]" "without sudo: status"
expect_contains "$output" "missing: tmux witalian" "without sudo: the packages"
expect_contains "$output" "apt-get install -y --no-install-recommends tmux witalian" \
  "without sudo: the command"
expect_not_contains "$output" "command not found" "without sudo"
expect_eq "$(cat "$scratch/calls")" "" "without sudo: nothing run"

# A user with sudo: through sudo.
output="$(run_as user "$bin" "tmux")"
expect_contains "$output" "[exit 0]" "with sudo: status"
expect_contains "$output" "installing tmux (with sudo)" "with sudo: what it does"
expect_contains "$(cat "$scratch/calls")" \
  "sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends tmux" \
  "with sudo: the call"

# Nothing missing: nothing run.
output="$(run_as user "$bin" "")"
expect_contains "$output" "all" "nothing missing"
expect_contains "$output" "[exit 0]" "nothing missing: status"
expect_eq "$(cat "$scratch/calls")" "" "nothing missing: nothing run"

# Root: apt-get without sudo.
if [[ "$(id -u)" -eq 0 ]]; then
  output="$(run_as root "$bin" "witalian")"
  expect_contains "$output" "[exit 0]" "as root: status"
  calls="$(cat "$scratch/calls")"
  expect_contains "$calls" "apt-get install -y --no-install-recommends witalian" "as root"
  expect_not_contains "$calls" "sudo" "as root"
fi

finish
