# Sourced by test.sh and bench.sh: starts a throwaway PostgreSQL cluster on 127.0.0.1 and
# exports OMK_TEST_PG_PORT / OMK_TEST_PG_USER; the cluster is stopped and removed on exit.
pgbin="$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)"
[ -x "$pgbin/initdb" ] || { echo "PostgreSQL server binaries not found" >&2; exit 1; }
pgdir="$(mktemp -d /tmp/omk-pg.XXXXXX)"
port=$(( 20000 + RANDOM % 20000 ))
as_pg=()
pguser="$(id -un)"
if [ "$(id -u)" -eq 0 ]; then
  # The server refuses to run as root: the cluster belongs to the postgres user.
  chown postgres "$pgdir"
  as_pg=(runuser -u postgres --)
  pguser=postgres
fi
omk_pg_cleanup() {
  "${as_pg[@]}" "$pgbin/pg_ctl" -D "$pgdir/data" -m immediate stop >/dev/null 2>&1 || true
  rm -rf "$pgdir"
}
trap omk_pg_cleanup EXIT
"${as_pg[@]}" "$pgbin/initdb" -D "$pgdir/data" -U "$pguser" -A trust -E UTF8 --locale=C.UTF-8 >/dev/null
"${as_pg[@]}" "$pgbin/pg_ctl" -D "$pgdir/data" -l "$pgdir/server.log" -w \
  -o "-p $port -k $pgdir -c listen_addresses=127.0.0.1 -c fsync=off -c max_connections=200" start >/dev/null
export OMK_TEST_PG_PORT="$port" OMK_TEST_PG_USER="$pguser"
