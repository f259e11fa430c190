#!/usr/bin/env bash
# Installs the Debian packages the build, the programs and the tests need; does nothing
# when they are all there already.
set -euo pipefail
packages=(
  cmake ninja-build ccache g++ pkg-config python3 clang-format clang-tidy
  qt6-base-dev qt6-serialport-dev qt6-translations-l10n libqt6sql6-sqlite libqt6sql6-psql
  libgl-dev libsqlite3-dev libpq-dev libsodium-dev libxlsxwriter-dev libzip-dev libpugixml-dev
  postgresql-15 cups-client sqlite3 poppler-utils
  xvfb openbox
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
echo "Installing: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
