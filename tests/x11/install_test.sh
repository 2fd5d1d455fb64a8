#!/usr/bin/env bash
# Installed into a fresh prefix, the game starts from any folder through the
# `daxo` command, finds its sound files beside itself and plays its music; the
# desktop entry and the metadata pass their validators, and each of the entry's menu
# actions starts a match against the computer at the level its name says, every level
# one of them.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

PREFIX="$WORK/prefix with space"
cmake --install "$BUILD" --prefix "$PREFIX" >"$WORK/install.log" 2>&1 || { cat "$WORK/install.log" >&2; fail "install failed"; }

home=$(find "$PREFIX" -path '*/daxo/daxo' -type f | head -n 1)
[[ -n $home ]] || fail "no program installed in a folder of its own"
for sound in CLICK.WAV DAXO.WAV DAXO2.WAV TITLE.MID GAME.MID; do
  [[ -f $(dirname "$home")/$sound ]] || fail "$sound is not beside the program"
done
[[ -L $PREFIX/bin/daxo && $(realpath "$PREFIX/bin/daxo") == $(realpath "$home") ]] || fail "bin/daxo does not lead to the program"
desktop="$PREFIX/share/applications/daxo.desktop"
metainfo="$PREFIX/share/metainfo/io.daxo.daxo.metainfo.xml"
[[ -f $PREFIX/share/icons/hicolor/32x32/apps/daxo.png ]] || fail "no icon"
desktop-file-validate "$desktop" || fail "the desktop entry does not validate"
appstreamcli validate --no-net "$metainfo" >"$WORK/appstream.log" 2>&1 || { cat "$WORK/appstream.log" >&2; fail "the metadata does not validate"; }

start_xvfb
audio="$WORK/audio.raw"
# Started from another folder, as a desktop menu would, with sound going to a file.
(cd / && XDG_RUNTIME_DIR="$RUNTIME" SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$audio" \
  exec "$PREFIX/bin/daxo") >"$WORK/daxo-installed.log" 2>&1 &
DAXO_PID=$!
DAXO_PIDS+=("$DAXO_PID")
window=$(wait_window)
# Well past the start-up click (the driver writes in real time, 176,400 bytes a
# second): what sounds now is the title music.
for ((i = 0; i < 200 * TIME_SCALE; i++)); do
  [[ $(stat -c %s "$audio" 2>/dev/null || echo 0) -gt 700000 ]] && break
  sleep 0.1
done
xdotool windowfocus --sync "$window"
xdotool key Escape
wait_end "$DAXO_PID" 10
[[ $END_STATUS == 0 ]] || fail "the installed game ended with status $END_STATUS"
# The last of what was mixed, seconds after the start-up click.
loud=$(tail -c 350000 "$audio" | od -An -v -td2 -w2 | awk '$1 > 2000 || $1 < -2000 { n++ } END { print n + 0 }')
[[ $loud -gt 100 ]] || fail "the title music is silent ($loud loud samples)"

# The desktop menu's actions, started from another folder as the menu would, with the
# installed command first on the PATH: the window's title names the level.
actions=$(sed -n 's/^Actions=//p' "$desktop")
levels=()
for action in ${actions//;/ }; do
  field() { sed -n "/^\[Desktop Action $action\]\$/,/^\[/s/^$1=//p" "$desktop"; }
  name=$(field Name) command=$(field Exec)
  [[ $name =~ ^Play\ against\ the\ computer(\ \(([a-z]+)\))?$ ]] || fail "action $action is named '$name'"
  level=${BASH_REMATCH[2]:-normal}
  # shellcheck disable=SC2086 # the Exec line's words are the arguments
  (cd / && XDG_RUNTIME_DIR="$RUNTIME" SDL_AUDIODRIVER=dummy PATH="$PREFIX/bin:$PATH" exec $command) \
    >"$WORK/daxo-action.log" 2>&1 &
  DAXO_PID=$!
  DAXO_PIDS+=("$DAXO_PID")
  xdotool windowfocus --sync "$(wait_titled "DAXO - you (left) against the computer (right, $level)" 20)"
  xdotool key Escape
  wait_end "$DAXO_PID" 10
  [[ $END_STATUS == 0 ]] || fail "action $action ($command) ended with status $END_STATUS"
  levels+=("$level")
  echo "action $action, '$name': $command"
done
[[ $(printf '%s\n' "${levels[@]}" | sort | paste -sd' ') == "adaptive easy expert hard normal" ]] ||
  fail "the desktop entry's actions play at ${levels[*]:-no level}, not at each level once"
echo "install test passed"
