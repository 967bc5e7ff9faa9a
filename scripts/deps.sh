#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the tests and the program need.
# Quick when everything is present already: only missing packages are fetched.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite qt6-qpa-plugins libqt6svg6
  libgl-dev libxkbcommon-dev
  libsqlite3-dev sqlite3 zlib1g-dev
  libpq-dev postgresql-15
  libfreexl-dev libxlsxwriter-dev libminizip-dev
  fonts-arphic-uming fonts-arphic-ukai fonts-wqy-zenhei fontconfig
  qt6-translations-l10n
  xvfb xauth xdg-utils ccache
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
# The server is only for the tests, which start a throw-away cluster of their
# own (scripts/with-postgres.sh): no standing "main" cluster on this machine.
if [[ " ${missing[*]} " == *" postgresql-15 "* ]] && [ ! -e /etc/postgresql-common/createcluster.conf ]; then
  $SUDO mkdir -p /etc/postgresql-common
  echo "create_main_cluster = false" | $SUDO tee /etc/postgresql-common/createcluster.conf >/dev/null
fi
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
