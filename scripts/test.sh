#!/usr/bin/env bash
# Sets up, builds and runs every test under AddressSanitizer and
# UndefinedBehaviorSanitizer. Any sanitizer report fails the run.
#
# The database tests run on SQLite and on PostgreSQL. This script starts a
# temporary PostgreSQL cluster as an unprivileged user on a Unix socket,
# hands its coordinates to the tests (QZ_PG_HOST, QZ_PG_PORT, QZ_PG_USER,
# QZ_PG_DATABASE) and stops it by its process id afterwards, whatever the
# result. A cluster that cannot start fails the run. A developer without
# PostgreSQL may set QZ_SKIP_POSTGRESQL=1 (CI never does).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh build/asan

export ASAN_OPTIONS="abort_on_error=1:detect_leaks=1:strict_string_checks=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"

log=$(mktemp)
pg_dir=""
pg_pid=""

stop_postgres() {
  if [ -n "$pg_pid" ] && kill -0 "$pg_pid" 2>/dev/null; then
    kill -INT "$pg_pid" 2>/dev/null || true  # fast shutdown
    for _ in $(seq 1 100); do
      kill -0 "$pg_pid" 2>/dev/null || break
      sleep 0.1
    done
  fi
  if [ -n "$pg_dir" ]; then rm -rf "$pg_dir"; fi
}
trap 'stop_postgres; rm -f "$log"' EXIT

start_postgres() {
  local bin
  bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
  if [ -z "$bin" ]; then
    echo "PostgreSQL server binaries not found" >&2
    return 1
  fi
  # PostgreSQL refuses to run as root: run it as the "postgres" system user.
  local run=()
  if [ "$(id -u)" -eq 0 ]; then
    id postgres >/dev/null 2>&1 || useradd --system --no-create-home postgres
    run=(runuser -u postgres --)
  fi
  pg_dir=$(mktemp -d /tmp/qz_pg.XXXXXX)
  chmod 700 "$pg_dir"
  if [ "$(id -u)" -eq 0 ]; then chown postgres: "$pg_dir"; fi
  # Only a Unix socket in the cluster's own folder: no port can collide.
  local port=5432
  "${run[@]}" "$bin/initdb" -D "$pg_dir/data" -U tavrin -A trust -E UTF8 --locale=C.UTF-8 \
    >"$pg_dir/initdb.log" 2>&1 || { cat "$pg_dir/initdb.log" >&2; return 1; }
  "${run[@]}" "$bin/pg_ctl" -D "$pg_dir/data" -l "$pg_dir/server.log" -w -t 60 \
    -o "-p $port -k $pg_dir -c listen_addresses='' -c max_connections=200 -c fsync=off" \
    start >/dev/null || { cat "$pg_dir/server.log" >&2; return 1; }
  pg_pid=$(head -n 1 "$pg_dir/data/postmaster.pid")
  export QZ_PG_HOST="$pg_dir" QZ_PG_PORT="$port" QZ_PG_USER=tavrin QZ_PG_DATABASE=postgres
  echo "PostgreSQL cluster on socket $pg_dir/.s.PGSQL.$port (process $pg_pid)"
}

if [ "${QZ_SKIP_POSTGRESQL:-}" = "1" ]; then
  echo "QZ_SKIP_POSTGRESQL=1: the PostgreSQL tests are skipped"
else
  start_postgres
fi

set +e
(cd build/asan && ctest --output-on-failure -j "$(nproc)" "$@") 2>&1 | tee "$log"
status=${PIPESTATUS[0]}
set -e
# The summary line closes the output.
grep -E '^[0-9]+% tests passed' "$log" | tail -n 1
exit "$status"
