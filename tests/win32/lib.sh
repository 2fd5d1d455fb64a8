# shellcheck shell=bash
# Shared steps of the scripts that run the Windows program under Wine.

# Waits up to $1 seconds for the command that follows to succeed.
wait_for() {
  local seconds="$1"
  shift
  local deadline=$((SECONDS + seconds))
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.2
  done
}

# Compares two sides' traces over the passes both have written, leaving out the
# sounds and a last line that may be half written. Sets `both` to that number of
# passes; when they differ, returns 1 with the first lines of it in `difference`.
# Each trace's states are left beside it, in TRACE.states.
same_traces() {
  sed 's/,"wav":.*}$/}/' "$1" >"$1.states"
  sed 's/,"wav":.*}$/}/' "$2" >"$2.states"
  local first second
  first=$(wc -l <"$1.states")
  second=$(wc -l <"$2.states")
  both=$(((first < second ? first : second) - 1))
  cmp -s <(head -n "$both" "$1.states") <(head -n "$both" "$2.states") && return 0
  difference=$(diff <(head -n "$both" "$1.states") <(head -n "$both" "$2.states") | head -n 4)
  return 1
}
