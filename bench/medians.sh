#!/usr/bin/env bash
# Runs every benchmark of nimbrel-bench with repetitions in random order and
# prints the medians, then the plug-in's time against its floor's.
#
#   bench/medians.sh [build/linux/bin] [repetitions]
#
# Times on a shared machine drift; pinning to one core helps:
#   taskset -c 2 bench/medians.sh
set -euo pipefail
cd "$(dirname "$0")/.."
bin="${1:-build/linux/bin}/nimbrel-bench"
repetitions="${2:-20}"
output="$(mktemp)"
trap 'rm -f "$output"' EXIT

"$bin" --benchmark_repetitions="$repetitions" --benchmark_enable_random_interleaving=true \
    --benchmark_report_aggregates_only=true >"$output" 2>/dev/null

grep -m1 '^Benchmark' "$output"
grep -E '_median' "$output" | sort
echo
awk '
    function nanoseconds(value, unit) {
        return value * (unit == "us" ? 1e3 : unit == "ms" ? 1e6 : unit == "s" ? 1e9 : 1)
    }
    /_median / { sub(/_median$/, "", $1); median[$1] = nanoseconds($2, $3) }
    END {
        split("HidingPass/1 HidingPass/8 HidingPass/64 HidingPass/1024 Tick/8", measured, " ")
        for (i = 1; i in measured; ++i) {
            floor = measured[i]
            sub(/^HidingPass/, "SdkFloor", floor)
            sub(/^Tick/, "TickFloor", floor)
            printf "%-16s / %-15s = %.3f\n", measured[i], floor, median[measured[i]] / median[floor]
        }
    }' "$output"
