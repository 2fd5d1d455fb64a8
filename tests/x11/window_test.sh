#!/usr/bin/env bash
# The real window: borderless, over the whole screen from its top-left corner, the
# stage filling as much of it as its shape allows, black around it; repainted when uncovered; keys
# reach the game; Escape ends the program with status 0.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

start_xvfb
# A window manager that honours borderless windows has this atom; SDL asks for
# one only where the atom exists.
xprop -root -f _MOTIF_WM_HINTS 32c -set _MOTIF_WM_HINTS 0
xprop -root -remove _MOTIF_WM_HINTS
title=$(reference_title)
start_daxo
window=$(wait_window)

geometry=$(xdotool getwindowgeometry "$window")
[[ $geometry == *"Position: 0,0"* && $geometry == *"Geometry: 1024x768"* ]] ||
  fail "the window should cover the 1024x768 screen from 0,0: $geometry"
# No decorations asked of a window manager (flags 0x2: decorations given; then 0).
hints=$(xprop -id "$window" _MOTIF_WM_HINTS)
[[ $hints == *"= 0x2, 0x0, 0x0"* ]] || fail "the window asks for a border: $hints"

wait_stage "$title" 20 || fail "the stage does not show the title"
fill_is_plain || fail "the screen beside the stage is not black"

# Another window over the stage, then away: the game must paint the uncovered part
# again, though its picture has not changed.
xev -geometry 300x200+250+150 >/dev/null 2>&1 &
cover=$!
wait_stage "$title" 10 not || fail "the covering window never appeared"
kill "$cover"
wait "$cover" 2>/dev/null || true
wait_stage "$title" 10 || fail "the uncovered stage was not repainted"

# Any key leaves the title screen, a function key too.
xdotool windowfocus --sync "$window"
xdotool key F1
wait_stage "$title" 10 not || fail "F1 on the title screen did not start a match"
running "$DAXO_PID" || fail "daxo ended after F1"

xdotool key Escape
wait_end "$DAXO_PID" 10
[[ $END_STATUS == 0 ]] || fail "Escape ended daxo with status $END_STATUS"
[[ $(window_count) == 0 ]] || fail "the window is still there"
[[ ! -s $DAXO_LOG ]] || fail "daxo wrote: $(cat "$DAXO_LOG")"
echo "window test passed"
