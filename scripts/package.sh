#!/usr/bin/env bash
# Builds the Debian package (velmoro_VERSION_ARCH.deb) and the portable folder archive
# (velmoro-VERSION-PROCESSOR-portable.tar.gz) into build/packages/.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
(cd build && cpack -B "$PWD/packages")
ls -l build/packages/*.deb build/packages/*.tar.gz
