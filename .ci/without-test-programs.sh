#!/usr/bin/env bash
# Runs COMMAND on this machine as a fresh one shows it before the test command's set-up:
#   without-test-programs.sh COMMAND [ARGS...]
# The programs of the packages that scripts/setup-debian.sh installs for the tests alone
# (unless the run command's packages bring them too, or every Debian system has them) are
# taken out of each folder on PATH, where the shell and CMake look for them, for COMMAND and
# what it starts: in a mount namespace of their own, those folders are read-only overlays
# without them. CI cannot uninstall them, and the rest of the machine still sees them. Needs
# root, as CI is. Names the hidden programs on standard error.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
[ $# -gt 0 ] || { echo "usage: without-test-programs.sh COMMAND [ARGS...]" >&2; exit 2; }

mapfile -t run < <(bash "$root/scripts/setup-debian.sh" run --list)
mapfile -t all < <(bash "$root/scripts/setup-debian.sh" --list)
# What the run command's packages bring with them.
declare -A needed=()
while read -r package; do
  needed[$package]=1
done < <(apt-cache depends --recurse --installed --no-recommends --no-suggests --no-conflicts \
           --no-breaks --no-replaces --no-enhances "${run[@]}" | grep -v '^ ')
tests_only=()
while read -r package essential; do
  [ -n "${needed[$package]:-}" ] || [ "$essential" = yes ] || tests_only+=("$package")
done < <(dpkg-query -W -f='${Package} ${Essential}\n' "${all[@]}" 2>/dev/null)
declare -A hidden=()
while read -r path; do
  [[ $path =~ ^(/usr)?(/local)?/s?bin/[^/]+$ ]] && hidden[${path##*/}]=1
done < <(dpkg -L "${tests_only[@]}" 2>/dev/null)
echo "hidden from $1: ${!hidden[*]}" >&2

# Each folder on PATH holding one of them, once: /bin may be /usr/bin.
declare -A seen=()
folders=()
IFS=: read -ra path <<<"$PATH"
for folder in "${path[@]}"; do
  folder=$(realpath -e "$folder" 2>/dev/null) || continue
  [ -z "${seen[$folder]:-}" ] || continue
  seen[$folder]=1
  for name in "${!hidden[@]}"; do
    if [ -e "$folder/$name" ] || [ -L "$folder/$name" ]; then
      folders+=("$folder")
      break
    fi
  done
done

# The overlays' upper layers, a whiteout for each hidden program, live in a tmpfs that is let
# go of once they are mounted, so that nothing is left behind.
scratch=$(mktemp -d)
export TEV_HIDDEN="${!hidden[*]}" TEV_SCRATCH=$scratch
exec unshare --mount --propagation private bash -c '
  set -euo pipefail
  mount -t tmpfs tev-hidden "$TEV_SCRATCH"
  layer=0
  for folder in "${@:2:$1}"; do
    layer=$((layer + 1))
    mkdir "$TEV_SCRATCH/$layer"
    for name in $TEV_HIDDEN; do
      if [ -e "$folder/$name" ] || [ -L "$folder/$name" ]; then
        mknod "$TEV_SCRATCH/$layer/$name" c 0 0
      fi
    done
    mount -t overlay tev-hidden -o "ro,lowerdir=$TEV_SCRATCH/$layer:$folder" "$folder"
  done
  umount --lazy "$TEV_SCRATCH"
  rmdir "$TEV_SCRATCH"
  unset TEV_HIDDEN TEV_SCRATCH
  exec "${@:$1+2}"
' bash "${#folders[@]}" "${folders[@]}" "$@"
