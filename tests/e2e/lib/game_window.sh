# Sourced by the scripts that drive the game's window with xdotool (not a test of its own).
# game_window PID: prints the id of the window titled "SilverMoth" once it is mapped, waiting up to
# ten seconds while the process PID lives; prints nothing if it never comes.
game_window() {
  local win=""
  for _ in $(seq 100); do
    win=$(xwininfo -root -tree 2>/dev/null | awk '/"SilverMoth"/{print $1; exit}')
    [ -n "$win" ] && break
    kill -0 "$1" 2>/dev/null || break
    sleep 0.1
  done
  echo "$win"
}
