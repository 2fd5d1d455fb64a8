#!/usr/bin/env bash
# A wide screen that offers no 640 x 480 mode: the stage fills its height, keeps its
# shape, sits in the middle with black on either side, and every stage pixel shows
# as a block of screen pixels.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

XVFB_SCREEN=1920x1080x24 start_xvfb
title=$(reference_title)
start_daxo
window=$(wait_window)
wait_stage "$title" 20 || fail "the title, enlarged, does not show"
[[ "$STAGE_X,$STAGE_Y ${STAGE_W}x$STAGE_H" == "240,0 1440x1080" ]] ||
  fail "the stage is at $STAGE_X,$STAGE_Y ${STAGE_W}x$STAGE_H, not in the middle at full height"
fill_is_plain || fail "the bars beside the stage are not black"

xdotool windowfocus --sync "$window"
xdotool key Escape
wait_end "$DAXO_PID" 10
[[ $END_STATUS == 0 ]] || fail "Escape ended daxo with status $END_STATUS"
