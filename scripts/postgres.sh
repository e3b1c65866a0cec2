# A temporary PostgreSQL cluster for the database tests and benchmarks,
# sourced by their scripts: start_postgres runs it as an unprivileged user on
# a Unix socket in a private folder and exports its coordinates (QZ_PG_HOST,
# QZ_PG_PORT, QZ_PG_USER, QZ_PG_DATABASE); stop_postgres stops it by its
# process id and removes the folder.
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

