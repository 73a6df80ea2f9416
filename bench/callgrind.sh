#!/usr/bin/env bash
# Counts, with callgrind, the instructions of the plug-in's hiding pass, its
# restore pass and its tick against their SDK floors in nimbrel-bench, and of each pass how many
# are its own code and how many the SDK's. Instruction counts do not
# move from run to run as times do.
#
#   bench/callgrind.sh [build/linux/bin]
#
# Each benchmark runs for one timed iteration; collection is switched on
# only inside the measured function, and its cost is divided by the number
# of calls that callgrind counted into it (the benchmarks also call it
# outside the timed loop, to count allocations). Per car comes from the
# difference between 8 and 1024 cars, which cancels the fixed cost of a pass.
# Eager binding keeps the dynamic linker's first-call work out of the counts.
set -euo pipefail
cd "$(dirname "$0")/.."
bin="${1:-build/linux/bin}/nimbrel-bench"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# collect NAME BENCHMARK FUNCTION: runs BENCHMARK with collection inside
# FUNCTION (callgrind's pattern) into $work/NAME.out.
collect() {
    LD_BIND_NOW=1 valgrind --tool=callgrind --collect-atstart=no --toggle-collect="$3" \
        --callgrind-out-file="$work/$1.out" \
        "$bin" --benchmark_filter="^$2\$" --benchmark_min_time=0 >"$work/$1.log" 2>&1 ||
        { cat "$work/$1.log" >&2; exit 1; }
}

# calls NAME FUNCTION: calls into FUNCTION (a fixed string) recorded in NAME.out.
calls() {
    awk -v target="$2" '
        function remember(text,   id, name) {
            id = text; sub(/\).*/, ")", id)
            name = text; sub(/^\([0-9]+\) ?/, "", name)
            if (name != "") names[id] = name
            return id
        }
        /^fn=/ { remember(substr($0, 4)) }
        /^cfn=/ { callee = remember(substr($0, 5)) }
        /^calls=/ { split($1, count, "="); into[callee] += count[2] }
        END {
            for (id in into) if (index(names[id], target) > 0) total += into[id]
            print total + 0
        }' "$work/$1.out"
}

# inclusive NAME: all instructions collected in NAME.out.
inclusive() { sed -n 's/^totals: *//p' "$work/$1.out"; }

# own NAME FUNCTION: instructions in FUNCTION's own code, SDK calls left out.
own() {
    callgrind_annotate --threshold=100 "$work/$1.out" 2>/dev/null |
        awk -v target=":$2" 'index($0, target) > 0 { gsub(",", "", $1); total += $1 }
                             END { print total + 0 }'
}

# sdk NAME FUNCTION: instructions inside the SDK's calls that FUNCTION makes.
sdk() {
    awk -v all="$(inclusive "$1")" -v mine="$(own "$1" "$2")" 'BEGIN { print all - mine }'
}

# per_call NAME FUNCTION MEASURE: MEASURE's instructions per call, to one decimal.
per_call() {
    local n measure
    n="$(calls "$1" "$2")"
    measure="$("$3" "$1" "$2")"
    awk -v m="$measure" -v n="$n" 'BEGIN { if (n == 0) exit 1; printf "%.1f", m / n }'
}

pass_function='NimbrelPlugin::applyBoostVisibility()'
floor_function='nimbrel::bench::sdkFloorPass(GameWrapper&, float, float)'
restore_function='NimbrelPlugin::unhideAllCars()'
restore_floor_function='nimbrel::bench::sdkFloorRestore(GameWrapper&)'
tick_callback='WhileAlive<NimbrelPlugin::scheduleTick(float)::{lambda(GameWrapper*)#1}> >::_M_invoke'
floor_callback='nimbrel::bench::FloorTicker::tick()::{lambda(GameWrapper*)#1}>::_M_invoke'

for cars in 8 1024; do
    collect "pass$cars" "HidingPass/$cars" "$pass_function"
    collect "floor$cars" "SdkFloor/$cars" "nimbrel::bench::sdkFloorPass*"
    collect "restore$cars" "RestorePass/$cars" "$restore_function"
    collect "restorefloor$cars" "RestoreFloor/$cars" "nimbrel::bench::sdkFloorRestore*"
done
collect tick "Tick/8" "*$tick_callback*"
collect tickfloor "TickFloor/8" "*$floor_callback*"

row() { # LABEL NAME8 NAME1024 FUNCTION MEASURE
    local at8 at1024
    at8="$(per_call "$2" "$4" "$5")"
    at1024="$(per_call "$3" "$4" "$5")"
    awk -v label="$1" -v a="$at8" -v b="$at1024" 'BEGIN {
        per_car = (b - a) / 1016
        printf "| %-28s | %10.1f | %12.1f | %8.2f | %9.1f |\n", label, a, b, per_car, a - 8 * per_car
    }'
}

echo "Instructions per call (Ir), from callgrind"
echo
echo "| function                     |    8 cars  |   1024 cars  | per car  | fixed     |"
echo "|------------------------------|-----------:|-------------:|---------:|----------:|"
row "HidingPass, SDK included" pass8 pass1024 "$pass_function" inclusive
row "SdkFloor, SDK included" floor8 floor1024 "$floor_function" inclusive
row "HidingPass, own code only" pass8 pass1024 "$pass_function" own
row "SdkFloor, own code only" floor8 floor1024 "$floor_function" own
row "HidingPass, the SDK's share" pass8 pass1024 "$pass_function" sdk
row "SdkFloor, the SDK's share" floor8 floor1024 "$floor_function" sdk
row "RestorePass, SDK included" restore8 restore1024 "$restore_function" inclusive
row "RestoreFloor, SDK included" restorefloor8 restorefloor1024 "$restore_floor_function" inclusive
row "RestorePass, own code only" restore8 restore1024 "$restore_function" own
row "RestoreFloor, own code only" restorefloor8 restorefloor1024 "$restore_floor_function" own
echo
echo "| timer callback, 8 cars       | per tick   |"
echo "|------------------------------|-----------:|"
printf "| %-28s | %10s |\n" "Tick (plug-in)" "$(per_call tick "$tick_callback" inclusive)"
printf "| %-28s | %10s |\n" "TickFloor" "$(per_call tickfloor "$floor_callback" inclusive)"
