#!/usr/bin/env bash
# Installs what is missing, builds, and starts Examora on the Data.KVO beside it.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/deps.sh
./scripts/build.sh

BIN="$PWD/build/dev/bin"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  cat <<MSG
There is no display here, so the window cannot open.

Start the program on a virtual display:
  xvfb-run -a -s "-screen 0 1600x1000x24" $BIN/kvo

Or use the command line over the same database ($BIN/Data.KVO):
MSG
  "$BIN/kvo-cli" --help || true
  exit 0
fi
exec "$BIN/kvo" "$@"
