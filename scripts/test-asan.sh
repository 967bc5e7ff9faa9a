#!/usr/bin/env bash
# Builds the dev-asan preset and runs every test under the address and
# undefined-behaviour sanitizers (widgets offscreen). The preset builds with
# -fno-sanitize-recover, so a UBSan finding stops its test; a leak fails the
# test when it exits.
set -euo pipefail
cd "$(dirname "$0")/.."

# Configured every time: a flag changed in the preset must reach a build
# folder that already exists.
cmake --preset dev-asan >/dev/null
cmake --build --preset dev-asan -- -j "$(nproc)"

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="detect_leaks=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
ctest --test-dir build/dev-asan --output-on-failure -j "$(nproc)" "$@"
