#!/usr/bin/env bash
# The whole set-up and check: install what is missing, build, run every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build -j2 --output-on-failure --timeout 300
