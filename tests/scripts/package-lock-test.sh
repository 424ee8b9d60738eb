#!/usr/bin/env bash
# The set-up waits while another run of the package manager holds its locks, of either kind
# (dpkg and apt take fcntl locks), says so, and goes on once they are free; it gives up only
# after its time, and apt-get is not run while a lock is held.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d)
holders=()
cleanup() {
  for pid in "${holders[@]}"; do kill "$pid" 2>/dev/null; done
  rm -rf "$tmp"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

. "$here/../../scripts/package-manager-lock.sh"
tev_package_manager_locks=("$tmp/lock-frontend" "$tmp/lock")
touch "$tmp/lock-frontend" "$tmp/lock"

# Holds FILE for SECONDS with a lock of KIND (flock, or fcntl as apt takes it).
hold() {
  local kind=$1 file=$2 seconds=$3
  if [ "$kind" = flock ]; then
    # Without a child of its own: one that outlived the holder kept ctest's output open, and
    # the test waited out the whole hold.
    flock --no-fork "$file" sleep "$seconds" &
  else
    # struct flock of 64-bit Linux: type, whence, start, length, pid.
    perl -e 'use Fcntl; open(my $f, "+<", $ARGV[0]) or die;
             my $lock = pack("s s x4 q q i x4", F_WRLCK, 0, 0, 0, 0);
             fcntl($f, F_SETLKW, $lock) or die;
             sleep $ARGV[1];' "$file" "$seconds" &
  fi
  holders+=($!)
  for _ in $(seq 100); do
    [ -n "$(tev_lock_holder "$file")" ] && return 0
    sleep 0.05
  done
  fail "the $kind lock on $file is not seen"
}

out=$(tev_wait_for_package_manager 2>&1) || fail "free locks: failed: $out"
[ -z "$out" ] || fail "free locks: said: $out"

for kind in flock fcntl; do
  hold "$kind" "$tmp/lock" 2
  start=$(date +%s%N)
  out=$(tev_wait_for_package_manager 2>&1) || fail "$kind: failed: $out"
  waited=$(( ($(date +%s%N) - start) / 1000000 ))
  [ "$waited" -ge 1000 ] || fail "$kind: returned after $waited ms while the lock was held"
  case $out in
    *"Waiting for the package manager: $tmp/lock is held by process"*"free again"*) ;;
    *) fail "$kind: said: $out" ;;
  esac
done

# apt-get runs only once the lock is free.
apt-get() {
  [ -z "$(tev_held_package_lock)" ] || { echo "apt-get ran while a lock was held"; return 1; }
  echo "apt-get $*"
}
sudo=""
hold fcntl "$tmp/lock-frontend" 1
out=$(tev_apt_get update -qq 2>&1) || fail "apt-get: $out"
case $out in
  *Waiting*"apt-get -o DPkg::Lock::Timeout=1800 update -qq"*) ;;
  *) fail "apt-get: said: $out" ;;
esac

# A lock held past the wait gives up, saying why.
tev_package_manager_wait=1
hold flock "$tmp/lock-frontend" 30
if out=$(tev_wait_for_package_manager 2>&1); then fail "a lock held for good: went on"; fi
case $out in
  *"stayed busy"*) ;;
  *) fail "a lock held for good: said: $out" ;;
esac
echo "package manager lock: ok"
