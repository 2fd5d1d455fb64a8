#!/usr/bin/env bash
# Every way out during a match ends the game with status 0 and takes the window
# away: Escape, the close a window manager sends (WM_DELETE_WINDOW), and SIGTERM,
# SIGINT and SIGHUP from the system.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

start_xvfb
title=$(reference_title)

for way in Escape window-manager TERM INT HUP; do
  start_daxo
  window=$(wait_window)
  wait_stage "$title" 20 || fail "$way: the title never showed"
  xdotool windowfocus --sync "$window"
  xdotool key space
  wait_stage "$title" 10 not || fail "$way: Space on the title screen did not start a match"
  case $way in
    Escape) xdotool key Escape ;;
    window-manager) "$BUILD/daxo-x11-close" "$window" || fail "the window does not take a window manager's close" ;;
    *) kill "-$way" "$DAXO_PID" ;;
  esac
  wait_end "$DAXO_PID" 10
  [[ $END_STATUS == 0 ]] || fail "$way: daxo ended with status $END_STATUS"
  [[ $(window_count) == 0 ]] || fail "$way: the window is still there"
  [[ ! -s $DAXO_LOG ]] || fail "$way: daxo wrote: $(cat "$DAXO_LOG")"
  echo "$way: ended with status 0"
done
