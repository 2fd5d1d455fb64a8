#!/usr/bin/env bash
# Two copies of daxo on two X servers, each with a runtime folder of its own (so the
# one-copy rule holds for each), play each other over loopback: one hosts, one joins.
# Random keys on both sides through a match; both traces agree pass for pass, and the
# host's recording replays to the host's trace. Then the host leaves: the joiner says
# so, in its title and on standard error, and plays on from the title alone.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

start_xvfb
HOST_DISPLAY=$DISPLAY
# Starts one more X server; prints its display.
another_xvfb() {
  local file=$WORK/display-$1
  Xvfb -displayfd 4 -screen 0 1024x768x24 -nolisten tcp -noreset 4>"$file" >"$WORK/xvfb-$1.log" 2>&1 &
  DAXO_PIDS+=("$!")
  for ((i = 0; i < 200; i++)); do
    grep -q '^[0-9]' "$file" 2>/dev/null && break
    sleep 0.05
  done
  grep -q '^[0-9]' "$file" || fail "Xvfb $1 gave no display number"
  echo ":$(head -n 1 "$file")"
}
JOIN_DISPLAY=$(another_xvfb join)
LONELY_DISPLAY=$(another_xvfb lonely)
mkdir -m 700 "$WORK/runtime-b" "$WORK/runtime-c"

# A joiner with nobody to join gives up after 10 s, saying what to check: it runs
# beside the match and is looked at after it.
LONELY_PORT=$((20000 + RANDOM % 30000))
DISPLAY=$LONELY_DISPLAY XDG_RUNTIME_DIR=$WORK/runtime-c SDL_AUDIODRIVER=dummy \
  "$DAXO" --window --join "127.0.0.1:$LONELY_PORT" >"$WORK/daxo-lonely.log" 2>&1 &
LONELY_PID=$!
DAXO_PIDS+=("$LONELY_PID")
LONELY_START=$SECONDS

HT=$WORK/host.trace HR=$WORK/host.keys JT=$WORK/join.trace JR=$WORK/join.keys
# A port nobody else on this machine is likely to hold; a busy one is one more try.
for attempt in 1 2 3; do
  PORT=$((20000 + RANDOM % 30000))
  # No input delay: keys from the other side come a pass or so late, and the game
  # rolls back for them, in real windows.
  start_daxo --window --host "$PORT" --delay 0 --trace "$HT" --record "$HR" --force --stats
  HOST_PID=$DAXO_PID HOST_LOG=$DAXO_LOG
  sleep 0.5
  running "$HOST_PID" && break
  grep -q 'in use' "$HOST_LOG" || fail "the host ended at once: $(cat "$HOST_LOG")"
done
running "$HOST_PID" || fail "no free UDP port found"

# Waits up to $3 seconds until display $1 has a window titled $2 (a pattern); prints its id.
wait_title() {
  local id
  id=$(DISPLAY=$1 timeout $(($3 * TIME_SCALE)) xdotool search --sync --onlyvisible --name "$2" 2>/dev/null | head -n 1) || true
  [[ -n $id ]] || fail "no window titled '$2' on $1: $(DISPLAY=$1 xdotool search --name DAXO getwindowname %@ 2>/dev/null)"
  echo "$id"
}
wait_title "$HOST_DISPLAY" "^DAXO - waiting for a player on port $PORT\$" 20 >/dev/null
grep -q "waiting for a player on UDP port $PORT" "$HOST_LOG" || fail "the host did not say where it waits: $(cat "$HOST_LOG")"

DISPLAY=$JOIN_DISPLAY XDG_RUNTIME_DIR=$WORK/runtime-b SDL_AUDIODRIVER=dummy \
  "$DAXO" --window --join "127.0.0.1:$PORT" --trace "$JT" --record "$JR" --stats >"$WORK/daxo-join.log" 2>&1 &
JOIN_PID=$!
DAXO_PIDS+=("$JOIN_PID")
host_window=$(wait_title "$HOST_DISPLAY" '^DAXO - online as player 1, delay 0$' 20)
join_window=$(wait_title "$JOIN_DISPLAY" '^DAXO - online as player 2, delay 0$' 20)
DISPLAY=$HOST_DISPLAY xdotool windowfocus --sync "$host_window"
DISPLAY=$JOIN_DISPLAY xdotool windowfocus --sync "$join_window"
wait_trace_title "$HT" 20
wait_trace_title "$JT" 20

# The joiner's Space starts the match on both.
DISPLAY=$JOIN_DISPLAY xdotool key space
until grep -q '"MODE":"GAME"' "$HT" && grep -q '"MODE":"GAME"' "$JT"; do
  ((SECONDS < 60 * TIME_SCALE)) || fail "the match did not start on both sides"
  sleep 0.1
done

# Random keys on one display, for $2 seconds: either key set moves that side's fighter.
mash() {
  local keys=(q s a z o j k m) end=$((SECONDS + $2)) k
  while ((SECONDS < end)); do
    k=${keys[RANDOM % 8]}
    DISPLAY=$1 xdotool keydown "$k" sleep "0.0$((RANDOM % 9 + 1))" keyup "$k" sleep "0.0$((RANDOM % 5))"
  done
}
mash "$HOST_DISPLAY" 12 &
mash_host=$!
mash "$JOIN_DISPLAY" 12 &
wait "$mash_host" "$!"
grep -q '"MODE":"DEMO"' "$HT" || echo "note: the match was still on after the keys"
running "$HOST_PID" || fail "the host ended during the match"
running "$JOIN_PID" || fail "the joiner ended during the match"

# The host leaves.
DISPLAY=$HOST_DISPLAY xdotool key Escape
wait_end "$HOST_PID" 10
[[ $END_STATUS == 0 ]] || fail "Escape ended the host with status $END_STATUS"
wait_title "$JOIN_DISPLAY" '^DAXO - the other player left$' 10 >/dev/null
for ((i = 0; i < 50; i++)); do
  grep -q 'the other player left' "$WORK/daxo-join.log" && break
  sleep 0.1
done
grep -q '^daxo: the other player left$' "$WORK/daxo-join.log" || fail "the joiner did not say the host left"

# Both fighters were hit, and both sides confirmed the same states: every pass the
# host wrote, but the last few it ran on a guess before leaving.
grep '"MODE":"GAME"' "$HT" | grep -v '"HP1":640,' >/dev/null || fail "player 1 was never hit"
grep '"MODE":"GAME"' "$HT" | grep -v '"HP2":640,' >/dev/null || fail "player 2 was never hit"
host_passes=$(grep -c '^{"pass"' "$HT")
same_states "$HT" "$JT" "the host's and the joiner's traces differ" $((host_passes - 10))
replay "$HR" "$WORK/host.replay"
same_states "$HT" "$WORK/host.replay" "the host's recording does not replay to its trace"

# The joiner plays on, alone, from the title.
sleep 1
running "$JOIN_PID" || fail "the joiner ended when the host left"
tail -n 1 "$JT" | grep -q '"MODE":"TITLE"' || fail "the joiner is not back on the title: $(mode_of "$JT")"
DISPLAY=$JOIN_DISPLAY xdotool key Escape
wait_end "$JOIN_PID" 10
[[ $END_STATUS == 0 ]] || fail "Escape ended the joiner with status $END_STATUS"
# The lonely joiner has given up by now.
wait_end "$LONELY_PID" $((15 - (SECONDS - LONELY_START) > 1 ? 15 - (SECONDS - LONELY_START) : 1))
[[ $END_STATUS == 1 ]] || fail "a join with no answer ended with status $END_STATUS, not 1"
grep -q "^daxo: no answer from 127.0.0.1:$LONELY_PORT in 10 s: check the address, and that the host has forwarded its UDP port" \
  "$WORK/daxo-lonely.log" || fail "a join with no answer said: $(cat "$WORK/daxo-lonely.log")"

# With no input delay one side or the other runs on guesses: whichever is a little
# ahead rolls back, and the traces above agree all the same.
rollbacks() { sed -n 's/^daxo: online: \([0-9]*\) rollbacks.*/\1/p' "$1"; }
host_rollbacks=$(rollbacks "$HOST_LOG")
join_rollbacks=$(rollbacks "$WORK/daxo-join.log")
((${host_rollbacks:-0} + ${join_rollbacks:-0} > 0)) ||
  fail "neither side rolled back: $(grep '^daxo: online' "$HOST_LOG" "$WORK/daxo-join.log")"
echo "online test passed: port $PORT, $host_passes passes on the host"
grep '^daxo: online' "$HOST_LOG"
