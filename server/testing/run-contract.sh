#!/usr/bin/env bash
# Runs the contract tests of zelvana-server (server/contract) twice: on SQLite
# and on a throwaway PostgreSQL 15 cluster created under the build folder,
# started on a free port and stopped at the end, whatever happens.
#   server/testing/run-contract.sh BUILD_DIR
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
here=$(cd "$(dirname "$0")/.." && pwd)
server_bin="$build/server/zelvana-server"
[ -x "$server_bin" ] || { echo "run-contract: $server_bin is missing; build first" >&2; exit 1; }

work="$build/server-contract"
rm -rf "$work"
mkdir -p "$work"

pgbin=/usr/lib/postgresql/15/bin
pgdir="$work/pg"
as_postgres=()
if [ "$(id -u)" = 0 ]; then
  # initdb refuses to run as root: the cluster belongs to the postgres user.
  id postgres >/dev/null 2>&1 || useradd --system --no-create-home --shell /usr/sbin/nologin postgres
  as_postgres=(runuser -u postgres --)
fi
mkdir -p "$pgdir"
[ "$(id -u)" = 0 ] && chown postgres "$pgdir"

stop_pg() {
  if [ -f "$pgdir/data/postmaster.pid" ]; then
    "${as_postgres[@]}" "$pgbin/pg_ctl" -D "$pgdir/data" -m immediate -w stop >/dev/null 2>&1 || true
  fi
}
trap stop_pg EXIT

port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1]); s.close()')
"${as_postgres[@]}" "$pgbin/initdb" -D "$pgdir/data" -U postgres --auth=trust --locale=C.UTF-8 -E UTF8 >"$pgdir/initdb.log" 2>&1 \
  || { cat "$pgdir/initdb.log" >&2; exit 1; }
"${as_postgres[@]}" "$pgbin/pg_ctl" -D "$pgdir/data" -l "$pgdir/server.log" -w \
  -o "-p $port -k $pgdir -c listen_addresses=127.0.0.1 -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=200" \
  start >/dev/null || { cat "$pgdir/server.log" >&2; exit 1; }

cd "$here/contract"
export ZELVANA_SERVER_BIN="$server_bin"
export ZELVANA_TEST_WORK="$work"
status=0
for db in sqlite postgres; do
  echo "== server contract tests on $db"
  if [ "$db" = postgres ]; then
    export ZELVANA_TEST_PG="postgresql://postgres@127.0.0.1:$port"
  else
    unset ZELVANA_TEST_PG
  fi
  ZELVANA_TEST_DB=$db node --no-warnings --test --test-concurrency=1 \
    --test-reporter=spec tests/ || status=1
done
exit $status
