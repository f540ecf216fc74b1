# Shared by the window tests: their own X server (Xvfb) and a place for the game's files.
# Source it, then call start_xvfb; `fail MESSAGE` prints the game's output and log and exits 1.
#
#   source "$(dirname "$0")/window_session.sh"
#   need_tools Xvfb xdotool
#   start_xvfb 1280x720
#   "$game" ... > "$work/out" 2> "$work/err" &  game_pid=$!

work=$(mktemp -d)
xvfb_pid=
game_pid=
cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2> /dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2> /dev/null
  wait 2> /dev/null
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/data"

# Exits 77 (skipped) when a tool is not installed.
need_tools() {
  for tool in "$@"; do
    if ! command -v "$tool" > /dev/null; then
      echo "$(basename "$0"): skipped: $tool is not installed (scripts/install-deps installs it)"
      exit 77
    fi
  done
}

fail() {
  echo "$(basename "$0"): $*"
  echo "--- game output"; cat "$work/out" "$work/err" 2> /dev/null
  echo "--- game log"; cat "$work/data/stormreach.log" 2> /dev/null
  exit 1
}

# Waits up to $1 seconds for the command after it to succeed.
wait_for() {
  local seconds=$1
  shift
  for _ in $(seq $((seconds * 10))); do
    "$@" > /dev/null 2>&1 && return 0
    sleep 0.1
  done
  return 1
}

# An X server of screen size $1 on a display number nobody uses (Xvfb picks it).
start_xvfb() {
  Xvfb -displayfd 3 -screen 0 "${1}x24" -nolisten tcp 3> "$work/display" 2> "$work/xvfb.log" &
  xvfb_pid=$!
  wait_for 10 test -s "$work/display" || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
  export DISPLAY=":$(head -1 "$work/display")"
}

# Waits for the game started in the background to end by itself; fails on a non-zero status.
wait_game() {
  wait_for "$1" sh -c "! kill -0 $game_pid" || fail "the game did not end within $1 s"
  wait "$game_pid"
  local status=$?
  game_pid=
  [ "$status" -eq 0 ] || fail "the game exited with status $status"
}

# A figure of the closing "Player: ..." line: `figure ' m walked'` → 9.
figure() { sed -E "s/.* ([-0-9]+)$1.*/\1/" <<< "$report"; }
