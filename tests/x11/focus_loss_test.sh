#!/usr/bin/env bash
# A fire key held when the window loses the keyboard: its key-up goes to the window
# that has the keyboard then, never to the game, yet the player must stop firing.
# Player 1 holds S (straight missiles) and keeps firing; the keyboard goes to another
# window while S is down, S is let go there, and the keyboard comes back: once the
# missiles already on their way are gone, no other may follow.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

# No key repeat: a held key presses once, so only the key-down itself can keep the
# player firing. The screen is read from the server's framebuffer file, which holds
# up none of the game's frames while it is read.
start_xvfb -r -fbdir "$WORK"
SCREEN=xwd:$WORK/Xvfb_screen0

# In stage pixels: player 1's straight missiles fly along y = 320 (30 high) between
# the fighters, over nothing but the stage's background.
LANE=240x30+200+320
TITLE_AREA=300x100+200+100

crop() { convert "$1" -crop "$2" +repage "$3"; }

# True when area $1 of the stage on the screen equals the picture $2. One convert
# and no compressed file: the lane is looked at often.
screen_shows() {
  convert "$SCREEN" -crop "${STAGE_W}x${STAGE_H}+${STAGE_X}+${STAGE_Y}" +repage -sample '640x480!' \
    -crop "$1" +repage "$WORK/now.ppm"
  local differing
  differing=$(compare -metric AE "$WORK/now.ppm" "$2" null: 2>&1) || true
  [[ $differing == 0 ]]
}

# The references, as the same build's replay runner draws them: the title, and a
# frame of a match where nobody fires.
"$BUILD/daxo-replay" --passes 8 --png "1:$WORK/title.png" --png "8:$WORK/match.png" - >/dev/null <<'EOF'
2 down Space
3 up Space
EOF
crop "$WORK/title.png" "$TITLE_AREA" "$WORK/title-area.ppm"
crop "$WORK/match.png" "$LANE" "$WORK/empty-lane.ppm"

# Waits up to $1 seconds for a missile in the lane.
wait_missile() {
  local limit=$(($1 * TIME_SCALE)) start=$SECONDS
  while screen_shows "$LANE" "$WORK/empty-lane.ppm"; do
    ((SECONDS - start < limit)) || return 1
    sleep 0.05
  done
}

# Waits up to $1 seconds for the lane to stay empty through 30 looks in a row, over
# at least 3 seconds: missiles already on their way may still pass first, but a
# player who keeps firing sends one through every few frames. A slow machine only
# takes longer to get there.
wait_lane_stays_empty() {
  local limit=$(($1 * TIME_SCALE)) start=$SECONDS looks=0 since=$SECONDS
  while ((looks < 30 || SECONDS - since < 3)); do
    ((SECONDS - start < limit)) || return 1
    if screen_shows "$LANE" "$WORK/empty-lane.ppm"; then
      ((looks++ == 0)) && since=$SECONDS
    else
      looks=0
    fi
    sleep 0.05
  done
}

# Another window to give the keyboard to, in the screen's corner, far from the lane
# should it ever show above the game. It reports the keys it gets.
xev -name daxo-focus-other -geometry 10x10+1014+758 -event keyboard -event focus >"$WORK/other.log" 2>&1 &
DAXO_PIDS+=("$!")  # ended with the game's copies
other=$(timeout $((20 * TIME_SCALE)) xdotool search --sync --onlyvisible --name '^daxo-focus-other$' 2>/dev/null | head -n 1) || true
[[ -n $other ]] || fail "the other window did not appear"

start_daxo
window=$(wait_window)
stage_rect "$SCREEN"  # the stage's place on this screen, in STAGE_X, STAGE_Y, STAGE_W, STAGE_H
xdotool windowfocus --sync "$window"
# The title takes keys once its hold is over: Space until the match is on.
start=$SECONDS
while screen_shows "$TITLE_AREA" "$WORK/title-area.ppm" || ! screen_shows "$LANE" "$WORK/empty-lane.ppm"; do
  ((SECONDS - start < 30 * TIME_SCALE)) || fail "Space on the title screen did not start a match"
  xdotool key space
  sleep 0.5
done

# Held with the keyboard on the game, S keeps player 1 firing: a missile in the
# lane now, and again long after the first ones have flown out.
xdotool keydown s
wait_missile 10 || fail "no missile while S is held"
sleep $((2 * TIME_SCALE))
wait_missile 10 || fail "the missiles stopped while S is still held"

# The keyboard goes to the other window with S still down: the firing stops.
xdotool windowfocus --sync "$other"
wait_lane_stays_empty 30 || fail "player 1 keeps firing after the window lost the keyboard"

# S is let go over there, and the key-up goes there, not to the game.
xdotool keyup s
start=$SECONDS
until grep -q '^KeyRelease event' "$WORK/other.log"; do
  ((SECONDS - start < 10 * TIME_SCALE)) || fail "the other window never got the key-up"
  sleep 0.1
done

# The keyboard back on the game: still no missile.
xdotool windowfocus --sync "$window"
wait_lane_stays_empty 30 || fail "player 1 fires again after the keyboard came back"
running "$DAXO_PID" || fail "daxo ended"

# And the keys work as before: S fires again, then Escape ends the game.
xdotool keydown s
wait_missile 10 || fail "S no longer fires after the keyboard came back"
xdotool keyup s
xdotool key Escape
wait_end "$DAXO_PID" 10
[[ $END_STATUS == 0 ]] || fail "Escape ended daxo with status $END_STATUS"
[[ ! -s $DAXO_LOG ]] || fail "daxo wrote: $(cat "$DAXO_LOG")"
echo "focus loss test passed"
