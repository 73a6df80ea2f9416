#!/usr/bin/env bash
# What nimbrel-sim's --timeline costs: the same offline match played with and
# without a timeline, and the program's largest match with one.
#
#   bench/timeline.sh [build/linux/bin]           250 and 1000 cars, 100 s each
#   bench/timeline.sh --largest [build/linux/bin] [FILE.svg]
#                                                 1000 cars for 100,000 s, without a
#                                                 timeline and with one (minutes); the
#                                                 picture stays in FILE.svg if named
#   bench/timeline.sh --script CARS SECONDS ROUNDS  prints a match script
#
# A match script: an offline match with CARS cars and the module loaded, then
# ROUNDS times a new fill for every car followed by SECONDS of play. The fills
# step by 13 % a round from car to car's own start, so that about a quarter of
# the cars lie in the default range and some enter or leave it every round.
set -euo pipefail
cd "$(dirname "$0")/.."

match_script() {
    awk -v cars="$1" -v seconds="$2" -v rounds="$3" 'BEGIN {
        print "match offline"
        print "cars " cars
        print "load"
        for (round = 0; round < rounds; ++round) {
            for (car = 0; car < cars; ++car)
                printf "boost %d %.2f\n", car, ((car * 7 + round * 13) % 100) / 100
            print "run " seconds
        }
    }'
}

# Arithmetic on decimals: calc EXPRESSION.
calc() {
    awk "BEGIN { printf \"%.2f\", $1 }"
}

# The wall-clock time of one run of a command, in seconds.
seconds_of() {
    local start end
    start=$(date +%s.%N)
    "$@" >/dev/null
    end=$(date +%s.%N)
    calc "$end - $start"
}

# The median of three wall-clock times of a command, in seconds.
median_seconds() {
    local times=()
    for _ in 1 2 3; do
        times+=("$(seconds_of "$@")")
    done
    printf '%s\n' "${times[@]}" | sort -n | sed -n 2p
}

if [[ ${1:-} == --script ]]; then
    match_script "$2" "$3" "$4"
    exit 0
fi
largest=false
if [[ ${1:-} == --largest ]]; then
    largest=true
    shift
fi
bin="${1:-build/linux/bin}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

if $largest; then
    picture="${2:-$work/largest.svg}"
    match_script 1000 1000 100 >"$work/largest.nsim"
    without=$(seconds_of "$bin/nimbrel-sim" "$work/largest.nsim")
    echo "1000 cars, 100,000 s, without a timeline: $without s"
    with=$(seconds_of "$bin/nimbrel-sim" --timeline "$picture" "$work/largest.nsim")
    height=$(sed -n 's/^<svg .* height="\([0-9.]*\)".*/\1/p' "$picture")
    echo "1000 cars, 100,000 s, with a timeline: $with s," \
        "SVG $(stat -c %s "$picture") bytes, $height pixels tall"
    exit 0
fi

printf '%-6s %12s %12s %12s %12s\n' cars "without (s)" "with (s)" "timeline (s)" "SVG bytes"
declare -A cost total
for cars in 250 1000; do
    match_script "$cars" 1 100 >"$work/match.nsim"
    without=$(median_seconds "$bin/nimbrel-sim" "$work/match.nsim")
    with=$(median_seconds "$bin/nimbrel-sim" --timeline "$work/match.svg" "$work/match.nsim")
    total[$cars]=$with
    cost[$cars]=$(calc "$with - $without")
    printf '%-6s %12s %12s %12s %12s\n' "$cars" "$without" "$with" "${cost[$cars]}" \
        "$(stat -c %s "$work/match.svg")"
done
echo "1000 cars against 250, with a timeline: $(calc "${total[1000]} / ${total[250]}")x;" \
    "the timeline's own part: $(calc "${cost[1000]} / ${cost[250]}")x"
