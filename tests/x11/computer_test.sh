#!/usr/bin/env bash
# The computer plays player 2 (--cpu 2:hard) against a player 1 nobody touches: one
# Space starts the match, the computer wins it, the title comes back and stays. Its
# keys go into the recording, so the replay runner, given the recording alone, goes
# through the game's traced states. A person's key of the computer's fighter, held
# during the match, never reaches the game: the person's own keys and the seed the
# header names, given to the replay runner's computer, make the very same match. The
# window's title says who plays whom, and after the match who won; every level, on
# either side or both, starts and is named there.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

start_xvfb

# A quick start at each level: the title names the sides from the first frame.
for sides in "2:easy|you (left) against the computer (right, easy)" \
  "1:normal|the computer (left, normal) against you (right)" \
  "1:hard,2:expert|the computer (left, hard) against the computer (right, expert)" \
  "2:adaptive|you (left) against the computer (right, adaptive)"; do
  start_daxo --cpu "${sides%%|*}"
  xdotool windowfocus --sync "$(wait_titled "DAXO - ${sides#*|}" 20)"
  xdotool key Escape
  wait_end "$DAXO_PID" 10
  [[ $END_STATUS == 0 ]] || fail "--cpu ${sides%%|*}: Escape ended daxo with status $END_STATUS"
  echo "--cpu ${sides%%|*}: DAXO - ${sides#*|}"
done

R=$WORK/keys T=$WORK/trace
start_daxo --cpu 2:hard --record "$R" --trace "$T"
who="you (left) against the computer (right, hard)"
window=$(wait_titled "DAXO - $who" 20)
xdotool windowfocus --sync "$window"
wait_trace_title "$T" 20
xdotool key space

# Waits up to $2 seconds until the trace has shown mode $1.
wait_mode() {
  local limit=$(($2 * TIME_SCALE)) start=$SECONDS
  until grep -q "\"MODE\":\"$1\"" "$T"; do
    ((SECONDS - start < limit)) || fail "the trace never showed $1 (last mode: $(mode_of "$T"))"
    running "$DAXO_PID" || fail "daxo ended before $1"
    sleep 0.05
  done
}
wait_mode GAME 10
# A match against nobody lasts about a second and a half: this is well inside it.
xdotool keydown j sleep 0.4 keyup j
wait_mode DEMO 30
wait_titled "DAXO - $who - the computer won" 10 >/dev/null
wait_trace_title "$T" 20
# Kept on the title, until the next match starts.
name=$(xdotool getwindowname "$window")
[[ $name == "DAXO - $who - the computer won" ]] || fail "back on the title, the window is titled '$name'"
xdotool key Escape
wait_end "$DAXO_PID" 10
[[ $END_STATUS == 0 ]] || fail "Escape ended daxo with status $END_STATUS"
[[ ! -s $DAXO_LOG ]] || fail "daxo wrote: $(cat "$DAXO_LOG")"

results=$(sed -n 's/.*"MODE":"DEMO",.*"WINNER":\([0-9]\),.*/\1/p' "$T" | sort -u)
[[ $results == 2 ]] || fail "the match's result is WINNER '$results', not the computer's 2"
seed=$(sed -n 's/^# The computer played 2:hard with seed \([0-9]*\) (daxo --cpu 2:hard --seed \1)$/\1/p' "$R")
[[ -n $seed ]] || fail "the recording's header does not name the computer and its seed: $(grep '^#' "$R")"
grep -Eq '^[0-9]+ down [JKMO]$' "$R" || fail "the recording holds none of the computer's keys"
# A key pressed in a pass that left no match on is a person's (the trace's MODE of a
# pass is the mode its wait's keys meet).
sed -n 's/^{"pass":\([0-9]*\),"MODE":"\([A-Z]*\)".*/\1 \2/p' "$T" >"$WORK/modes"
pressed_out=$(awk 'FNR == NR { mode[$1] = $2; next }
                   /^#/ { next }
                   $2 == "down" && $3 != "Space" && $3 != "Esc" && mode[$1] != "GAME" { print $0 " (" mode[$1] ")" }' \
  "$WORK/modes" "$R")
[[ -z $pressed_out ]] || fail "keys pressed while no match was on: $pressed_out"
replay "$R" "$WORK/replay"
same_states "$T" "$WORK/replay" "the replay of a recording with the computer's keys differs from the game's trace"

# The recording less the computer's fighter's keys: what the person pressed, as far as
# the game took it. A J that got past the computer would be missing here.
grep -Ev '^#|^[0-9]+ (down|up) [JKMO]$' "$R" >"$WORK/person"
replay "$WORK/person" "$WORK/again" --cpu 2:hard --seed "$seed"
same_states "$T" "$WORK/again" "the computer with the recorded seed and the person's keys plays another match"
echo "computer test passed: seed $seed, $(grep -Ec ' [JKMO]$' "$R") computer key events, $(wc -l <"$T") passes"

# Adaptive moves between matches: two matches against nobody, a step down after the
# first; the recording says where each began and still replays alone.
R=$WORK/adaptive-keys T=$WORK/adaptive-trace
start_daxo --cpu 2:adaptive --record "$R" --trace "$T"
xdotool windowfocus --sync "$(wait_titled "DAXO - you (left) against the computer (right, adaptive)" 20)"
# Waits up to $2 seconds until the recording has $1 lines noting adaptive's skill.
wait_matches() {
  local limit=$(($2 * TIME_SCALE)) start=$SECONDS
  until (($(grep -c '^# adaptive plays player 2 at skill' "$R") >= $1)); do
    ((SECONDS - start < limit)) || fail "the recording never noted match $1: $(grep '^#' "$R")"
    sleep 0.05
  done
}
for match in 1 2; do
  wait_trace_title "$T" 30
  xdotool key space
  wait_matches $match 10
done
wait_trace_title "$T" 30
xdotool key Escape
wait_end "$DAXO_PID" 10
[[ $END_STATUS == 0 ]] || fail "Escape ended the adaptive run with status $END_STATUS"
skills=$(sed -n 's/^# adaptive plays player 2 at skill \([0-9.]*\) from pass [0-9]*$/\1/p' "$R" | tr '\n' ' ')
[[ $skills == "0.50 0.35 " ]] || fail "adaptive's skills were '$skills', not 0.50 and then a step down"
grep -q '^# Adaptive starts at skill 0.50' "$R" || fail "the header does not say how adaptive moves"
replay "$R" "$WORK/adaptive-replay"
same_states "$T" "$WORK/adaptive-replay" "the replay of adaptive's recording differs from the game's trace"
seed=$(sed -n 's/^# The computer played 2:adaptive with seed \([0-9]*\) .*/\1/p' "$R")
grep -Ev '^#|^[0-9]+ (down|up) [JKMO]$' "$R" >"$WORK/adaptive-person"
replay "$WORK/adaptive-person" "$WORK/adaptive-again" --cpu 2:adaptive --seed "$seed"
same_states "$T" "$WORK/adaptive-again" "adaptive with the recorded seed plays other matches"
echo "adaptive: two matches at skills $skills, replayed alone and again from seed $seed"
