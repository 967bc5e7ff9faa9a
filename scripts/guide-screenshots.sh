#!/usr/bin/env bash
# Refreshes the pictures of the operator's guide (docs/images/) from the
# demonstration database: the program's windows, driven and photographed by
# kvo-guide-shots on a virtual display, and the first page of each document
# the demonstration prints (pdftoppm). Run it after a change to a window or a
# document; CI does not.
#
# usage: scripts/guide-screenshots.sh [BUILD_DIR]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$here/build/dev}" && pwd)
out=$here/docs/images
for tool in "$build/bin/kvo-cli" "$build/bin/kvo-guide-shots"; do
  [ -x "$tool" ] || { echo "missing $tool: build first (cmake --build $build)" >&2; exit 1; }
done
command -v pdftoppm >/dev/null || { echo "pdftoppm is missing: apt-get install poppler-utils" >&2; exit 1; }
work=$(mktemp -d /tmp/guide-shots.XXXXXX)
trap 'rm -rf "$work"' EXIT

"$build/bin/kvo-cli" demo "$work" > "$work/demo.log"
mkdir -p "$out"
if command -v xvfb-run >/dev/null; then
  xvfb-run -a -s "-screen 0 1400x900x24" "$build/bin/kvo-guide-shots" --db "$work/Demo.KVO" --out "$out"
else
  QT_QPA_PLATFORM=offscreen "$build/bin/kvo-guide-shots" --db "$work/Demo.KVO" --out "$out"
fi
for doc in tickets signin1 signin2 doorlists markview markslips cert1; do
  pdftoppm -r 50 -png -f 1 -l 1 -singlefile "$work/batch1-$doc.pdf" "$out/doc-$doc"
  echo "$out/doc-$doc.png"
done
