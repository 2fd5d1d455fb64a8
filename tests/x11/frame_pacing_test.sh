#!/usr/bin/env bash
# `daxo --stats` over a whole game: the title, a match that both players play to its
# end holding fire and jump, the result sequence, the title again, Escape. The one
# report must show all of it, and no frame may take longer than a tenth of a second.
# That bound guards against freezes (a file or a font loaded on the frame loop); it
# is far too loose to be a timing check.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

LONGEST_MS=$((100 * TIME_SCALE))

# No key repeat: a held key presses once, so the title, when it comes back, is not
# left at once for another match. The screen is read from the server's framebuffer
# file: a screenshot through the server holds up the game's frames while it is taken,
# by tens of milliseconds.
start_xvfb -r -fbdir "$WORK"
SCREEN=xwd:$WORK/Xvfb_screen0

# The title's own pixels: where its mask is black, whatever lies beneath. After a
# match it is drawn over the last result frame, not over the stage's background.
title_pixels() {
  stage_of "$1" "$WORK/stage-now.png"
  convert "$WORK/stage-now.png" -crop 300x100+200+100 +repage "$WORK/title-mask.png" -compose lighten -composite "$2"
}

title_shows() {
  title_pixels "$SCREEN" "$WORK/title-now.png"
  local differing
  differing=$(compare -metric AE "$WORK/title-now.png" "$WORK/title-pixels.png" null: 2>&1) || true
  [[ $differing == 0 ]]
}

# Waits up to $2 seconds until the title shows ($1 = shows) or no longer does ($1 = gone).
wait_title() {
  local limit=$(($2 * TIME_SCALE)) start=$SECONDS
  while :; do
    if title_shows; then [[ $1 == shows ]] && return 0; else [[ $1 == gone ]] && return 0; fi
    ((SECONDS - start < limit)) || return 1
    sleep 0.25
  done
}

# One report in $1, with its three lines.
check_report() {
  [[ $(grep -c '^daxo: [0-9]* passes (' "$1") == 1 ]] || fail "$2: not one report"
  grep -q '^daxo: frame period median ' "$1" || fail "$2: no frame period in the report"
  grep -q '^daxo: first frame on screen [0-9]* ms after start$' "$1" || fail "$2: no first frame in the report"
}

# The passes in mode $1 that the report in DAXO_LOG counts.
passes_in() {
  sed -nE "s/^daxo: [0-9]+ passes \((.*, )?$1 ([0-9]+)[,)].*/\2/p" "$DAXO_LOG"
}

"$BUILD/daxo-replay" --pictures "$WORK/pictures" </dev/null >/dev/null
convert "$WORK/pictures/TIT_M.png" -threshold 0 "$WORK/title-mask.png"
title_pixels "$(reference_title)" "$WORK/title-pixels.png"

start_daxo --stats
window=$(wait_window)
wait_title shows 20 || fail "the title never showed"
xdotool windowfocus --sync "$window"
xdotool key space
wait_title gone 10 || fail "Space on the title screen did not start a match"
# The match is on (keys before it are not held for it). Player 1 fires with S and
# jumps with Q, player 2 with J and O.
xdotool keydown s q j o
wait_title shows 60 || fail "the title did not come back after the match"
xdotool keyup s q j o
xdotool key Escape
wait_end "$DAXO_PID" 10
[[ $END_STATUS == 0 ]] || fail "Escape ended daxo with status $END_STATUS"
cat "$DAXO_LOG"
check_report "$DAXO_LOG" Escape

for mode in TITLEIN GAMEIN GAME DEMO; do
  count=$(passes_in "$mode")
  [[ -n $count ]] || fail "no count of $mode passes in the report"
  declare "count_$mode=$count"
done
problems=()
# The title came back, so it was entered twice; one result sequence is 75 passes.
((count_TITLEIN >= 2)) || problems+=("the title was entered $count_TITLEIN times, not twice")
((count_GAMEIN >= 1 && count_GAME >= 1)) || problems+=("no match ran")
((count_DEMO >= 75)) || problems+=("the result sequence ran $count_DEMO passes, not 75")
longest=$(sed -nE 's/^daxo: frame period .* longest ([0-9.]+) ms \((.*)\)$/\1 ms (\2)/p' "$DAXO_LOG")
[[ -n $longest ]] || fail "no longest frame period in the report"
awk -v l="${longest%% *}" -v max="$LONGEST_MS" 'BEGIN { exit !(l <= max) }' ||
  problems+=("the longest frame period, $longest, is over $LONGEST_MS ms: the game froze")
if ((${#problems[@]})); then
  message=$(printf '%s; ' "${problems[@]}")
  fail "${message%; }"
fi
echo "longest frame period $longest, within $LONGEST_MS ms"

# A signal ends the game too, report and all.
start_daxo --stats
wait_window >/dev/null
wait_title shows 20 || fail "TERM: the title never showed"
kill -TERM "$DAXO_PID"
wait_end "$DAXO_PID" 10
[[ $END_STATUS == 0 ]] || fail "TERM ended daxo with status $END_STATUS"
check_report "$DAXO_LOG" TERM
echo "TERM: ended with status 0 and one report"
