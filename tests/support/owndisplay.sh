#!/usr/bin/env bash
# Runs a test program on a virtual X server of its own, started for it and ended after it.
# The tests that need the keyboard focus, the pointer or the clipboard own the whole display while
# they run; on a display of their own they can run beside every other test instead of alone.
# Usage: owndisplay.sh PROGRAM [ARGUMENTS...]; exits with the program's status.
set -u
fd_file=$(mktemp)
# The server picks a free display number itself and writes it to the descriptor, so servers started
# at the same moment never claim the same number.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$fd_file" 2>/dev/null &
server=$!
stop() {
  kill "$server" 2>/dev/null
  wait "$server" 2>/dev/null
  rm -f "$fd_file"
}
trap stop EXIT
trap 'exit 143' TERM INT
display=
# A loaded machine under the sanitizers can take several seconds to start one; give up after 30.
for _ in $(seq 600); do
  display=$(head -n 1 "$fd_file")
  [ -n "$display" ] && break
  kill -0 "$server" 2>/dev/null || break
  sleep 0.05
done
if [ -z "$display" ]; then
  echo "owndisplay.sh: the virtual X server did not start" >&2
  exit 1
fi
DISPLAY=:$display "$@"
