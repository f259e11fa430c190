#!/usr/bin/env bash
# Installs what is missing, builds, makes a demo company in work/ when there is none (a copy
# of the template database, as a new file company is made) and starts OMK2008 on it.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${OMK_BUILD_DIR:-$root/build}"
work="${OMK_HOME:-$root/work}"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
mkdir -p "$work/DB"
if [ ! -f "$work/DB/SARVONA.MDB" ]; then
  cp "$build/bin/DB/RawOMK.MDB" "$work/DB/SARVONA.MDB"
  echo "New company database: $work/DB/SARVONA.MDB"
fi
cp -f "$build/bin/DB/RawOMK.MDB" "$build/bin/DB/dbscript.sql" "$work/DB/"
# The templates and designs shipped beside the program, without replacing the company's own.
for folder in "$build/bin"/*/; do
  [ "$(basename "$folder")" = DB ] || cp -rn "$folder" "$work/"
done
export OMK_HOME="$work"
exec "$build/bin/OMK2008" "$@"
