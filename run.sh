#!/usr/bin/env bash
# Installs what is missing, builds, and starts Examora on the Data.KVO beside it.
#   ./run.sh --demo   starts it on the demonstration database build/dev/demo/Demo.KVO
#                     (made by "kvo-cli demo" when missing), apart from Data.KVO
set -euo pipefail
cd "$(dirname "$0")"

./scripts/deps.sh
./scripts/build.sh

BIN="$PWD/build/dev/bin"
DBFILE="$BIN/Data.KVO"
if [ "${1:-}" = "--demo" ]; then
  shift
  DEMO="$PWD/build/dev/demo"
  if [ ! -f "$DEMO/Demo.KVO" ]; then
    "$BIN/kvo-cli" demo "$DEMO"
  fi
  DBFILE="$DEMO/Demo.KVO"
  set -- --db "$DBFILE" "$@"
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  cat <<MSG
There is no display here, so the window cannot open.

Start the program on a virtual display:
  xvfb-run -a -s "-screen 0 1600x1000x24" $BIN/kvo $*

Or use the command line over the same database (kvo-cli --db $DBFILE ...):
MSG
  "$BIN/kvo-cli" --help || true
  exit 0
fi
exec "$BIN/kvo" "$@"
