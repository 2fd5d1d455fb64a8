# A fresh, minimal Debian 12 in a folder of its own, for the scripts that try the game
# as a new machine has it (scripts/test-package, scripts/test-fresh). Sourced, as root.
#
# The system is bootstrapped once from the Debian archive apt uses here and kept in
# $fresh_cache ($XDG_CACHE_HOME, else ~/.cache, /daxo); every run unpacks a new copy of
# it, so nothing one run installs is seen by the next. Downloaded packages and package
# lists are kept between runs.
#
#   fresh_debian NAME   makes the copy in a new work folder: $fresh_work/debian is its
#                       root, $fresh_sys too; mounts /proc, /sys, the host's devices and
#                       the apt caches there; points apt at the host's Debian archives.
#   in_debian CMD...    runs CMD as root in it, with the plain environment fresh_env.
#   fresh_end_at_title PID TRACE LOG
#                       waits for the game started as PID to reach the title in its
#                       trace, then ends it with SIGTERM; it must end with status 0.
#   fresh_cleanup       unmounts everything and removes the work folder (call it from
#                       the caller's EXIT trap, after ending its own processes).

fresh_suite=bookworm
fresh_cache=${XDG_CACHE_HOME:-$HOME/.cache}/daxo
fresh_work=""
fresh_sys=""
# A root login's environment on a new machine, and nothing of this one's.
fresh_env=(env -i HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
  DEBIAN_FRONTEND=noninteractive)

fresh_fail() { echo "fresh Debian: FAILED: $*" >&2; exit 1; }

fresh_install_host_packages() {
  local need=() package
  for package in "$@"; do
    [[ $(dpkg-query -W -f='${Status}' "$package" 2>/dev/null) == "install ok installed" ]] || need+=("$package")
  done
  ((${#need[@]})) || return 0
  echo "installing ${need[*]}"
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${need[@]}" >/dev/null
}

fresh_debian() {
  local name=$1
  ((EUID == 0)) || fresh_fail "run this as root: it bootstraps a Debian system and chroots into it"
  fresh_install_host_packages debootstrap

  # The Debian archives apt uses here, as "site suite" (one-line and deb822 sources alike).
  local archives mirror
  mapfile -t archives < <(apt-get indextargets --format '$(SITE) $(RELEASE)' 'Identifier: Packages' |
    awk -v s="$fresh_suite" '$2 == s || index($2, s "-") == 1' | sort -u)
  mirror=$(printf '%s\n' "${archives[@]}" | awk -v s="$fresh_suite" '$2 == s { print $1; exit }')
  [[ -n $mirror ]] || fresh_fail "apt has no source for Debian's $fresh_suite here (see /etc/apt/sources.list*)"

  fresh_work=$(mktemp -d "/tmp/daxo-$name.XXXXXX")
  fresh_sys=$fresh_work/debian
  local sys=$fresh_sys
  local base=$fresh_cache/$fresh_suite-minbase-$(dpkg --print-architecture).tar.gz
  mkdir -p "$sys" "$fresh_cache/archives/partial" "$fresh_cache/lists/partial"
  if [[ -f $base ]]; then
    echo "A fresh Debian 12 from $base"
  else
    echo "Bootstrap a minimal Debian 12 from $mirror (once; kept in $base)"
    debootstrap --variant=minbase "$fresh_suite" "$sys" "$mirror" >"$fresh_work/debootstrap.log" 2>&1 ||
      { tail -n 30 "$fresh_work/debootstrap.log" >&2; fresh_fail "debootstrap failed"; }
    # Device nodes come from the host's /dev at every run.
    tar -C "$sys" --exclude='./dev/*' --exclude='./proc/*' --exclude='./sys/*' -czf "$base.new" .
    mv "$base.new" "$base"
    rm -rf --one-file-system "$sys"
    mkdir "$sys"
  fi
  tar -C "$sys" -xzf "$base"

  mount -t proc proc "$sys/proc"
  mount -t sysfs -o ro sysfs "$sys/sys"
  # The host's devices; private, so that what is mounted on them in here (the
  # pseudo-terminals for apt's log, shared memory) stays in here.
  mount --bind /dev "$sys/dev"
  mount --make-private "$sys/dev"
  mount --bind /dev/pts "$sys/dev/pts"
  mount -t tmpfs -o mode=1777 shm "$sys/dev/shm"
  # Downloads and package lists are kept between runs; the system itself is new each time.
  mount --bind "$fresh_cache/archives" "$sys/var/cache/apt/archives"
  mount --bind "$fresh_cache/lists" "$sys/var/lib/apt/lists"
  cp -L /etc/resolv.conf "$sys/etc/resolv.conf"
  local archive site release options
  for archive in "${archives[@]}"; do
    read -r site release <<<"$archive"
    options=""
    [[ $site == *snapshot.debian.org* ]] && options="[check-valid-until=no] "
    echo "deb $options$site $release main"
  done >"$sys/etc/apt/sources.list"
}

in_debian() { chroot "$fresh_sys" "${fresh_env[@]}" "$@"; }

# The game started in the background as PID writes its --trace to TRACE (a path in the
# system) and its --stats report to LOG. Once the title shows, SIGTERM ends it: with
# status 0 and the frame report. Sets fresh_title_frames to the frames it traced.
fresh_end_at_title() {
  local pid=$1 trace=$fresh_sys$2 log=$3 status=0
  until grep -qs '"MODE":"TITLE"' "$trace"; do
    if ! kill -0 "$pid" 2>/dev/null; then
      tail -n 40 "$log" >&2
      fresh_fail "the game ended before the title showed"
    fi
    sleep 0.2
  done
  sleep 2  # time for the soundfont to load, or to be reported missing
  kill -TERM "$pid" 2>/dev/null || true
  wait "$pid" || status=$?
  ((status == 0)) || { tail -n 20 "$log" >&2; fresh_fail "the game ended with status $status on SIGTERM"; }
  grep -q 'first frame on screen' "$log" || fresh_fail "no frame report"
  fresh_title_frames=$(grep -c . "$trace")
}

fresh_cleanup() {
  [[ -n $fresh_work ]] || return 0
  # Whatever still runs in there (a test's X server left behind) ends first.
  local link pid
  for link in /proc/[0-9]*/root; do
    [[ $(readlink "$link" 2>/dev/null) == "$fresh_sys"* ]] || continue
    pid=${link#/proc/}
    kill -KILL "${pid%/root}" 2>/dev/null || true
  done
  # Everything mounted below the work folder, innermost first; the folder goes only
  # when nothing is mounted there any more, and rm never crosses into another mount.
  local mounts m
  mapfile -t mounts < <(findmnt -rn -o TARGET | awk -v w="$fresh_work/" 'index($0, w) == 1' | sort -r)
  for m in "${mounts[@]}"; do umount "$m" || umount -l "$m" || true; done
  if findmnt -rn -o TARGET | grep -q "^$fresh_work/"; then
    echo "left $fresh_work in place: something is still mounted there" >&2
  else
    rm -rf --one-file-system "$fresh_work"
  fi
}
