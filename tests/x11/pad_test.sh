#!/usr/bin/env bash
# A game controller plays player 1 in the real program, in a real window: nothing in
# the game is there for the test. A preloaded library (libdaxo-virtual-pad.so, built
# beside daxo) plugs a virtual pad into SDL from outside and presses its buttons on a
# plan: south on the title starts a match, west held fires player 1's straight
# missiles, let go they stop. The trace shows it happen, the recording holds the
# presses as the keys they stand for, and the replay runner, given that recording,
# goes through the very states the game went through.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

PAD=$BUILD/libdaxo-virtual-pad.so
[[ -f $PAD ]] || fail "no $PAD: build the daxo-virtual-pad target"
# A sanitized program insists on its sanitizer's runtime coming before any other library.
PRELOAD=$PAD
asan=$(ldd "$DAXO" | awk '$1 ~ /^libasan/ { print $3 }')
[[ -z $asan ]] || PRELOAD=$asan:$PAD

# The screen is read from the server's framebuffer file, which holds up none of the
# game's frames while it is read.
start_xvfb -fbdir "$WORK"
SCREEN=xwd:$WORK/Xvfb_screen0

# In stage pixels: player 1's straight missiles fly along y = 320 between the
# fighters, over nothing but the stage's background (as a match where nobody fires
# shows it, drawn by the replay runner).
LANE=240x30+200+320
"$BUILD/daxo-replay" --passes 8 --png "8:$WORK/match.png" - >/dev/null <<'EOF'
2 down Space
3 up Space
EOF
convert "$WORK/match.png" -crop "$LANE" +repage "$WORK/empty-lane.ppm"

lane_is_empty() {
  convert "$SCREEN" -crop "${STAGE_W}x${STAGE_H}+${STAGE_X}+${STAGE_Y}" +repage -sample '640x480!' \
    -crop "$LANE" +repage "$WORK/lane.ppm"
  local differing
  differing=$(compare -metric AE "$WORK/lane.ppm" "$WORK/empty-lane.ppm" null: 2>&1) || true
  [[ $differing == 0 ]]
}

# Milliseconds after the pad is plugged in, longer in slow builds. The title takes
# keys 800 ms after it shows; the window has the keyboard long before the first press.
ms() { echo $(($1 * TIME_SCALE)); }
PLAN="$(ms 2500) south down;$(ms 2800) south up;$(ms 4500) west down;$(ms 6500) west up"
PAD_LOG=$WORK/daxo-pad.log  # shown by fail with the game's output

R=$WORK/keys T=$WORK/trace
LD_PRELOAD=$PRELOAD DAXO_TEST_PAD=$PLAN DAXO_TEST_PAD_LOG=$PAD_LOG start_daxo --record "$R" --trace "$T"
window=$(wait_window)
# SDL passes a pad's presses on only while one of the program's windows has the keyboard.
xdotool windowfocus --sync "$window"
stage_rect "$SCREEN"

# Waits up to $2 seconds (more in slow builds) for the trace to have a line matching $1.
wait_trace() {
  local limit=$(($2 * TIME_SCALE)) start=$SECONDS
  until grep -q "$1" "$T" 2>/dev/null; do
    ((SECONDS - start < limit)) && running "$DAXO_PID" || return 1
    sleep 0.05
  done
}
STRAIGHT_1='"KEY":\[\[[a-z,]*\],\[[a-z]*,[a-z]*,[a-z]*,true\]'

wait_trace '"MODE":"GAME"' 20 || fail "the pad's south button did not start a match"
wait_trace "$STRAIGHT_1" 20 || fail "the pad's west button never held player 1's straight key"
# While west is held a missile crosses the lane every few frames.
start=$SECONDS
while lane_is_empty; do
  ((SECONDS - start < 2 * TIME_SCALE)) || fail "no missile on the screen while west is held"
  sleep 0.05
done

start=$SECONDS
until grep -q '^done$' "$PAD_LOG" 2>/dev/null; do
  ((SECONDS - start < 20 * TIME_SCALE)) || fail "the pad's plan did not end"
  sleep 0.1
done
# Every missile gone: player 1's row stays the same through 100 passes.
mx1() { tail -n "$1" "$T" | sed -n 's/.*"MX":\[\(\[[0-9,]*\]\).*/\1/p' | sort -u; }
start=$SECONDS
until (($(tail -n 100 "$T" | grep -c '"MODE":"GAME"') == 100)) && (($(mx1 100 | wc -l) == 1)); do
  ((SECONDS - start < 20 * TIME_SCALE)) || fail "player 1's missiles keep flying after west was let go"
  sleep 0.1
done

xdotool windowfocus --sync "$window"
xdotool key Escape
wait_end "$DAXO_PID" 10
[[ $END_STATUS == 0 ]] || fail "Escape ended daxo with status $END_STATUS"
[[ ! -s $DAXO_LOG ]] || fail "daxo wrote: $(cat "$DAXO_LOG")"

# The recording: each press and release once, as the key the button stands for.
events=$(sed '/^#/d; s/^[0-9]* //' "$R" | paste -sd ' ')
[[ $events == "down Z up Z down S up S down Esc" ]] || fail "the recording's events are: $events"

# The trace: player 1's straight key held in one stretch of passes, missiles flying
# and hitting player 2 in it, and the key let go for good after it.
jq -r 'select(.MODE) | [.pass, .MODE, .KEY[1][3], (.MX[0] | join(",")), .HP2] | @tsv' "$T" >"$WORK/rows" ||
  fail "the trace is not JSON lines"
verdict=$(awk -F '\t' '
  $2 == "GAME" && !game { game = $1 }
  $3 == "true" { if (!first) first = $1; else if ($1 != last + 1) broken = 1
                 last = $1; if (prev != "" && $4 != prev) moved++ }
  $3 == "true" && $5 < 640 { hit = 1 }
  { prev = $4 }
  END {
    if (!game) print "no pass in a match"
    else if (!first) print "player 1 straight never held"
    else if (broken) print "player 1 straight let go and held again while west was held"
    else if (moved < 10) print "player 1 missiles moved in only " moved + 0 " passes of the hold"
    else if (!hit) print "player 2 never hit"
  }' "$WORK/rows")
[[ -z $verdict ]] || fail "the trace: $verdict"
[[ $(tail -n 1 "$T") == '{"ended":"escape","pass":'* ]] || fail "the trace's last line is not Escape's end"

# The replay runner, given the recording, goes through the same states.
"$BUILD/daxo-replay" "$R" >"$WORK/replay" 2>"$WORK/replay.err" || fail "daxo-replay ended with status $?: $(cat "$WORK/replay.err")"
[[ ! -s $WORK/replay.err ]] || fail "daxo-replay wrote: $(cat "$WORK/replay.err")"
states() { sed 's/,"wav":.*}$/}/' "$1"; }
if ! cmp -s <(states "$T") <(states "$WORK/replay"); then
  at=$(cmp <(states "$T") <(states "$WORK/replay") | sed -n 's/.* line \([0-9]*\).*/\1/p')
  fail "the replay differs from the game's trace from line ${at:-?} (of $(wc -l <"$T") and $(wc -l <"$WORK/replay")):
  trace:  $(states "$T" | sed -n "${at:-1}p")
  replay: $(states "$WORK/replay" | sed -n "${at:-1}p")"
fi
echo "pad test passed: $(wc -l <"$T") passes, pad: $(paste -sd ';' "$PAD_LOG")"
