#!/usr/bin/env bash
# A recording made by the real program plays back as the very game that was played.
# Both players mash their keys at random, several held at once, through a whole match
# to its result and back to the title, while daxo writes the keys it got (--record)
# and its state after every frame (--trace). The replay runner, given the recording
# alone, must go through the same state in every pass, and so must daxo --play. The
# end is recorded too, Escape and a window manager's close alike; and a copy killed
# outright still leaves a recording that replays as far as it went.
# The keys come from a seed, printed, so that a failure can be played again.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

start_xvfb
SEED=${DAXO_TEST_SEED:-$(($(date +%s%N) / 1000 % 1000000))}
echo "keys from seed $SEED (DAXO_TEST_SEED=$SEED repeats them)"
RANDOM=$SEED

KEYS=(q a z s o j k m)  # player 1: Q A Z S, player 2: O J K M
HELD=()

held() { [[ " ${HELD[*]} " == *" $1 "* ]]; }

# A random key goes down or up, at most four held at once, as a step of CHAIN. With
# $1 = fire, player 1 keeps S held, which ends a match in a few seconds.
chain_key() {
  local key
  if [[ ${1:-} == fire ]] && ! held s; then
    key=s
  else
    key=${KEYS[RANDOM % 8]}
    [[ ${1:-} == fire && $key == s ]] && key=q
    if ! held "$key" && ((${#HELD[@]} >= 4)); then key=${HELD[RANDOM % 4]}; fi
  fi
  if held "$key"; then
    CHAIN+=(keyup "$key")
    local rest=() k
    for k in "${HELD[@]}"; do [[ $k == "$key" ]] || rest+=("$k"); done
    HELD=("${rest[@]}")
  else
    CHAIN+=(keydown "$key")
    HELD+=("$key")
  fi
  local pause
  printf -v pause '0.%03d' $((20 + RANDOM % 110))
  CHAIN+=(sleep "$pause")
}

# A few random keys in one go: an xdotool of its own for each would take longer than
# the pauses between them.
mash_once() {
  local n=$((1 + RANDOM % 4)) i
  CHAIN=()
  for ((i = 0; i < n; i++)); do chain_key "$@"; done
  xdotool "${CHAIN[@]}"
}

release_all() {
  local k
  for k in "${HELD[@]}"; do xdotool keyup "$k"; done
  HELD=()
}

# Mashes from the title until the match in trace $1 has been on for $2 seconds.
mash_in_match() {
  local trace=$1 start=$SECONDS on=
  until [[ -n $on ]] && ((SECONDS - on >= $2)); do
    ((SECONDS - start < 20 * TIME_SCALE)) || fail "$trace: the keys did not start a match"
    running "$DAXO_PID" || fail "daxo ended during the keys"
    [[ -z $on && $(mode_of "$trace") == GAME ]] && on=$SECONDS
    mash_once
  done
}

# The last event line of recording $1.
last_event() { sed '/^#/d' "$1" | tail -n 1; }

# 1. Over 30 seconds of keys and a match played out, ended by Escape on the title.
R1=$WORK/keys-1 T1=$WORK/trace-1
started=$SECONDS
start_daxo --record "$R1" --trace "$T1"
window=$(wait_window)
xdotool windowfocus --sync "$window"
wait_trace_title "$T1" 20
mash_start=$SECONDS ended= mode=
while :; do
  # Past 30 s player 1 fires for the match to end: the first, or one started since.
  until [[ -n $ended ]] && ((SECONDS - mash_start >= 30)) && [[ $mode =~ ^(DEMO|TITLEIN|TITLE)$ ]]; do
    ((SECONDS - mash_start < 30 + 60 * TIME_SCALE)) ||
      fail "no match ended in $((SECONDS - mash_start)) s of keys (last mode: $mode)"
    running "$DAXO_PID" || fail "daxo ended during the keys"
    mode=$(mode_of "$T1")
    [[ $mode == DEMO ]] && ended=1
    if ((SECONDS - mash_start >= 30)); then mash_once fire; else mash_once; fi
  done
  # Every key let go; a key-down already on its way may still have begun a match.
  release_all
  sleep 0.3
  mode=$(mode_of "$T1")
  [[ $mode =~ ^GAME ]] || break
done
wait_trace_title "$T1" 10
xdotool key Escape
wait_end "$DAXO_PID" 10
run1=$((SECONDS - started))
echo "run 1: $((SECONDS - mash_start)) s of keys, $(grep -vc '^#' "$R1") events, $(wc -l <"$T1") passes"
[[ $END_STATUS == 0 ]] || fail "Escape ended daxo with status $END_STATUS"
[[ ! -s $DAXO_LOG ]] || fail "daxo wrote: $(cat "$DAXO_LOG")"
[[ $(head -c 1 "$R1") == '#' ]] || fail "the recording does not begin with comment lines"
[[ $(last_event "$R1") =~ ^[0-9]+\ down\ Esc$ ]] || fail "the recording's last event is '$(last_event "$R1")', not Escape"
for key in Q A Z S O J K M; do
  grep -q " down $key\$" "$R1" || fail "the recording has no $key pressed"
done
grep -q '"MODE":"DEMO"' "$T1" || fail "the trace shows no match's result"
[[ $(tail -n 1 "$T1") == '{"ended":"escape","pass":'* ]] || fail "the trace's last line is not Escape's end"
replay "$R1" "$WORK/replay-1"
same_states "$T1" "$WORK/replay-1" "the replay of a recording differs from the game's trace"

# 2. A few seconds of a match, ended by a window manager's close amid the keys.
R2=$WORK/keys-2 T2=$WORK/trace-2
start_daxo --record "$R2" --trace "$T2"
window=$(wait_window)
xdotool windowfocus --sync "$window"
wait_trace_title "$T2" 20
mash_in_match "$T2" 4
"$BUILD/daxo-x11-close" "$window" || fail "the window does not take a window manager's close"
wait_end "$DAXO_PID" 10
release_all
[[ $END_STATUS == 0 ]] || fail "the close ended daxo with status $END_STATUS"
[[ ! -s $DAXO_LOG ]] || fail "daxo wrote: $(cat "$DAXO_LOG")"
[[ $(last_event "$R2") =~ ^[0-9]+\ close$ ]] || fail "the recording's last event is '$(last_event "$R2")', not the close"
[[ $(tail -n 1 "$T2") == '{"ended":"close","pass":'* ]] || fail "the trace's last line is not the close's end"
replay "$R2" "$WORK/replay-2"
same_states "$T2" "$WORK/replay-2" "the replay of a recording ended by a close differs from the game's trace"
echo "run 2: closed at pass $(last_event "$R2" | cut -d' ' -f1)"

# 3. The first recording shown at its own pace goes through the same states.
T3=$WORK/trace-3
start_daxo --play "$R1" --exit-at-end --trace "$T3"
wait_end "$DAXO_PID" $((run1 + 20))
[[ $END_STATUS == 0 ]] || fail "daxo --play ended with status $END_STATUS"
[[ ! -s $DAXO_LOG ]] || fail "daxo --play wrote: $(cat "$DAXO_LOG")"
same_states "$T1" "$T3" "the recording played back differs from the game's trace"
echo "run 3: played back"

# 4. Killed outright in a match: what reached the recording replays as it was played.
R4=$WORK/keys-4 T4=$WORK/trace-4
start_daxo --record "$R4" --trace "$T4"
window=$(wait_window)
xdotool windowfocus --sync "$window"
wait_trace_title "$T4" 20
mash_in_match "$T4" 5
xdotool keydown "${KEYS[RANDOM % 8]}"  # one more, and at once the end
kill -KILL "$DAXO_PID"
END_STATUS=0
wait "$DAXO_PID" 2>/dev/null || END_STATUS=$?  # quietly: the shell would report the kill
xdotool keyup q a z s o j k m
HELD=()
[[ $END_STATUS == 137 ]] || fail "daxo killed ended with status $END_STATUS"
[[ -s $R4 && -z $(tail -c 1 "$R4") ]] || fail "the killed recording's last line is cut short"
replay "$R4" "$WORK/replay-4"
last=$(last_event "$R4" | cut -d' ' -f1)
both=$(wc -l <"$T4")
(($(wc -l <"$WORK/replay-4") < both)) && both=$(wc -l <"$WORK/replay-4")
((both >= last)) || fail "the killed run's trace and replay share $both passes, fewer than the $last recorded"
same_states "$T4" "$WORK/replay-4" "the replay of a killed recording differs from the game's trace" "$both"
echo "run 4: killed at pass $last; trace $(wc -l <"$T4") passes, replay $(wc -l <"$WORK/replay-4"), $both compared"
echo "record test passed"
