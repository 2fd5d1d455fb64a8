#!/usr/bin/env bash
# The command line is read before any window opens: with no display to open, --help
# and --version answer on standard output and a mistake ends with one line and
# status 2, where opening the window fails with status 1. That failure still ends
# with the one frame report --stats asks for.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

# Runs daxo with the arguments given and no display: its status in STATUS, its
# outputs in OUT and ERR.
run() {
  STATUS=0
  XDG_RUNTIME_DIR="$RUNTIME" SDL_VIDEODRIVER=no-such-driver SDL_AUDIODRIVER=dummy \
    timeout $((20 * TIME_SCALE)) "$DAXO" "$@" >"$WORK/out" 2>"$WORK/err" || STATUS=$?
  OUT=$(cat "$WORK/out")
  ERR=$(cat "$WORK/err")
}

run --version
[[ $STATUS == 0 && $OUT =~ ^daxo\ [0-9]+\.[0-9]+\.[0-9]+$ && -z $ERR ]] ||
  fail "--version: status $STATUS, out '$OUT', err '$ERR'"

run --help
[[ $STATUS == 0 && $OUT == usage:* && $OUT == *--stats* && -z $ERR ]] ||
  fail "--help: status $STATUS, out '$OUT', err '$ERR'"

for args in "--foo" "--stats --foo" "stray" "--cpu 3" "--cpu 2:master" "--cpu 2,2" "--cpu 2 --seed x" "--seed 5"; do
  # shellcheck disable=SC2086 # the words are the arguments
  run $args
  [[ $STATUS == 2 && -z $OUT && $ERR == "daxo: "*"(try --help)" && $(wc -l <"$WORK/err") == 1 ]] ||
    fail "daxo $args: status $STATUS, out '$OUT', err '$ERR'"
  echo "daxo $args: $ERR"
done

run --stats
[[ $STATUS == 1 && $(grep -c '^daxo: [0-9]* passes (' "$WORK/err") == 1 &&
  $ERR == *"cannot open the display"*"no frame reached the screen" ]] ||
  fail "--stats with no display: status $STATUS, out '$OUT', err '$ERR'"
echo "--stats with no display: status 1, one report"

# Both sides, their levels and the largest seed are taken: only the display fails.
run --cpu 1:easy,2:hard --seed 18446744073709551615
[[ $STATUS == 1 && $ERR == *"cannot open the display"* ]] ||
  fail "--cpu 1:easy,2:hard --seed 18446744073709551615: status $STATUS, err '$ERR'"

# With no display at all and no video driver named, SDL would run the game on an
# invisible one for ever: one line and status 1 instead, at once.
STATUS=0
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER XDG_RUNTIME_DIR="$RUNTIME" \
  timeout $((20 * TIME_SCALE)) "$DAXO" >"$WORK/out" 2>"$WORK/err" || STATUS=$?
ERR=$(cat "$WORK/err")
[[ $STATUS == 1 && $(wc -l <"$WORK/err") == 1 && $ERR == "daxo: "*"no display found"*"DISPLAY"* ]] ||
  fail "no display: status $STATUS, err '$ERR'"
echo "no display: $ERR"
