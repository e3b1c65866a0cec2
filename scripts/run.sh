#!/usr/bin/env bash
# Installs what is missing, builds the release program, prepares its folder
# (the program, res/, the help, the report list and, when there is none, a
# "Tavrin.dsn" for the embedded SQLite database) and starts the program.
# A second run keeps the database and the settings.
# Usage: scripts/run.sh [program folder [task file]]   (folder: $TAVRIN_HOME or ~/Tavrin)
set -euo pipefail
cd "$(dirname "$0")/.."

folder="${1:-${TAVRIN_HOME:-$HOME/Tavrin}}"
shift || true  # further arguments go to the program (a "*.tv" task file)
build_dir=build/release

# The first run installs what is missing (apt-get, through sudo when not
# root) and configures the release build; only the program is built.
if [ ! -f "$build_dir/build.ninja" ]; then
  QZ_BUILD_TARGET=Tavrin scripts/setup.sh "$build_dir"
fi
cmake --build "$build_dir" --target Tavrin
scripts/program_folder.sh "$build_dir/src/Tavrin" "$folder"

echo "Starting $folder/Tavrin"
exec "$folder/Tavrin" "$@"
