#!/usr/bin/env bash
# What the window's title says, the stage says too, for a player in full screen: who
# plays whom along the top of the title, and after a match who won and the score
# under the game's name; the rest of the stage is the game's own picture, pixel for
# pixel. Two people playing see the game's picture alone (the other tests hold that).
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

XVFB_SCREEN=1920x1080x24 start_xvfb
title=$(reference_title)

# The rows (in stage pixels) where the stage on the screen differs from picture $1,
# as "first last", or nothing.
differing_rows() {
  screenshot
  stage_of "$WORK/screen.png" "$WORK/stage.png"
  compare "$WORK/stage.png" "$1" -compose src -highlight-color white -lowlight-color black "$WORK/diff.png" 2>/dev/null || true
  convert "$WORK/diff.png" -colorspace gray -threshold 50% -format '%@' info: 2>/dev/null |
    sed -n 's/^[0-9]*x\([0-9]*\)+[0-9]*+\([0-9]*\)$/\2 \1/p' | awk '{ print $1, $1 + $2 - 1 }'
}

start_daxo --cpu 2 --seed 5 --record "$WORK/recording.txt" --trace "$WORK/trace.jsonl"
wait_titled "DAXO - you (left) against the computer (right, normal)" 20 >/dev/null
limit=$((20 * TIME_SCALE)) start=$SECONDS
until [[ -n $(differing_rows "$title") ]]; do
  ((SECONDS - start < limit)) || fail "the title never showed who plays whom"
  sleep 0.25
done
read -r first last <<<"$(differing_rows "$title")"
((first >= 10 && last <= 60)) || fail "the words are not along the top of the title: rows $first to $last"

# Nobody plays the left: the computer wins, and the title comes back with the score.
# As the match starts the words show a moment along its top, over the sky between the
# fighters.
xdotool key space
limit=$((10 * TIME_SCALE)) start=$SECONDS
until [[ $(mode_of "$WORK/trace.jsonl") == GAME ]]; do
  ((SECONDS - start < limit)) || fail "Space did not start a match"
  sleep 0.05
done
screenshot
cp "$WORK/screen.png" "$WORK/match.png"
match_pass=$(grep -m1 -n '"MODE":"GAME"' "$WORK/trace.jsonl" | cut -d: -f1)
limit=$((60 * TIME_SCALE)) start=$SECONDS
until grep -q 'the computer won' <(xdotool search --name 'DAXO' getwindowname %@ 2>/dev/null); do
  ((SECONDS - start < limit)) || fail "no match ended against the computer"
  sleep 0.25
done
# The result's animation, then the title again.
limit=$((10 * TIME_SCALE)) start=$SECONDS
until [[ $(mode_of "$WORK/trace.jsonl") == TITLE ]]; do
  ((SECONDS - start < limit)) || fail "the title did not come back (mode $(mode_of "$WORK/trace.jsonl"))"
  sleep 0.1
done
sleep 0.5  # on the screen
screenshot
cp "$WORK/screen.png" "$WORK/after.png"
xdotool key Escape
wait_end "$DAXO_PID" 10
# The game's own picture there: the title over the result's last frame, as the replay
# of the recording draws it.
passes=$(($(wc -l <"$WORK/trace.jsonl") - 2))  # before the Escape that ended it
replay "$WORK/recording.txt" /dev/null --passes "$passes" --png "$passes:$WORK/own.png"
stage_of "$WORK/after.png" "$WORK/stage.png"
compare "$WORK/stage.png" "$WORK/own.png" -compose src -highlight-color white -lowlight-color black "$WORK/diff.png" 2>/dev/null || true
convert "$WORK/diff.png" -crop 640x60+0+190 +repage "$WORK/score.png"
convert "$WORK/diff.png" -crop 640x230+0+250 +repage "$WORK/below.png"
ink() { convert "$1" -colorspace gray -threshold 50% -format '%[fx:mean*w*h]' info:; }
(($(ink "$WORK/score.png") > 50)) || fail "no score under the game's name"
(($(ink "$WORK/below.png") == 0)) || fail "below the score the stage is not the game's own picture"
# The match's first frames, as the replay draws them: the sky along the top is the
# same in each, so the words are what differs there.
replay "$WORK/recording.txt" /dev/null --passes "$((match_pass + 3))" --png "$((match_pass + 3)):$WORK/match-own.png"
stage_of "$WORK/match.png" "$WORK/match-stage.png"
compare "$WORK/match-stage.png" "$WORK/match-own.png" -compose src -highlight-color white -lowlight-color black \
  "$WORK/match-diff.png" 2>/dev/null || true
convert "$WORK/match-diff.png" -crop 340x40+150+20 +repage "$WORK/match-words.png"
(($(ink "$WORK/match-words.png") > 50)) || fail "as the match started, no words along the top of the stage"
echo "ok: who plays whom along the top, the score under the name, the rest the game's picture"
