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
# Built only when a source, a build file or a folder of them (a file added
# or removed) is newer than the program: asking the files costs a fraction
# of the build tool's own check, which runs CMake to list the sources again.
program="$build_dir/src/Tavrin"
if [ ! -f "$program" ] ||
   [ -n "$(find src cmake CMakeLists.txt "$build_dir/CMakeCache.txt" -newer "$program" -print -quit)" ]; then
  cmake --build "$build_dir" --target Tavrin
  touch "$program"  # up to date as of now, also when nothing needed building
fi
scripts/program_folder.sh "$program" "$folder"

echo "Starting $folder/Tavrin"
exec "$folder/Tavrin" "$@"
