#!/usr/bin/env bash
# Prepares a program folder: the program, its bitmaps and help book (res/),
# the report list with its stylesheets, and a "Tavrin.dsn" for the embedded SQLite
# database when there is none, so a folder prepared again keeps its database.
# Usage: scripts/program_folder.sh <program file> <folder>
set -euo pipefail
source_dir="$(cd "$(dirname "$0")/.." && pwd)"
program="$1"
folder="$2"

# Each start prepares the folder again: only what changed is copied, so a
# start with nothing changed costs a few tests of the shell's own (a process
# more costs as much as the whole check). A copy keeps its file's time;
# another time on either side means another file.
copy_if_changed() {  # <file> <target file>
  if [ ! -e "$2" ] || [ "$1" -nt "$2" ] || [ "$1" -ot "$2" ]; then
    # Beside the target first, then renamed over it: a program still
    # running keeps its own file.
    cp -fp "$1" "$2.new"
    mv -f "$2.new" "$2"
  fi
}

mkdir -p "$folder"
folder="$(cd "$folder" && pwd)"
copy_if_changed "$program" "$folder/Tavrin"
# Bitmaps, cursors, the icon and the help book (res/help), copied whole
# when anything in them changed, so files gone from res/ go from the folder.
if ! diff -rq "$source_dir/res" "$folder/res" >/dev/null 2>&1; then
  rm -rf "$folder/res"
  cp -r "$source_dir/res" "$folder/res"
fi
for file in "$source_dir"/src/app/core/reports/*.xml "$source_dir"/src/app/core/reports/*.xsl; do
  copy_if_changed "$file" "$folder/${file##*/}"  # the report list and its stylesheets
done

# An empty file is no data source (a driver manager may leave one behind).
if [ ! -s "$folder/Tavrin.dsn" ]; then
  # The data file lives beside the program; keys come from "<data file>.keys".
  cat > "$folder/Tavrin.dsn" <<DSN
[ODBC]
Driver=SQLite3
Database=$folder/Tavrin.db
FKSupport=1
Timeout=10000
DSN
  chmod 600 "$folder/Tavrin.dsn"
fi
