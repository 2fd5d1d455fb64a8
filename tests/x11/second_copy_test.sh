#!/usr/bin/env bash
# A second copy started while one runs ends at once with status 0 and leaves the
# display alone; the first plays on. Once the first has ended, a new copy starts.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

start_xvfb
title=$(reference_title)
start_daxo
first=$DAXO_PID
window=$(wait_window)
wait_stage "$title" 20 || fail "the first copy never showed the title"

start_daxo
wait_end "$DAXO_PID" 10
[[ $END_STATUS == 0 ]] || fail "the second copy ended with status $END_STATUS"
[[ ! -s $DAXO_LOG ]] || fail "the second copy wrote: $(cat "$DAXO_LOG")"

# It never even opens the display: without one it still ends quietly.
XDG_RUNTIME_DIR="$RUNTIME" DISPLAY= "$DAXO" >"$WORK/daxo-nodisplay.log" 2>&1 ||
  fail "a second copy without a display ended with status $?"
[[ ! -s $WORK/daxo-nodisplay.log ]] || fail "the second copy wrote: $(cat "$WORK/daxo-nodisplay.log")"

running "$first" || fail "the first copy ended"
[[ $(window_count) == 1 ]] || fail "expected one DAXO window, found $(window_count)"
stage_shows "$title" || fail "the first copy's screen changed"

xdotool windowfocus --sync "$window"
xdotool key Escape
wait_end "$first" 10
[[ $END_STATUS == 0 ]] || fail "the first copy ended with status $END_STATUS"

start_daxo
wait_window >/dev/null
wait_stage "$title" 20 || fail "a new copy after the first had ended did not start"
kill -TERM "$DAXO_PID"
wait_end "$DAXO_PID" 10
echo "second copy test passed"
