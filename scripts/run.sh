#!/usr/bin/env bash
# Installs what is missing, builds, and starts Velmoro against the bundled auction-site simulator
# (tools/sitesim, scenario demo.json: account "demo", password "demo").
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh

mkdir -p build/run
rm -f build/run/sim.port
build/bin/velmoro-sitesim --port 0 --scenario tools/sitesim/scenarios/demo.json \
    --port-file build/run/sim.port --client-settings build/bin/velmoro.ini >build/run/sitesim.log 2>&1 &
sim=$!
trap 'kill $sim 2>/dev/null || true' EXIT
for _ in $(seq 100); do
    [[ -s build/run/sim.port ]] && break
    kill -0 $sim 2>/dev/null || { cat build/run/sitesim.log; exit 1; }
    sleep 0.1
done
echo "Auction-site simulator on 127.0.0.1:$(cat build/run/sim.port) (log: build/run/sitesim.log)"
build/bin/Velmoro "$@"
