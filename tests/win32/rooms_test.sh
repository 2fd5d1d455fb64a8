#!/usr/bin/env bash
# daxo.exe under Wine joins a room the Linux program made, over WebRTC: a signaling
# server of our own on loopback, no STUN server. The Linux daxo --online says its room
# on standard output; daxo.exe --join takes it, and both say they play online, as
# player 1 and player 2. The joiner's Space starts a match and random keys on both
# sides play it for 10 s: both players' keys reach both games, both fighters are hit,
# and the two traces agree pass for pass. The joiner's Escape ends it with status 0;
# the Linux side says the other player left, and its Escape ends it with status 0.
#   rooms_test.sh DAXO_EXE LINUX_DAXO
# Needs WINEPREFIX, a prefix made as scripts/test-windows makes it, which the Windows
# side copies; and the signaling server from npm in tests/web/node_modules.
# Everything runs in a network namespace of its own (tests/web/private-net): on a
# machine whose only link is loopback WebRTC finds no address to offer, and nothing
# here may reach another machine. Its X servers and Wine server start inside it too:
# Wine's sockets are made by its server, and X clients here reach a server made
# elsewhere only through a socket file that another namespace's server may take over.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
if [[ ${DAXO_PRIVATE_NET:-} != inside ]]; then
  exec "$root/tests/web/private-net" "$(realpath "${BASH_SOURCE[0]}")" "$@"
fi

daxo_exe="$(realpath "$1")"
linux_daxo="$(realpath "$2")"
[ -n "${WINEPREFIX:-}" ] || { echo "rooms: needs a Wine prefix to copy: run scripts/test-windows" >&2; exit 1; }
base_prefix="$WINEPREFIX"

work="$(mktemp -d /tmp/daxo-rooms-win.XXXXXX)"
pids=()
prefix="$work/prefix"
cleanup() {
  # The Windows side's Wine server, with all it runs, by its prefix; then ours by their ids.
  if [ -d "$prefix" ]; then
    WINEPREFIX="$prefix" wineserver -k 2>/dev/null || true
    WINEPREFIX="$prefix" wineserver -w 2>/dev/null || true
  fi
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "rooms: FAILED: $*" >&2
  local file
  for file in signal.err linux.out linux.err windows.out windows.err; do
    if [ -s "$work/$file" ]; then tr -d '\r' <"$work/$file" | grep -v '^ALSA' | sed "s/^/rooms: $file: /" >&2 || true; fi
  done
  exit 1
}

# shellcheck source=lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
# Alive: not a zombie waiting for this shell to collect its status.
running() {
  local state
  state=$(sed 's/^.*) //' "/proc/$1/stat" 2>/dev/null | cut -c1) || return 1
  [[ -n $state && $state != [ZX] ]]
}
ended() { ! running "$1"; }
cd "$work"

# An X server for each side, as on two computers; each prints its display number.
has_display() { [ -s "display-$1" ]; }
start_xvfb() {
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"display-$1" >"xvfb-$1.log" 2>&1 &
  pids+=("$!")
  wait_for 20 has_display "$1" || fail "Xvfb did not start: $(cat "xvfb-$1.log")"
}
start_xvfb linux
start_xvfb windows
linux_display=":$(head -n1 display-linux)"
windows_display=":$(head -n1 display-windows)"

# The signaling server, on loopback, on a port it picks itself. Each program's output
# files are there before it starts, for the checks that read them.
: >signal.port
(cd "$root/tests/web" && exec node --input-type=module -e "
import {PeerServer} from 'peer';
const server = await new Promise(resolve => PeerServer({host: '127.0.0.1', port: 0, path: '/daxo'}, resolve));
console.log(server.address().port);
") >signal.port 2>signal.err &
pids+=("$!")
has_port() { grep -q '^[0-9]' signal.port; }
wait_for 20 has_port || fail "the signaling server did not start"
signal="http://127.0.0.1:$(head -n1 signal.port)/daxo"

# The Linux side makes the room: a runtime folder of its own (the one-copy lock lives
# there) and settings of its own.
mkdir -m 700 runtime config
: >linux.out
: >linux.err
DISPLAY="$linux_display" XDG_RUNTIME_DIR="$work/runtime" XDG_CONFIG_HOME="$work/config" SDL_AUDIODRIVER=dummy \
  "$linux_daxo" --window --online --signal "$signal" --stun none --trace "$work/linux.jsonl" >linux.out 2>linux.err &
linux_pid=$!
pids+=("$linux_pid")
room=""
room_said() { room="$(sed -n 's/^daxo: your room is \([a-z0-9-]*\)\. .*/\1/p' linux.out)" && [ -n "$room" ]; }
wait_for 20 room_said || fail "the Linux side did not say its room"
echo "rooms: the Linux daxo made room $room on $signal"

# The Windows side joins, in a copy of the prefix: its own Wine server, started here.
cp -a "$base_prefix" "$prefix"
: >windows.err
DISPLAY="$windows_display" WINEPREFIX="$prefix" wine "$daxo_exe" --window --join "$room" --signal "$signal" \
  --stun none --trace "Z:${work//\//\\}\\windows.jsonl" >windows.out 2>windows.err &
windows_pid=$!
pids+=("$windows_pid")
playing() { tr -d '\r' <"$1.err" | grep -q "^daxo: playing online with .* as player $2, input delay 2\$"; }
wait_for 60 playing windows 2 || fail "daxo.exe did not say it plays online as player 2"
wait_for 20 playing linux 1 || fail "the Linux daxo did not say it plays online as player 1"
echo "rooms: daxo.exe under Wine plays in room $room as player 2"

# Keys for one side. Wine's windows sit in its desktop, the one window on its display.
desktop=""
find_desktop() { desktop="$(DISPLAY="$windows_display" xdotool search --name ' - Wine desktop$' 2>/dev/null | head -n1)" && [ -n "$desktop" ]; }
wait_for 20 find_desktop || fail "no Wine desktop on $windows_display"
game_window=""
find_game() { game_window="$(DISPLAY="$linux_display" xdotool search --onlyvisible --name '^DAXO' 2>/dev/null | head -n1)" && [ -n "$game_window" ]; }
wait_for 20 find_game || fail "no DAXO window on $linux_display"
DISPLAY="$windows_display" xdotool windowfocus "$desktop"
DISPLAY="$linux_display" xdotool windowfocus --sync "$game_window"
sleep 0.3
side_display() { if [ "$1" = linux ]; then echo "$linux_display"; else echo "$windows_display"; fi; }
key() { DISPLAY="$(side_display "$1")" xdotool key "$2"; }
# Random keys on one side for $2 seconds: either key set moves that side's fighter.
mash() {
  local keys=(q s a z o j k m) end=$((SECONDS + $2)) k
  while ((SECONDS < end)); do
    k=${keys[RANDOM % 8]}
    DISPLAY="$(side_display "$1")" xdotool keydown "$k" sleep "0.0$((RANDOM % 9 + 1))" keyup "$k" sleep "0.0$((RANDOM % 5))"
  done
}

takes_keys() { grep -q '"MODE":"TITLE","WAITMS":15,' linux.jsonl && grep -q '"MODE":"TITLE","WAITMS":15,' windows.jsonl; }
wait_for 30 takes_keys || fail "the title never took keys on both sides"
key windows space
in_match() { grep -q '"MODE":"GAME"' linux.jsonl && grep -q '"MODE":"GAME"' windows.jsonl; }
wait_for 20 in_match || fail "the Windows side's Space did not start a match on both"
mash linux 10 &
mash_linux=$!
mash windows 10 &
wait "$mash_linux" "$!"
running "$linux_pid" || fail "the Linux side ended during the match"
running "$windows_pid" || fail "the Windows side ended during the match"

# Both players' keys, in the match, on both sides.
for side in linux windows; do
  grep -q '"MODE":"GAME".*"KEY":\[\[[a-z,]*\],\[[a-z,]*true' "$side.jsonl" || fail "no key of player 1 in the $side side's match"
  grep -q '"MODE":"GAME".*"KEY":\[\[[a-z,]*\],\[[a-z,]*\],\[[a-z,]*true' "$side.jsonl" || fail "no key of player 2 in the $side side's match"
done
# Every pass both have written (confirmed by both).
same_traces linux.jsonl windows.jsonl || fail "the two sides' traces differ: $difference"
# Both fighters were hit in those passes: the match was played.
head -n "$both" linux.jsonl.states | grep '"MODE":"GAME"' >match.jsonl || true
grep -vq '"HP1":640,' match.jsonl || fail "player 1 was never hit"
grep -vq '"HP2":640,' match.jsonl || fail "player 2 was never hit"
game_passes=$(wc -l <match.jsonl)
echo "rooms: both sides agree on $both passes, $game_passes of them in the match"

# The Windows side leaves; the Linux side says so and plays on until its own Escape.
key windows Escape
wait_for 30 ended "$windows_pid" || fail "Escape did not end daxo.exe"
status=0
wait "$windows_pid" || status=$?
[ "$status" = 0 ] || fail "Escape ended daxo.exe with status $status"
left_said() { grep -q '^daxo: the other player left$' linux.err; }
wait_for 20 left_said || fail "the Linux side did not say the other player left"
sleep 1
running "$linux_pid" || fail "the Linux side ended when the other player left"
key linux Escape
wait_for 20 ended "$linux_pid" || fail "Escape did not end the Linux side"
status=0
wait "$linux_pid" || status=$?
[ "$status" = 0 ] || fail "Escape ended the Linux side with status $status"
echo "rooms: passed: daxo.exe left with status 0, the Linux daxo said so and ended with status 0"
