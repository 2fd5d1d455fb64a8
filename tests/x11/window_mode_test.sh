#!/usr/bin/env bash
# `daxo --window`: a window smaller than the screen that the stage fills, also after
# it is resized; Alt+Enter to full screen and back, with neither key reaching the
# game (the title stays); the choice remembered for the next start, with the rest of
# the settings file as the player wrote it.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

SETTINGS="$XDG_CONFIG_HOME/daxo/settings.ini"
mkdir -p "$(dirname "$SETTINGS")"
printf '# my notes\n\ncolour = blue\ndisplay=fullscreen\n' >"$SETTINGS"
XVFB_SCREEN=1920x1080x24 start_xvfb
title=$(reference_title)

# True when window $1 is $2 (WIDTHxHEIGHT) and the stage in it shows the title.
window_shows_title() {
  [[ $(xdotool getwindowgeometry "$1") == *"Geometry: $2"* ]] || return 1
  import -window "$1" "$WORK/window.png"
  stage_of "$WORK/window.png" "$WORK/stage.png"
  [[ $(compare -metric AE "$WORK/stage.png" "$title" null: 2>&1) == 0 ]]
}

# Waits up to $3 seconds until window $1 is $2 and shows the title.
wait_window_title() {
  local i
  for ((i = 0; i < $3 * TIME_SCALE * 4; i++)); do
    window_shows_title "$1" "$2" && return 0
    sleep 0.25
  done
  return 1
}

start_daxo --window
window=$(wait_window)
# Twice the stage: the largest whole multiple that leaves room on a 1920x1080 desktop.
wait_window_title "$window" 1280x960 20 || fail "no 1280x960 window with the title: $(xdotool getwindowgeometry "$window")"
[[ "$STAGE_X,$STAGE_Y ${STAGE_W}x$STAGE_H" == "0,0 1280x960" ]] || fail "the stage does not fill the window"

xdotool windowsize "$window" 800 700
wait_window_title "$window" 800x700 10 || fail "the stage does not fill the resized window"
[[ "$STAGE_X,$STAGE_Y ${STAGE_W}x$STAGE_H" == "0,50 800x600" ]] || fail "the stage is not 800x600 in the middle"

xdotool windowfocus --sync "$window"
xdotool key alt+Return
wait_window_title "$window" 1920x1080 10 || fail "Alt+Enter did not switch to full screen with the title still up"
grep -qx 'display=fullscreen' "$SETTINGS" || fail "full screen was not remembered: $(cat "$SETTINGS" 2>&1)"

xdotool windowfocus --sync "$window"
xdotool key alt+Return
wait_window_title "$window" 1280x960 10 || fail "Alt+Enter did not switch back to a window"
grep -qx 'display=window' "$SETTINGS" || fail "the window was not remembered: $(cat "$SETTINGS" 2>&1)"
cmp -s "$SETTINGS" <(printf '# my notes\n\ncolour = blue\ndisplay=window\n') ||
  fail "the rest of the settings file was not kept: $(cat "$SETTINGS" 2>&1)"

xdotool windowfocus --sync "$window"
xdotool key Escape
wait_end "$DAXO_PID" 10
[[ $END_STATUS == 0 ]] || fail "Escape ended daxo with status $END_STATUS"

# The next start, with no option, opens the window again.
start_daxo
window=$(wait_window)
wait_window_title "$window" 1280x960 20 || fail "the remembered window did not open: $(xdotool getwindowgeometry "$window")"
xdotool windowfocus --sync "$window"
xdotool key Escape
wait_end "$DAXO_PID" 10
[[ $END_STATUS == 0 ]] || fail "Escape ended daxo with status $END_STATUS"
