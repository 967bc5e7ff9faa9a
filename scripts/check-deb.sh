#!/usr/bin/env bash
# Installs the package into a clean Debian 12 root and checks that it starts
# there and finds what it ships: kvo-cli --help, an import template, the
# demonstration road, and kvo's first start (its own copy of the shipped
# database, a picture of the main window, the SVG icon engine).
#
#   scripts/check-deb.sh [ROOT]
#
# ROOT: a folder to keep the Debian root in (made with debootstrap when it
# has none yet); without it a temporary one is made and removed afterwards.
# Needs root, debootstrap and the Debian mirror; not one of the tests.
set -euo pipefail
cd "$(dirname "$0")/.."

[ "$(id -u)" -eq 0 ] || { echo "check-deb.sh: run as root (chroot, debootstrap)" >&2; exit 2; }
command -v debootstrap >/dev/null || { echo "check-deb.sh: apt-get install debootstrap" >&2; exit 2; }

(cd build/dev && cpack -G DEB >/dev/null)
DEB=$(ls -t build/dev/examora_*.deb | head -1)

ROOT=${1:-}
KEEP=1
if [ -z "$ROOT" ]; then
  ROOT=$(mktemp -d /tmp/examora-deb.XXXXXX)
  KEEP=0
fi
cleanup() {
  mountpoint -q "$ROOT/proc" && umount "$ROOT/proc"
  if [ "$KEEP" -eq 0 ]; then rm -rf "$ROOT"; fi
}
trap cleanup EXIT

if [ ! -f "$ROOT/etc/debian_version" ]; then
  echo "== debootstrap bookworm into $ROOT"
  debootstrap --variant=minbase bookworm "$ROOT" http://deb.debian.org/debian >"$ROOT.debootstrap.log" 2>&1 \
    || { tail -20 "$ROOT.debootstrap.log"; exit 1; }
fi
cp /etc/resolv.conf "$ROOT/etc/resolv.conf"
mountpoint -q "$ROOT/proc" || mount -t proc proc "$ROOT/proc"
cp "$DEB" "$ROOT/tmp/examora.deb"

echo "== install $(basename "$DEB")"
chroot "$ROOT" /bin/bash -c 'export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq && apt-get install -y -qq --no-install-recommends /tmp/examora.deb >/tmp/install.log 2>&1 \
    || { tail -20 /tmp/install.log; exit 1; }'

echo "== checks"
chroot "$ROOT" /bin/bash -c 'set -e
  W=$(mktemp -d); cd "$W"
  kvo-cli --help >help.txt; echo "kvo-cli --help: $(grep -c . help.txt) lines"
  kvo-cli template reg reg.xls >/dev/null; echo "import template (shipped): $(stat -c %s reg.xls) bytes"
  kvo-cli demo demo --small >demo.log; echo "demo: $(tail -2 demo.log | head -1)"
  mkdir home
  HOME=$W/home QT_QPA_PLATFORM=offscreen QT_DEBUG_PLUGINS=1 timeout 60 kvo --screenshot "$W/shot.png" 2>kvo.log
  test -f home/.local/share/examora/Data.KVO && echo "first start: own copy of the shipped Data.KVO"
  echo "main window picture: $(stat -c %s shot.png) bytes"
  grep -q "libqsvgicon.so\" loaded" kvo.log && echo "SVG icon engine loaded"
  cp shot.png /tmp/examora-shot.png'
cp "$ROOT/tmp/examora-shot.png" build/dev/deb-check.png
echo "== passed (picture: build/dev/deb-check.png)"
