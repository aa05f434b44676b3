#!/usr/bin/env bash
# Starts the real program on the real interface under a virtual display and checks that the
# window paints the page and stays up. Prints the start-up timings it saw.
#   smoke.sh <path-to-zelvana> [seconds-to-stay-up] [embedded|none|remote]
# The third argument says which backend to expect: embedded (the default), none (a build without
# the server), or remote (the program is pointed at a remote backend and must start none).
set -euo pipefail
binary=$1
stay=${2:-3}
backend=${3:-embedded}
home=$(mktemp -d)
log="$home/zelvana.log"
# xvfb-run, Xvfb, zelvana and WebKit's helpers share one new process group, stopped together.
trap 'kill -TERM -- "-$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; rm -rf "$home"' EXIT

remote_url=https://backend.example.org
if [ "$backend" = remote ]; then
  export ZELVANA_BACKEND_URL=$remote_url ZELVANA_PUBLISHABLE_KEY=smoke-key
else
  unset ZELVANA_BACKEND_URL ZELVANA_PUBLISHABLE_KEY
fi
unset ZELVANA_DATA_DIR ZELVANA_SEED_DIR ZELVANA_PUBLIC_WEB_ADDRESS

HOME=$home XDG_DATA_HOME=$home/data XDG_CACHE_HOME=$home/cache XDG_CONFIG_HOME=$home/config \
  ZELVANA_STARTUP_TRACE=1 setsid xvfb-run -a -s "-screen 0 1920x1080x24" "$binary" 2>"$log" &
pid=$!

for _ in $(seq 1 300); do
  grep -q "zelvana-startup: page-painted" "$log" && break
  kill -0 "$pid" 2>/dev/null || { echo "zelvana exited early:"; cat "$log"; exit 1; }
  sleep 0.1
done
grep -q "zelvana-startup: page-painted" "$log" || { echo "no page painted in 30 s:"; cat "$log"; exit 1; }
sleep "$stay"
kill -0 "$pid" 2>/dev/null || { echo "zelvana did not stay up:"; cat "$log"; exit 1; }
# The embedded backend started in the private data folder (beside the window, so perhaps after
# the first frame); or the log says the build has none; or the remote one was chosen and no
# local database appeared.
case $backend in
  embedded) expected="zelvana: embedded backend at http://127.0.0.1:[0-9]*, data in $home/data/zelvana" ;;
  none) expected="zelvana: no backend: built without the embedded backend" ;;
  remote) expected="zelvana: remote backend at $remote_url" ;;
esac
for _ in $(seq 1 300); do
  grep -q "$expected" "$log" && break
  sleep 0.1
done
grep -q "$expected" "$log" || { echo "backend line missing ($backend):"; cat "$log"; exit 1; }
if [ "$backend" != embedded ] && [ -e "$home/data/zelvana/zelvana.db" ]; then
  echo "a local database was created with the $backend backend"; exit 1
fi
grep "zelvana-startup:" "$log"
echo "smoke: zelvana started ($backend backend), painted and stayed up for ${stay}s"
