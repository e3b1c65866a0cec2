#!/usr/bin/env bash
# Prepares a program folder: the program, its bitmaps and help book (res/),
# the report list with its stylesheets, and a "Tavrin.dsn" for the embedded SQLite
# database when there is none, so a folder prepared again keeps its database.
# Usage: scripts/program_folder.sh <program file> <folder>
set -euo pipefail
source_dir="$(cd "$(dirname "$0")/.." && pwd)"
program="$1"
folder="$2"

mkdir -p "$folder"
folder="$(cd "$folder" && pwd)"
cp -f "$program" "$folder/Tavrin"
rm -rf "$folder/res"
cp -r "$source_dir/res" "$folder/res"  # bitmaps, cursors, the icon and the help book (res/help)
cp -f "$source_dir"/src/app/core/reports/*.xml "$source_dir"/src/app/core/reports/*.xsl "$folder/"  # the report list and its stylesheets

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
