#!/usr/bin/env bash
# Waiting for the next frame sleeps: on the title screen daxo is busy, or waiting for
# a processor, well under half the time. A spinning wait never sleeps: close to all.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

start_xvfb
title=$(reference_title)
start_daxo
window=$(wait_window)
wait_stage "$title" 20 || fail "the title never showed"
sleep 1  # past the hold after the title is drawn: frames of 15 ms from here

ticks_per_second=$(getconf CLK_TCK)
start_ticks=$(cpu_ticks "$DAXO_PID")
start_runnable=$(runnable_ns "$DAXO_PID")
start_ns=$(date +%s%N)
sleep 3
end_ticks=$(cpu_ticks "$DAXO_PID")
end_runnable=$(runnable_ns "$DAXO_PID")
end_ns=$(date +%s%N)

# Tenths of a percent of the time measured.
elapsed=$((end_ns - start_ns))
cpu=$(((end_ticks - start_ticks) * 1000000000000 / ticks_per_second / elapsed))
runnable=$(((end_runnable - start_runnable) * 1000 / elapsed))
tenths() { echo "$(($1 / 10)).$(($1 % 10))"; }
echo "daxo on the title screen over $(tenths $((elapsed / 100000000))) s:" \
  "$(tenths "$cpu") % of one processor, running or ready to run $(tenths "$runnable") % of the time"
((runnable < 500)) || fail "the frame wait keeps a processor busy"

xdotool windowfocus --sync "$window"
xdotool key Escape
wait_end "$DAXO_PID" 10
[[ $END_STATUS == 0 ]] || fail "Escape ended daxo with status $END_STATUS"
