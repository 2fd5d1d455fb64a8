#!/usr/bin/env bash
# The real daxo.exe under Wine, in a virtual desktop of 1024 x 768 of its own: it
# starts, switches the display to 640 x 480, shows the title (the screen equals the
# title frame daxo-replay paints), keeps no processor busy while it waits, starts a
# match on a key (the screen's upper half equals the first match frame's), lets a
# second copy end at once without touching the display, and ends on Escape with
# status 0 and the desktop's mode back; its recording replays as its trace says it
# ran. A second run ends on a close request the
# same way. A third, daxo.exe --window, plays in a decorated window smaller than the
# desktop that the stage fills, also once resized, and leaves the display mode alone.
# A fourth, daxo.exe --cpu 2:hard, plays a whole match for player 2 against nobody
# and wins it, its window's title naming the sides and then the winner; its recording
# holds the computer's keys and so replays as traced.
# Two copies, each in a Wine prefix of its own, host and join over 127.0.0.1: both
# titles say they play online as player 1 and player 2, the host's keys start a match
# and fire, and both traces agree pass for pass; the host's Escape ends it with status
# 0, the joiner says the other player left and plays on until a close request ends it.
# A mistake on the command line ends with one line on standard error and status 2.
# Every run looks for game controllers all along through Wine's own XInput, which has
# no pads here: the game plays as it does without them.
#   smoke_test.sh DAXO_EXE DAXO_REPLAY_EXE DISPLAY_PROBE_EXE
# Needs DISPLAY and WINEPREFIX, as scripts/test-windows sets them up.
set -euo pipefail

daxo="$1"
replay="$2"
probe="$3"
if [ -z "${DISPLAY:-}" ] || [ -z "${WINEPREFIX:-}" ]; then
  echo "smoke: needs an X display and a Wine prefix: run scripts/test-windows" >&2
  exit 1
fi
im=/usr/bin  # ImageMagick's own tools, whatever else is on the path

work="$(mktemp -d /tmp/daxo-smoke.XXXXXX)"
desktop="daxo-smoke-$$"
explorer_pid=""
game_pid=""
host_pid=""
join_pid=""
online_prefixes=()
# The online copies' Wine servers, each by its prefix, with all they run; then the prefixes.
stop_online_servers() {
  local prefix
  for prefix in "${online_prefixes[@]}"; do
    WINEPREFIX="$prefix" wineserver -k 2>/dev/null || true
    WINEPREFIX="$prefix" wineserver -w 2>/dev/null || true
    rm -rf "$prefix"
  done
  online_prefixes=()
}
cleanup() {
  # Only when the test failed half-way: the program and its desktop, by their ids.
  if [ -n "$game_pid" ] && kill -0 "$game_pid" 2>/dev/null; then kill "$game_pid" 2>/dev/null || true; fi
  if [ -n "$explorer_pid" ] && kill -0 "$explorer_pid" 2>/dev/null; then kill "$explorer_pid" 2>/dev/null || true; fi
  for pid in "$host_pid" "$join_pid"; do
    if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill "$pid" 2>/dev/null || true; fi
  done
  stop_online_servers
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "smoke: FAILED: $*" >&2
  if [ -f "$work/probe.log" ]; then sed 's/^/smoke: probe: /' "$work/probe.log" >&2; fi
  exit 1
}

# shellcheck source=lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

# --- the frames the screen must show, painted by the game's own code -------------
cd "$work"
printf '2 down Space\n' >keys.txt
wine "$replay" --passes 4 --png 1:title.png --png 4:match.png keys.txt >replay.log 2>&1 ||
  fail "daxo-replay did not run: $(cat replay.log)"
grep -q '"pass":4,"MODE":"GAME"' replay.log || fail "pass 4 of the replay is not a match frame"

# --- start ---------------------------------------------------------------------
# Windows names of the files the probe handles, worked out once: Wine's own answer,
# or drive Z:, which every prefix maps to the root.
windows_path() {
  local name
  name="$(winepath -w "$1" 2>/dev/null)" || true
  [ -n "$name" ] || name="Z:${1//\//\\}"
  printf '%s' "$name"
}
daxo_win="$(windows_path "$daxo")"
log_win="$(windows_path "$work/probe.log")"
recording_win="$(windows_path "$work/recording.txt")"
trace_win="$(windows_path "$work/trace.jsonl")"
second_log_win="$(windows_path "$work/second.log")"
cpu_recording_win="$(windows_path "$work/cpu-recording.txt")"
cpu_trace_win="$(windows_path "$work/cpu-trace.jsonl")"

# The probe runs the program inside the desktop and notes the display mode around it.
# The first run is recorded and traced.
wine explorer "/desktop=$desktop,1024x768" "$probe" run "$log_win" "$daxo_win" \
  --record "$recording_win" --trace "$trace_win" >explorer.log 2>&1 &
explorer_pid=$!

find_desktop() { window="$(xdotool search --name "^$desktop - Wine desktop\$" 2>/dev/null | head -n1)" && [ -n "$window" ]; }
window=""
wait_for 60 find_desktop || fail "no Wine desktop window"
find_game() { game_pid="$(pgrep -n -x daxo.exe)"; }
wait_for 60 find_game || fail "daxo.exe did not start"
grep -q '^before 1024x768x' probe.log || fail "the desktop did not start at 1024 x 768"
echo "smoke: daxo.exe runs (process $game_pid) in desktop $desktop"

# --- the title, full screen at 640 x 480 ----------------------------------------------
# The desktop's window is looked up at every shot: a desktop that closes and opens
# again is a new window.
shot() { find_desktop && "$im/import" -window "$window" "$1" 2>/dev/null; }
title_shown() {
  shot screen.png || return 1
  [ "$("$im/identify" -format '%wx%h' screen.png)" = 640x480 ] || return 1
  [ "$("$im/compare" -metric AE screen.png title.png null: 2>&1)" = 0 ]
}
if ! wait_for 60 title_shown; then
  cp screen.png /tmp/daxo-smoke-screen.png 2>/dev/null || true
  fail "the screen never showed the title at 640 x 480 (last screenshot: /tmp/daxo-smoke-screen.png)"
fi
# Asked from inside the same desktop.
mode=""
game_mode() {
  mode="$(wine explorer "/desktop=$desktop,1024x768" "$probe" mode 2>/dev/null | tr -d '\r')" || true
  case "$mode" in 640x480x*) return 0 ;; *) return 1 ;; esac
}
wait_for 20 game_mode || fail "the display mode during the game is '$mode', not 640 x 480"
echo "smoke: title shown pixel for pixel, display mode $mode"

# --- the wait sleeps ------------------------------------------------------------------
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$game_pid/stat"; }
ticks_per_second="$(getconf CLK_TCK)"
before="$(cpu_ticks)"
sleep 3
used_ms=$((($(cpu_ticks) - before) * 1000 / ticks_per_second))
# Sleeping between frames it uses a few tens of ms; a spinning wait, which shares
# its time with the Wine server, over 1000.
[ "$used_ms" -lt 300 ] || fail "the title screen used $used_ms ms of processor in 3 s: the wait spins"
echo "smoke: title screen used $used_ms ms of processor in 3 s"

# --- a key starts a match ---------------------------------------------------------------
xdotool windowfocus "$window"
sleep 0.3
xdotool key space
"$im/convert" match.png -crop 640x240+0+0 +repage match_top.png
match_shown() {
  shot screen.png || return 1
  "$im/convert" screen.png -crop 640x240+0+0 +repage screen_top.png || return 1
  [ "$("$im/compare" -metric AE screen_top.png match_top.png null: 2>&1)" = 0 ]
}
if ! wait_for 30 match_shown; then
  cp screen.png /tmp/daxo-smoke-screen.png 2>/dev/null || true
  fail "no match after the key (last screenshot: /tmp/daxo-smoke-screen.png)"
fi
echo "smoke: a key started a match"

# --- a second copy ends at once and leaves the display alone --------------------------
wine explorer "/desktop=$desktop,1024x768" "$probe" run "$second_log_win" "$daxo_win" >/dev/null 2>&1 || true
second_done() { grep -q '^after ' second.log 2>/dev/null; }
wait_for 30 second_done || fail "a second copy did not end"
grep -q '^exit 0$' second.log || fail "a second copy ended with $(grep '^exit' second.log)"
grep -q '^after 640x480x' second.log || fail "a second copy changed the display: $(tr '\n' ' ' <second.log)"
kill -0 "$game_pid" 2>/dev/null || fail "the first copy ended with the second"
echo "smoke: a second copy ended at once, display untouched"

# --- Escape ends it, the desktop's mode comes back ---------------------------------------
ended() { grep -q '^after ' probe.log; }
# The run ended on $1 with status 0, the display mode as it found it; then its Wine
# desktop closes.
run_ended() {
  wait_for 30 ended || fail "the program did not end on $1"
  game_pid=""
  grep -q '^exit 0$' probe.log || fail "on $1 the program ended with $(grep '^exit' probe.log)"
  [ "$(sed -n 's/^after //p' probe.log)" = "$(sed -n 's/^before //p' probe.log)" ] ||
    fail "after $1 the display mode is $(sed -n 's/^after //p' probe.log), $(sed -n 's/^before //p' probe.log) before"
  wait_for 30 explorer_done || fail "the desktop did not close"
  wait "$explorer_pid" 2>/dev/null || true
  explorer_pid=""
}
explorer_done() { ! kill -0 "$explorer_pid" 2>/dev/null; }
xdotool key Escape
run_ended Escape
echo "smoke: Escape ended the program with status 0; display mode back to $(sed -n 's/^after //p' probe.log)"

# --- its recording replays as its trace says it ran ------------------------------------------
# Field for field; the device lists at each line's end are left out. A music file the
# system could not open is noted in the recording, with the replay option that does the same.
replays_as_traced() {
  local recording="$1" trace="$2" missing
  [ "$(grep -v '^#' "$recording" | tail -n 1 | cut -d' ' -f2-)" = "down Esc" ] ||
    fail "$recording does not end with Escape: $(tail -n 3 "$recording")"
  missing="$(sed -n 's/^# .* replay with \(--missing [A-Z.]*\)$/\1/p' "$recording" | sed 's/--missing //' | paste -sd, -)"
  wine "$replay" ${missing:+--missing "$missing"} "$recording" 2>replay.err | tr -d '\r' | sed 's/,"wav":.*}$/}/' >replayed.jsonl
  sed 's/,"wav":.*}$/}/' "$trace" >traced.jsonl
  cmp -s replayed.jsonl traced.jsonl ||
    fail "the replay of $recording differs from $trace: $(diff replayed.jsonl traced.jsonl | head -n 4)"
  echo "smoke: $recording ($(grep -vc '^#' "$recording") events) replays as the $(wc -l <traced.jsonl) traced passes${missing:+ (with --missing $missing)}"
}
replays_as_traced recording.txt trace.jsonl

# --- a close request from the system ends it the same way ---------------------------------
rm -f probe.log
wine explorer "/desktop=$desktop,1024x768" "$probe" run "$log_win" "$daxo_win" >explorer.log 2>&1 &
explorer_pid=$!
wait_for 60 find_desktop || fail "no Wine desktop window for the second run"
wait_for 60 find_game || fail "daxo.exe did not start again"
wait_for 60 title_shown || fail "the second run never showed the title"
wine explorer "/desktop=$desktop,1024x768" "$probe" close >/dev/null 2>&1 || fail "could not ask the window to close"
run_ended "a close request"
echo "smoke: a close request ended the program with status 0; display mode back"
# --- daxo.exe --window: a decorated window, the display left as it is ----------------------
rm -f probe.log
wine explorer "/desktop=$desktop,1024x768" "$probe" run "$log_win" "$daxo_win" --window >explorer.log 2>&1 &
explorer_pid=$!
wait_for 60 find_desktop || fail "no Wine desktop window for the window run"
wait_for 60 find_game || fail "daxo.exe --window did not start"
# "caption X Y W H": the client area's place on the desktop and its size.
geometry=""
find_window() { geometry="$(wine explorer "/desktop=$desktop,1024x768" "$probe" window 2>/dev/null | tr -d '\r')" && [ -n "$geometry" ]; }
wait_for 60 find_window || fail "daxo.exe --window shows no window"
read -r frame cx cy cw ch <<<"$geometry"
[ "$frame" = caption ] || fail "the window has no caption: $geometry"
[ "$cw" -lt 1024 ] && [ "$ch" -lt 768 ] || fail "the window is not smaller than the desktop: $geometry"
# The stage as it lies in the client area (the largest 4:3 rectangle, centred),
# sampled back to 640 x 480: the title frame, pixel for pixel.
stage_in_window() {
  local sw sh
  if ((cw * 480 >= ch * 640)); then sh=$ch sw=$((ch * 640 / 480)); else sw=$cw sh=$((cw * 480 / 640)); fi
  shot screen.png || return 1
  "$im/convert" screen.png -crop "${sw}x${sh}+$((cx + (cw - sw) / 2))+$((cy + (ch - sh) / 2))" +repage \
    -sample '640x480!' stage.png || return 1
  [ "$("$im/compare" -metric AE stage.png title.png null: 2>&1)" = 0 ]
}
if ! wait_for 60 stage_in_window; then
  cp screen.png /tmp/daxo-smoke-screen.png 2>/dev/null || true
  fail "the window never showed the title (${cw}x${ch} at $cx,$cy; last screenshot: /tmp/daxo-smoke-screen.png)"
fi
echo "smoke: daxo.exe --window shows the title in a ${cw}x${ch} window with a caption"
# Resized by the player: the stage fills the new client area.
wine explorer "/desktop=$desktop,1024x768" "$probe" resize 960 720 >/dev/null 2>&1 || fail "could not resize the window"
resized() { find_window && read -r frame cx cy cw ch <<<"$geometry" && [ "${cw}x${ch}" = 960x720 ]; }
wait_for 30 resized || fail "the window did not take the new size: $geometry"
if ! wait_for 30 stage_in_window; then
  cp screen.png /tmp/daxo-smoke-screen.png 2>/dev/null || true
  fail "the resized window does not show the title enlarged (last screenshot: /tmp/daxo-smoke-screen.png)"
fi
desktop_mode() { mode="$(wine explorer "/desktop=$desktop,1024x768" "$probe" mode 2>/dev/null | tr -d '\r')"; }
desktop_mode
[ "$mode" = "$(sed -n 's/^before //p' probe.log)" ] || fail "the window changed the display mode to $mode"
echo "smoke: resized to 960x720, the stage fills it; display mode still $mode"
xdotool windowfocus "$window"
sleep 0.3
xdotool key Escape
run_ended "Escape in the window"
echo "smoke: Escape ended the window run with status 0; display mode untouched"

# --- the computer plays player 2 ---------------------------------------------------------------
# Nobody touches player 1: a Space starts the match, the computer wins it, the title
# comes back and stays (the computer presses nothing there), and Escape ends the run.
# The window's title names the sides, then the winner.
rm -f probe.log
wine explorer "/desktop=$desktop,1024x768" "$probe" run "$log_win" "$daxo_win" --cpu 2:hard \
  --record "$cpu_recording_win" --trace "$cpu_trace_win" >explorer.log 2>&1 &
explorer_pid=$!
wait_for 60 find_desktop || fail "no Wine desktop window for the computer's run"
wait_for 60 find_game || fail "daxo.exe --cpu 2:hard did not start"
cpu_title() { tail -n 1 cpu-trace.jsonl 2>/dev/null | grep -q '"MODE":"TITLE","WAITMS":15,'; }
wait_for 60 cpu_title || fail "daxo.exe --cpu 2:hard: the title never took keys"
# The window's title says who plays whom, and after the match who won.
cpu_who="DAXO - you (left) against the computer (right, hard)"
window_title=""
window_title_is() {
  window_title="$(timeout 20 wine explorer "/desktop=$desktop,1024x768" "$probe" title 2>/dev/null | tr -d '\r')" &&
    [ "$window_title" = "$1" ]
}
wait_for 30 window_title_is "$cpu_who" || fail "against the computer the window is titled '$window_title'"
xdotool windowfocus "$window"
sleep 0.3
xdotool key space
cpu_result() { grep -q '"MODE":"DEMO"' cpu-trace.jsonl; }
wait_for 60 cpu_result || fail "no match ended against the computer (last: $(tail -c 200 cpu-trace.jsonl))"
wait_for 30 cpu_title || fail "the title did not come back after the computer's match"
wait_for 30 window_title_is "$cpu_who - the computer won" ||
  fail "after the computer's match the window is titled '$window_title'"
xdotool windowfocus "$window"
sleep 0.3
xdotool key Escape
run_ended "Escape after the computer's match"
winners="$(sed -n 's/.*"MODE":"DEMO",.*"WINNER":\([0-9]\),.*/\1/p' cpu-trace.jsonl | sort -u)"
[ "$winners" = 2 ] || fail "the computer's match ended with WINNER '$winners', not 2"
grep -q '^# The computer played 2:hard with seed [0-9]* (daxo --cpu 2:hard --seed [0-9]*)$' cpu-recording.txt ||
  fail "the recording's header does not name the computer: $(grep '^#' cpu-recording.txt)"
grep -Eq '^[0-9]+ down [JKMO]$' cpu-recording.txt || fail "the recording holds none of the computer's keys"
replays_as_traced cpu-recording.txt cpu-trace.jsonl
echo "smoke: the computer won as player 2; its keys replay"

# --- two copies play each other online over loopback ------------------------------------------
# Each copy has a prefix of its own, copied from this one (far faster than a new one),
# so each has its own Wine server: the one-copy rule holds in each, as on two computers.
# The host's keys start a match and fire; both sides confirm the same passes.
# DAXO_SMOKE_ONLINE=0 leaves it out, for a second run of this test on the same build.
if [[ ${DAXO_SMOKE_ONLINE:-1} != 0 ]]; then
online_started=$SECONDS
host_prefix="$work/prefix-host"
join_prefix="$work/prefix-join"
cp -a "$WINEPREFIX" "$host_prefix"
cp -a "$WINEPREFIX" "$join_prefix"
online_prefixes=("$host_prefix" "$join_prefix")
host_log_win="$(windows_path "$work/host.log")"
join_log_win="$(windows_path "$work/join.log")"
host_trace_win="$(windows_path "$work/host.jsonl")"
join_trace_win="$(windows_path "$work/join.jsonl")"
online_fail() {
  local side
  for side in host join; do
    [ -f "$side.err" ] && tr -d '\r' <"$side.err" | grep -v '^ALSA' | sed "s/^/smoke: $side: /" >&2
    [ -f "$side.log" ] && sed "s/^/smoke: $side probe: /" "$side.log" >&2
  done
  fail "$@"
}
# The Wine prefix of a side, "host" or "join".
prefix_of() { if [ "$1" = host ]; then echo "$host_prefix"; else echo "$join_prefix"; fi; }
# Runs the rest of the line as that side, in its prefix and desktop.
as_side() { WINEPREFIX="$(prefix_of "$1")" wine explorer "/desktop=$desktop-$1,1024x768" "${@:2}"; }
side_window=""
find_side_window() { side_window="$(xdotool search --name "^$desktop-$1 - Wine desktop\$" 2>/dev/null | head -n1)" && [ -n "$side_window" ]; }
# The probe asks in a side's desktop once that desktop is there (two desktops of one
# name starting at once can both hang), and gives up on a hang.
ask_side() {
  find_side_window "$1" || return 1
  WINEPREFIX="$(prefix_of "$1")" timeout 20 wine explorer "/desktop=$desktop-$1,1024x768" "$probe" "${@:2}"
}
title=""
title_is() { title="$(ask_side "$1" title 2>/dev/null | tr -d '\r')" && [ "$title" = "$2" ]; }
# The two desktops lie one over the other: keys reach the one on top.
side_key() {
  find_side_window "$1" || online_fail "no desktop window for the $1"
  xdotool windowraise "$side_window" windowfocus "$side_window"
  sleep 0.3
  xdotool key "$2"
}
side_ended() { grep -q '^after ' "$1.log" 2>/dev/null; }

# A random high port; one another program holds is one more try.
for _ in 1 2 3; do
  port=$((20000 + RANDOM % 30000))
  rm -f host.log
  as_side host "$probe" run "$host_log_win" "$daxo_win" --window --host "$port" --trace "$host_trace_win" \
    >host.out 2>host.err &
  host_pid=$!
  host_waits() { title_is host "DAXO - waiting for a player on port $port" || side_ended host; }
  wait_for 60 host_waits || online_fail "the host's title is '$title', not waiting on port $port"
  side_ended host || break
  tr -d '\r' <host.err | grep -q 'in use' || online_fail "the host ended at once"
  wait "$host_pid" || true
done
side_ended host && online_fail "no free UDP port in 3 tries"
tr -d '\r' <host.out | grep -q "^daxo: waiting for a player on UDP port $port\. " ||
  online_fail "the host did not say where it waits: $(cat host.out)"
as_side join "$probe" run "$join_log_win" "$daxo_win" --window --join "127.0.0.1:$port" --trace "$join_trace_win" \
  >join.out 2>join.err &
join_pid=$!
wait_for 60 title_is host "DAXO - online as player 1, delay 2" || online_fail "the host's title is '$title'"
wait_for 30 title_is join "DAXO - online as player 2, delay 2" || online_fail "the joiner's title is '$title'"
for side in host:1 join:2; do
  tr -d '\r' <"${side%:*}.err" | grep -Eq "^daxo: playing online with 127\.0\.0\.1:[0-9]+ as player ${side#*:}, input delay 2\$" ||
    online_fail "the ${side%:*} did not say it plays online as player ${side#*:}"
done
echo "smoke: two copies online over 127.0.0.1:$port as player 1 and player 2"

# The host's Space starts the match on both; its fire keys reach the joiner.
title_takes_keys() { grep -q '"MODE":"TITLE","WAITMS":15,' host.jsonl && grep -q '"MODE":"TITLE","WAITMS":15,' join.jsonl; }
wait_for 30 title_takes_keys || online_fail "the title never took keys on both sides"
side_key host space
in_match() { grep -q '"MODE":"GAME"' host.jsonl && grep -q '"MODE":"GAME"' join.jsonl; }
wait_for 20 in_match || online_fail "the host's Space did not start a match on both sides" \
  "(host: $(tail -n 2 host.jsonl | head -n 1 | cut -c 1-40), joiner: $(tail -n 2 join.jsonl | head -n 1 | cut -c 1-40))"
for key in s a z q; do xdotool keydown "$key" sleep 0.15 keyup "$key" sleep 0.1; done
fired_on_joiner() { grep -q '"KEY":\[\[[a-z,]*\],\[[a-z,]*true' join.jsonl; }
wait_for 10 fired_on_joiner || online_fail "the host's keys never reached the joiner's game"
enough_passes() { [ "$(wc -l <host.jsonl)" -ge 400 ] && [ "$(wc -l <join.jsonl)" -ge 400 ]; }
wait_for 30 enough_passes || online_fail "too few passes: $(wc -l <host.jsonl) on the host, $(wc -l <join.jsonl) on the joiner"
same_traces host.jsonl join.jsonl || online_fail "the two sides' traces differ: $difference"
echo "smoke: the host's keys started a match and fired; both sides agree on $both passes"

# The host leaves on Escape; the joiner says so and plays on until a close request.
side_key host Escape
wait_for 30 side_ended host || online_fail "Escape did not end the host"
grep -q '^exit 0$' host.log || online_fail "Escape ended the host with $(grep '^exit' host.log)"
wait_for 20 title_is join "DAXO - the other player left" || online_fail "the joiner's title is '$title' after the host left"
tr -d '\r' <join.err | grep -q '^daxo: the other player left$' || online_fail "the joiner did not say the host left"
sleep 1
! side_ended join || online_fail "the joiner ended when the host left"
tail -n 1 join.jsonl | grep -q '"MODE":"TITLE"' || online_fail "the joiner is not back on the title: $(tail -c 300 join.jsonl)"
ask_side join close >/dev/null 2>&1 || online_fail "could not ask the joiner's window to close"
wait_for 30 side_ended join || online_fail "a close request did not end the joiner"
grep -q '^exit 0$' join.log || online_fail "a close request ended the joiner with $(grep '^exit' join.log)"
wait "$host_pid" "$join_pid" 2>/dev/null || true
host_pid="" join_pid=""
stop_online_servers
echo "smoke: Escape ended the host with status 0; the joiner said the other player left, played on," \
  "and ended on a close request with status 0 ($((SECONDS - online_started)) s online)"
fi

# --- a mistake on the command line ---------------------------------------------------------------
status=0
wine "$daxo" --cpu 9 >mistake.out 2>mistake.err || status=$?
tr -d '\r' <mistake.err >mistake.txt
[ "$status" = 2 ] && [ ! -s mistake.out ] && [ "$(wc -l <mistake.txt)" = 1 ] && grep -q '^daxo: --cpu: .*(try --help)$' mistake.txt ||
  fail "daxo.exe --cpu 9: status $status, out '$(cat mistake.out)', err '$(cat mistake.txt)'"
echo "smoke: daxo.exe --cpu 9: $(cat mistake.txt)"
echo "smoke: passed"
