#!/usr/bin/env bash
# The fighters' keys as the settings file lays them out: with player 1's jump on W,
# W jumps and Q does nothing, while the game, the trace and the recording see the
# game's own keys, so the recording replays without the layout. The file stays as the
# player wrote it, and the help names the keys as laid out.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

SETTINGS="$XDG_CONFIG_HOME/daxo/settings.ini"
mkdir -p "$(dirname "$SETTINGS")"
printf '# my own line\ncolour = blue\np1-jump=W\np2-up=Esc\n' >"$SETTINGS"
cp "$SETTINGS" "$WORK/written.ini"

XDG_RUNTIME_DIR="$RUNTIME" "$DAXO" --help >"$WORK/help.txt" 2>"$WORK/help.err" || fail "--help ended with status $?"
grep -Eq '^  jump +W +O ' "$WORK/help.txt" || fail "--help does not give player 1's jump as W: $(grep jump "$WORK/help.txt")"
grep -q 'p2-up: Esc cannot be given to an action' "$WORK/help.err" ||
  fail "a key line giving Escape to an action was not told: $(cat "$WORK/help.err")"

start_xvfb
start_daxo --window --trace "$WORK/trace.jsonl" --record "$WORK/recording.txt"
window=$(wait_window)
wait_trace_title "$WORK/trace.jsonl" 20
xdotool windowfocus --sync "$window"
xdotool key space
limit=$((10 * TIME_SCALE)) start=$SECONDS
until [[ $(mode_of "$WORK/trace.jsonl") == GAME ]]; do
  ((SECONDS - start < limit)) || fail "Space did not start a match (mode $(mode_of "$WORK/trace.jsonl"))"
  sleep 0.05
done

# Q first: nothing may happen for a while; then W: player 1 leaves the floor.
xdotool keydown q
sleep 0.5
xdotool keyup q
before_w=$(wc -l <"$WORK/trace.jsonl")
xdotool keydown w
sleep 0.3
xdotool keyup w
sleep 0.3
xdotool key Escape
wait_end "$DAXO_PID" 10
[[ $END_STATUS == 0 ]] || fail "Escape ended daxo with status $END_STATUS"

# Player 1's jump flag and height, pass by pass, before W and after.
jumps() { grep '"MODE":"GAME"' | sed -n 's/.*"Y1":\([-0-9]*\),.*"KEY":\[\[[a-z,]*\],\[\([a-z]*\),.*/\1 \2/p'; }
head -n "$before_w" "$WORK/trace.jsonl" | jumps | grep -vq '^250 false$' &&
  fail "Q did something: $(head -n "$before_w" "$WORK/trace.jsonl" | jumps | grep -v '^250 false$' | head -n 3)"
tail -n +"$((before_w + 1))" "$WORK/trace.jsonl" | jumps | grep -q '^[-0-9]* true$' || fail "W never held the jump key"
tail -n +"$((before_w + 1))" "$WORK/trace.jsonl" | jumps | grep -Eq '^(-?[0-9]|[0-9]{2}|1[0-9]{2}|2[0-4][0-9]) ' ||
  fail "W did not lift player 1 off the floor"

# The recording holds what the game heard: Q pressed was heard as W, a key with no
# action, and W as Q; it replays as traced.
heard=$(sed -n 's/^[0-9]* \(down\|up\) \([QW]\)$/\1 \2/p' "$WORK/recording.txt" | uniq | tr '\n' ,)
[[ $heard == "down W,up W,down Q,up Q," ]] || fail "the recording heard $heard, not W and then Q"
replay "$WORK/recording.txt" "$WORK/replayed.jsonl" --passes "$(wc -l <"$WORK/trace.jsonl")"
same_states "$WORK/trace.jsonl" "$WORK/replayed.jsonl" "the replay of the recording"

cmp -s "$SETTINGS" "$WORK/written.ini" || fail "the settings file changed: $(cat "$SETTINGS")"
echo "ok: W jumps, Q does nothing, the recording replays, the file is as written"
