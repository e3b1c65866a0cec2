#!/usr/bin/env bash
# Installs what the build needs (only what is missing), then configures and
# builds the test build (AddressSanitizer + UndefinedBehaviorSanitizer).
# Usage: scripts/setup.sh [build-dir] [extra cmake arguments...]
# QZ_BUILD_TARGET=<target> builds that target alone instead of everything;
# QZ_CONFIGURE_ONLY=1 stops before the build.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  build-essential cmake ninja-build ccache pkg-config
  libgtest-dev libgmock-dev
  libboost-dev libxerces-c-dev libxalan-c-dev libwxgtk3.2-dev
  unixodbc unixodbc-dev libsqliteodbc odbc-postgresql postgresql
  xvfb xauth openbox fonts-dejavu-core imagemagick libxfixes-dev libxi-dev libgtk-3-dev
  poppler-utils valgrind gdb
  wx3.2-i18n locales
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The toolkit's own texts (help, print preview) come from its Russian
# catalogue, and the tests run the database client under a Russian locale.
if ! locale -a 2>/dev/null | grep -qix 'ru_RU.utf-\?8'; then
  echo "Generating the locale ru_RU.UTF-8"
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  $sudo sed -i 's/^# *\(ru_RU.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  grep -q '^ru_RU.UTF-8 UTF-8' /etc/locale.gen || echo 'ru_RU.UTF-8 UTF-8' | $sudo tee -a /etc/locale.gen >/dev/null
  $sudo locale-gen >/dev/null
fi

build_dir="${1:-build/asan}"
shift || true
sanitize="address,undefined"
case "$build_dir" in
  *tsan*) sanitize="thread" ;;
  *release*) sanitize="" ;;
esac
build_type=Debug
[ -z "$sanitize" ] && build_type=Release

cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE="$build_type" \
  -DQZ_SANITIZE="$sanitize" "$@"
[ "${QZ_CONFIGURE_ONLY:-}" = "1" ] && exit 0
cmake --build "$build_dir" -j "$(nproc)" ${QZ_BUILD_TARGET:+--target "$QZ_BUILD_TARGET"}
