#!/usr/bin/env bash
# Starts Zelvana from a build folder: the desktop window when a display is
# available, otherwise the backend serving the interface to a browser.
set -euo pipefail
build=${1:-build}
host="$build/host/zelvana"
server="$build/server/zelvana-server"

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -x "$host" ]; then
  exec "$host"
fi

if [ -x "$server" ]; then
  echo "No display found: serving Zelvana to a browser instead."
  exec "$server" "${@:2}"
fi

cat >&2 <<MSG
No display found, so the Zelvana window cannot open here.
  - On a desktop, run 'make run' from a graphical session.
  - On a server or in a container, run it under a virtual display:
      xvfb-run -a make run
MSG
exit 1
