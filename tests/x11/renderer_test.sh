#!/usr/bin/env bash
# Where a renderer draws the stage (a graphics processor; here SDL's software renderer,
# asked for by name), the enlarged stage shows every stage pixel at its place, in the
# middle of a wide screen, black beside it: first enlarged by a whole factor, then
# smoothly by what remains, so the centre of each pixel keeps its colour.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

export SDL_RENDER_DRIVER=software
XVFB_SCREEN=1920x1080x24 start_xvfb
title=$(reference_title)
start_daxo
window=$(wait_window)
wait_stage "$title" 30 || fail "the title, enlarged by the renderer, does not show"
[[ "$STAGE_X,$STAGE_Y ${STAGE_W}x$STAGE_H" == "240,0 1440x1080" ]] || fail "the stage is not in the middle at full height"
fill_is_plain || fail "the bars beside the stage are not black"

xdotool windowfocus --sync "$window"
xdotool key Escape
wait_end "$DAXO_PID" 10
[[ $END_STATUS == 0 ]] || fail "Escape ended daxo with status $END_STATUS"
