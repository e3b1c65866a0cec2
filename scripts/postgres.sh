# A temporary PostgreSQL cluster for the database tests and benchmarks,
# sourced by their scripts: start_postgres runs it as an unprivileged user on
# a Unix socket in a private folder and exports its coordinates (QZ_PG_HOST,
# QZ_PG_PORT, QZ_PG_USER, QZ_PG_DATABASE); stop_postgres stops it by its
# process id and removes the folder.
#
# halt_postgres_server and resume_postgres_server stop and start the same
# cluster again, its data kept, to test a server that goes away during a
# session. They find the cluster by QZ_PG_HOST alone, so a test can run them
# through "bash -c '. scripts/postgres.sh && halt_postgres_server'".
pg_dir=""
pg_pid=""

pg_bin_folder() {
  ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1
}

# PostgreSQL refuses to run as root: run it as the "postgres" system user.
pg_as_owner() {
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u postgres -- "$@"
  else
    "$@"
  fi
}

stop_postgres() {
  # The server may have been restarted under another process id.
  if [ -n "$pg_dir" ] && [ -f "$pg_dir/data/postmaster.pid" ]; then
    pg_pid=$(head -n 1 "$pg_dir/data/postmaster.pid")
  fi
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
  bin=$(pg_bin_folder)
  if [ -z "$bin" ]; then
    echo "PostgreSQL server binaries not found" >&2
    return 1
  fi
  if [ "$(id -u)" -eq 0 ]; then
    id postgres >/dev/null 2>&1 || useradd --system --no-create-home postgres
  fi
  pg_dir=$(mktemp -d /tmp/qz_pg.XXXXXX)
  chmod 700 "$pg_dir"
  if [ "$(id -u)" -eq 0 ]; then chown postgres: "$pg_dir"; fi
  # Only a Unix socket in the cluster's own folder: no port can collide.
  local port=5432
  pg_as_owner "$bin/initdb" -D "$pg_dir/data" -U tavrin -A trust -E UTF8 --locale=C.UTF-8 \
    >"$pg_dir/initdb.log" 2>&1 || { cat "$pg_dir/initdb.log" >&2; return 1; }
  export QZ_PG_HOST="$pg_dir" QZ_PG_PORT="$port" QZ_PG_USER=tavrin QZ_PG_DATABASE=postgres
  resume_postgres_server || return 1
  pg_pid=$(head -n 1 "$pg_dir/data/postmaster.pid")
  echo "PostgreSQL cluster on socket $pg_dir/.s.PGSQL.$port (process $pg_pid)"
}

# Stops the cluster of QZ_PG_HOST at once (sessions are ended), data kept.
halt_postgres_server() {
  pg_as_owner "$(pg_bin_folder)/pg_ctl" -D "$QZ_PG_HOST/data" -m fast -w -t 60 stop >/dev/null
}

# Starts the cluster of QZ_PG_HOST and waits until it takes connections.
resume_postgres_server() {
  pg_as_owner "$(pg_bin_folder)/pg_ctl" -D "$QZ_PG_HOST/data" -l "$QZ_PG_HOST/server.log" -w -t 60 \
    -o "-p $QZ_PG_PORT -k $QZ_PG_HOST -c listen_addresses='' -c max_connections=200 -c fsync=off" \
    start >/dev/null || { cat "$QZ_PG_HOST/server.log" >&2; return 1; }
}
