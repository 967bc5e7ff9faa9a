#!/usr/bin/env bash
# Runs a command beside a throw-away PostgreSQL 15 cluster:
#
#   scripts/with-postgres.sh COMMAND [ARGS...]
#
# The cluster lives in a temporary folder, listens on 127.0.0.1 only (on a
# free port, its socket in the folder), and is stopped and removed when the
# command ends, however it ends. The command finds the server in
# KVO_TEST_PG=postgresql://kvo@127.0.0.1:PORT/kvo; the user's password is in
# a private password file named by PGPASSFILE, as an operator's would be.
# As root the server runs as the user "postgres". Exits 77 (a skip for CTest)
# when PostgreSQL 15 is not installed; scripts/deps.sh installs it.
set -euo pipefail

if [ $# -eq 0 ]; then
  echo "usage: scripts/with-postgres.sh COMMAND [ARGS...]" >&2
  exit 2
fi

bin=/usr/lib/postgresql/15/bin
if [ ! -x "$bin/initdb" ]; then
  echo "with-postgres: PostgreSQL 15 is not installed (scripts/deps.sh installs it)" >&2
  exit 77
fi

dir=$(mktemp -d "${TMPDIR:-/tmp}/kvo-pg.XXXXXX")
as_server() { "$@"; }
if [ "$(id -u)" -eq 0 ]; then
  chown postgres: "$dir"
  as_server() { runuser -u postgres -- "$@"; }
fi

stop() {
  if [ -f "$dir/data/postmaster.pid" ]; then
    as_server "$bin/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1 || true
  fi
  rm -rf "$dir"
}
trap stop EXIT
trap 'exit 130' INT TERM

password=$(head -c 18 /dev/urandom | base64 | tr -d '/+=')
(umask 077 && printf '%s\n' "$password" >"$dir/pw")
if [ "$(id -u)" -eq 0 ]; then chown postgres: "$dir/pw"; fi
as_server "$bin/initdb" -D "$dir/data" -U kvo --pwfile="$dir/pw" --auth-local=scram-sha-256 \
  --auth-host=scram-sha-256 -E UTF8 --locale=C.UTF-8 >"$dir/initdb.log" 2>&1 || {
  cat "$dir/initdb.log" >&2
  exit 1
}

# A free port: the kernel's choice for a socket bound to port 0.
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')

# Durability is not wanted from a cluster that lives for one test run.
as_server "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
  -o "-c listen_addresses=127.0.0.1 -p $port -k $dir -c fsync=off -c synchronous_commit=off -c full_page_writes=off" \
  start >/dev/null || {
  cat "$dir/server.log" >&2
  exit 1
}

umask 077
printf '127.0.0.1:%s:*:kvo:%s\n' "$port" "$password" >"$dir/pgpass.client"
export PGPASSFILE="$dir/pgpass.client"
PGHOST=127.0.0.1 PGPORT=$port PGUSER=kvo "$bin/createdb" kvo
export KVO_TEST_PG="postgresql://kvo@127.0.0.1:$port/kvo"

status=0
"$@" || status=$?
exit $status
