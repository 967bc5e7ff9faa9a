#!/usr/bin/env bash
# Builds and runs the benchmarks; each prints its figures.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/deps.sh
./scripts/build.sh
export QT_QPA_PLATFORM=offscreen
for b in build/dev/bin/bench_*; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  "$b" "$@"
done
