# Sourced by setup-debian.sh: waits while another run of the package manager (unattended
# upgrades at boot, a software centre, another terminal) holds its locks, saying so, instead
# of failing at once with "Could not get lock".

# The locks apt and dpkg take while they work.
tev_package_manager_locks=(/var/lib/dpkg/lock-frontend /var/lib/dpkg/lock
                           /var/lib/apt/lists/lock /var/cache/apt/archives/lock)
# How long another run may keep them before the set-up gives up, in seconds.
tev_package_manager_wait=${tev_package_manager_wait:-1800}

# The process that holds a lock on FILE, by the kernel's list of locks (it shows the locks of
# every user, whoever asks): its number, or -1 for a lock of an open file description;
# nothing when the file is not locked.
tev_lock_holder() {
  local major minor inode
  read -r major minor inode < <(stat -L -c '%Hd %Ld %i' "$1" 2>/dev/null) || return 0
  awk -v id="$(printf '%02x:%02x:%s' "$major" "$minor" "$inode")" \
    '{ for (i = 2; i <= NF; i++) if ($i == id) { print $(i - 1); exit } }' /proc/locks 2>/dev/null
}

# The first held lock of the package manager, as "FILE PID".
tev_held_package_lock() {
  local file pid
  for file in "${tev_package_manager_locks[@]}"; do
    pid=$(tev_lock_holder "$file")
    if [ -n "$pid" ]; then
      echo "$file $pid"
      return 0
    fi
  done
  return 1
}

# Returns once no lock of the package manager is held, telling the user whenever another
# process holds one; fails after tev_package_manager_wait seconds.
tev_wait_for_package_manager() {
  local held told="" name start=$SECONDS
  while held=$(tev_held_package_lock); do
    if [ "$held" != "$told" ]; then
      name=$(cat "/proc/${held#* }/comm" 2>/dev/null || true)
      echo "Waiting for the package manager: ${held% *} is held by process ${held#* }${name:+ ($name)}" >&2
      told=$held
    fi
    if [ $((SECONDS - start)) -ge "$tev_package_manager_wait" ]; then
      echo "The package manager stayed busy for $((SECONDS - start)) seconds; run this again once it is done." >&2
      return 1
    fi
    sleep 0.2
  done
  [ -z "$told" ] || echo "The package manager is free again." >&2
}

# Runs apt-get once the package manager is free; a run that lost a race for a lock to another
# that started meanwhile waits and tries again.
tev_apt_get() {
  local tries=0
  while :; do
    tev_wait_for_package_manager || return 1
    # apt waits for the dpkg lock itself too, should another run take it in between.
    if ${sudo:-} apt-get -o DPkg::Lock::Timeout="$tev_package_manager_wait" "$@"; then
      return 0
    fi
    tries=$((tries + 1))
    tev_held_package_lock >/dev/null && [ $tries -lt 10 ] || return 1
  done
}
