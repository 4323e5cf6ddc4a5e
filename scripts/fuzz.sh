#!/usr/bin/env bash
# Builds the fuzz targets with clang, libFuzzer and the address and undefined-behaviour sanitizers
# (into build-fuzz/) and runs each for SECONDS, one after another, printing one line per target.
#   scripts/fuzz.sh SECONDS [--merge] [TARGET...]
# New inputs go to build-fuzz/work/TARGET; --merge then minimises them with the checked-in corpus
# into fuzz/corpus/TARGET. Failing inputs land in build-fuzz/artifacts/TARGET: once fixed, copy them
# to fuzz/regressions/TARGET, where the test suite replays them.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:?usage: scripts/fuzz.sh SECONDS [--merge] [TARGET...]}
shift
merge=0
targets=()
for arg in "$@"; do
    if [[ "$arg" == --merge ]]; then merge=1; else targets+=("$arg"); fi
done
if [[ ${#targets[@]} -eq 0 ]]; then
    for source in fuzz/targets/*.cpp; do targets+=("$(basename "$source" .cpp)"); done
fi

CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVELMORO_LIBFUZZER=ON -DVELMORO_BUILD_TESTS=OFF -DVELMORO_BUILD_BENCH=OFF >/dev/null
cmake --build build-fuzz -j2 --target velmoro_fuzz_all >/dev/null

export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export QT_QPA_PLATFORM=offscreen LANG=C.UTF-8
status=0
printf '%-18s %12s %8s %8s %8s  %s\n' target executions cov ft corpus findings
for t in "${targets[@]}"; do
    work=build-fuzz/work/$t
    artifacts=build-fuzz/artifacts/$t
    log=build-fuzz/logs/$t.log
    mkdir -p "$work" "$artifacts" "$(dirname "$log")" "fuzz/corpus/$t"
    dict=()
    [[ -f fuzz/dict/$t.dict ]] && dict=(-dict="fuzz/dict/$t.dict")
    seeds=(fuzz/corpus/"$t")
    [[ -d fuzz/regressions/$t ]] && seeds+=(fuzz/regressions/"$t")
    before=$(find "$artifacts" -type f | wc -l)
    build-fuzz/bin/fuzz_"$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$artifacts/" "${dict[@]}" "$work" "${seeds[@]}" >"$log" 2>&1 || true
    found=$(($(find "$artifacts" -type f | wc -l) - before))
    execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    last=$(grep -E '^#[0-9]+.*cov: ' "$log" | tail -1 || true)
    cov=$(sed -n 's/.*cov: \([0-9]*\).*/\1/p' <<<"$last")
    ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$last")
    corp=$(sed -n 's/.* corp: \([0-9]*\).*/\1/p' <<<"$last")
    if [[ $found -gt 0 ]]; then
        status=1
        found="$found (see $log, $artifacts)"
    fi
    printf '%-18s %12s %8s %8s %8s  %s\n' "$t" "${execs:-?}" "${cov:-?}" "${ft:-?}" "${corp:-?}" "$found"
    if [[ $merge -eq 1 ]]; then
        rm -rf "build-fuzz/merged/$t" && mkdir -p "build-fuzz/merged/$t"
        build-fuzz/bin/fuzz_"$t" -merge=1 -timeout=10 "build-fuzz/merged/$t" "fuzz/corpus/$t" "$work" \
            >>"$log" 2>&1
        rm -rf "fuzz/corpus/$t" && mv "build-fuzz/merged/$t" "fuzz/corpus/$t"
    fi
done
exit $status
