# Shared steps of the tests that run the real program in an X server of their own.
# Sourced by each *_test.sh, which is given the path of daxo as $1; daxo-replay and
# daxo-x11-close are found beside it.
set -euo pipefail

DAXO=$(realpath "$1")
TIME_SCALE=${DAXO_TIME_SCALE:-1}  # deadlines grow with it in slow (sanitized) builds
BUILD=$(dirname "$DAXO")
WORK=$(mktemp -d "${TMPDIR:-/tmp}/daxo-x11.XXXXXX")
RUNTIME="$WORK/runtime"  # the lock lives here, never in a player's own folder
mkdir -m 700 "$RUNTIME"
export XDG_CONFIG_HOME="$WORK/config"  # settings of the test's own, never the player's
XVFB_PID=
DAXO_PIDS=()
DAXO_PID=
DAXO_LOG=
END_STATUS=

cleanup() {
  local pid
  for pid in "${DAXO_PIDS[@]}"; do kill -KILL "$pid" 2>/dev/null || true; done
  [[ -n $XVFB_PID ]] && kill "$XVFB_PID" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  local log
  for log in "$WORK"/daxo-*.log; do
    [[ -s $log ]] && { echo "--- $(basename "$log")" >&2; cat "$log" >&2; }
  done
  exit 1
}

# Alive: not a zombie waiting to be reaped (Z), nor one being reaped this very
# moment (X), which is what a process that has just ended shows while this shell
# collects its status.
running() {
  local state
  state=$(sed 's/^.*) //' "/proc/$1/stat" 2>/dev/null | cut -c1) || return 1
  [[ -n $state && $state != [ZX] ]]
}

# Starts an X server on the first free display, with the options given, and points
# DISPLAY at it.
start_xvfb() {
  Xvfb -displayfd 3 -screen 0 "${XVFB_SCREEN:-1024x768x24}" -nolisten tcp -noreset "$@" 3>"$WORK/display" >"$WORK/xvfb.log" 2>&1 &
  XVFB_PID=$!
  local i
  for ((i = 0; i < 200; i++)); do
    grep -q '^[0-9]' "$WORK/display" 2>/dev/null && break
    running "$XVFB_PID" || { cat "$WORK/xvfb.log" >&2; fail "Xvfb did not start"; }
    sleep 0.05
  done
  grep -q '^[0-9]' "$WORK/display" || fail "Xvfb gave no display number"
  export DISPLAY=":$(head -n 1 "$WORK/display")"
}

# Starts a copy of daxo in the background, with the options given: DAXO_PID, its
# output in DAXO_LOG.
start_daxo() {
  DAXO_LOG="$WORK/daxo-${#DAXO_PIDS[@]}.log"
  XDG_RUNTIME_DIR="$RUNTIME" SDL_AUDIODRIVER=dummy "$DAXO" "$@" >"$DAXO_LOG" 2>&1 &
  DAXO_PID=$!
  DAXO_PIDS+=("$DAXO_PID")
}

# Waits for daxo's window to be on the screen; prints its id.
wait_window() {
  local id
  id=$(timeout $((20 * TIME_SCALE)) xdotool search --sync --onlyvisible --name '^DAXO$' 2>/dev/null | head -n 1) || true
  [[ -n $id ]] || fail "no window named DAXO appeared"
  echo "$id"
}

# Waits up to $2 seconds for a window whose whole title is $1 (plain text, not a
# pattern); prints its id.
wait_titled() {
  local pattern id
  pattern="^$(sed 's/[][().*+?^$|\\]/\\&/g' <<<"$1")\$"
  id=$(timeout $(($2 * TIME_SCALE)) xdotool search --sync --onlyvisible --name "$pattern" 2>/dev/null | head -n 1) || true
  [[ -n $id ]] || fail "no window titled '$1': $(xdotool search --name DAXO getwindowname %@ 2>/dev/null)"
  echo "$id"
}

window_count() {
  xdotool search --onlyvisible --name '^DAXO$' 2>/dev/null | wc -l
}

# Waits up to $2 seconds for process $1 to end; its exit status goes to END_STATUS.
wait_end() {
  local pid=$1 limit=$(($2 * TIME_SCALE)) i ended=
  for ((i = 0; i < limit * 20; i++)); do
    running "$pid" || { ended=1; break; }
    sleep 0.05
  done
  [[ -n $ended ]] || fail "daxo (process $pid) still runs ${limit} s later"
  END_STATUS=0
  wait "$pid" || END_STATUS=$?
}

# What the game paints in its first pass: the title over the stage, as the same
# build's replay runner draws it.
reference_title() {
  "$BUILD/daxo-replay" --passes 1 --png "1:$WORK/title.png" - </dev/null >/dev/null
  echo "$WORK/title.png"
}

screenshot() {
  import -window root "$WORK/screen.png"
}

# Where the stage is on the screen in picture $1 (the last screenshot when not given):
# STAGE_W x STAGE_H at STAGE_X, STAGE_Y, the largest rectangle of its 4:3 shape that
# fits, centred (the whole screen at 640 x 480).
stage_rect() {
  local size w h
  size=$(identify -format '%w %h' "${1:-$WORK/screen.png}")
  read -r w h <<<"$size"
  if ((w * 480 >= h * 640)); then
    STAGE_H=$h STAGE_W=$((h * 640 / 480))
  else
    STAGE_W=$w STAGE_H=$((w * 480 / 640))
  fi
  STAGE_X=$(((w - STAGE_W) / 2)) STAGE_Y=$(((h - STAGE_H) / 2))
}

# The stage on the screen in picture $1, taken at the centre of each of its pixels,
# as a 640 x 480 picture $2.
stage_of() {
  stage_rect "$1"
  convert "$1" -crop "${STAGE_W}x${STAGE_H}+${STAGE_X}+${STAGE_Y}" +repage -sample '640x480!' "$2"
}

# True when the stage on the screen equals the picture $1, pixel for pixel.
stage_shows() {
  screenshot
  stage_of "$WORK/screen.png" "$WORK/stage.png"
  local differing
  differing=$(compare -metric AE "$WORK/stage.png" "$1" null: 2>&1) || true
  [[ $differing == 0 ]]
}

# Waits up to $2 seconds until the stage shows $1 (or, with $3 = not, until it no longer does).
wait_stage() {
  local picture=$1 limit=$(($2 * TIME_SCALE)) negate=${3:-} i
  for ((i = 0; i < limit * 4; i++)); do
    if stage_shows "$picture"; then
      [[ -z $negate ]] && return 0
    else
      [[ -n $negate ]] && return 0
    fi
    sleep 0.25
  done
  return 1
}

# True when everything on the last screenshot outside the stage is black (or there
# is nothing outside it).
fill_is_plain() {
  stage_rect
  local colours fill
  colours=$(convert "$WORK/screen.png" -fill black \
    -draw "rectangle $STAGE_X,$STAGE_Y $((STAGE_X + STAGE_W - 1)),$((STAGE_Y + STAGE_H - 1))" -format '%k' info:)
  fill=$(convert "$WORK/screen.png" -format '%[pixel:p{0,0}]' info:)
  [[ $colours == 1 && ($fill == "srgb(0,0,0)" || $fill == "black" || ($STAGE_X == 0 && $STAGE_Y == 0)) ]]
}

# Nanoseconds process $1 has been on a processor or ready for one and waiting its
# turn: a busy loop is never anything else, however loaded the machine is.
runnable_ns() {
  local on_cpu waiting rest
  read -r on_cpu waiting rest <"/proc/$1/schedstat"
  echo $((on_cpu + waiting))
}

# Processor time used by process $1 so far, in clock ticks.
cpu_ticks() {
  # Fields after the command name, which sits in parentheses: utime is the 12th, stime the 13th.
  sed 's/^.*) //' "/proc/$1/stat" | awk '{print $12 + $13}'
}

# --- traces: the state daxo writes after every pass (--trace) ---

# The mode in the last line of trace $1, which the game writes after every pass.
mode_of() {
  { tail -n 1 "$1" 2>/dev/null || true; } | sed -n 's/^{"pass":[0-9]*,"MODE":"\([A-Z]*\)".*/\1/p'
}

# Waits up to $2 seconds until trace $1 shows the title taking keys (its hold over).
wait_trace_title() {
  local limit=$(($2 * TIME_SCALE)) start=$SECONDS
  until tail -n 1 "$1" 2>/dev/null | grep -q '"MODE":"TITLE","WAITMS":15,'; do
    ((SECONDS - start < limit)) || fail "$1: the title never took keys (last mode: $(mode_of "$1"))"
    sleep 0.05
  done
}

# A trace or replay without the device calls, which the replay runner only imitates.
states() { sed 's/,"wav":.*}$/}/' "$1"; }

# Fails, showing where, unless the states in $1 and $2 (the first $4 lines of each
# when given) are the same; $3 names the comparison.
same_states() {
  states "$1" >"$WORK/left"
  states "$2" >"$WORK/right"
  if [[ -n ${4:-} ]]; then
    head -n "$4" "$WORK/left" >"$WORK/left-start" && mv "$WORK/left-start" "$WORK/left"
    head -n "$4" "$WORK/right" >"$WORK/right-start" && mv "$WORK/right-start" "$WORK/right"
  fi
  cmp -s "$WORK/left" "$WORK/right" && return
  local at
  at=$(awk 'FNR == NR { a[FNR] = $0; n = FNR; next }
            { m = FNR } !d && $0 != a[FNR] { d = FNR }
            END { if (!d) d = (m < n ? m : n) + 1; print d }' "$WORK/left" "$WORK/right")
  fail "$3, from line $at:
  $(basename "$1"): $(sed -n "${at}p" "$WORK/left")
  $(basename "$2"): $(sed -n "${at}p" "$WORK/right")"
}

# Replays recording $1 into $2, with the options that follow: status 0, nothing said.
replay() {
  local script=$1 out=$2
  shift 2
  "$BUILD/daxo-replay" "$@" "$script" >"$out" 2>"$WORK/replay.err" ||
    fail "daxo-replay $* $script ended with status $?: $(cat "$WORK/replay.err")"
  [[ ! -s $WORK/replay.err ]] || fail "daxo-replay $* $script wrote: $(cat "$WORK/replay.err")"
}
