// The range parser on the texts a user types, on a rejected one, on the
// longest text it still hands to the regular-expression engine, and on a
// 16 MiB text, which the length check must turn away at once.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include "allocation_counter.h"
#include "plugin.h"

namespace {

using nimbrel::bench::allocationCount;

// Whether parsing `text` sets the range, tried on a range no text can give.
bool accepts(const std::string& text) {
    NimbrelPlugin plugin;
    plugin.boostRange = {-1.0f, -1.0f};
    plugin.parseBoostRange(text);
    return plugin.boostRange.lower != -1.0f;
}

// Each call gets its own copy of the text, as the change callback hands the
// parser a fresh string read from the console variable; up to 15 characters
// the copy stays inside the string object. Allocations are counted over a
// fixed number of calls apart from the timed loop.
void Parse(benchmark::State& state, const std::string& text, bool accepted) {
    if (accepts(text) != accepted) {
        state.SkipWithError(accepted ? "the text is rejected" : "the text is accepted");
        return;
    }
    NimbrelPlugin plugin;
    constexpr int countedCalls = 100;
    const std::uint64_t before = allocationCount();
    for (int counted = 0; counted < countedCalls; ++counted)
        plugin.parseBoostRange(text);
    const std::uint64_t allocations = allocationCount() - before;

    for (auto _ : state) {
        plugin.parseBoostRange(text);
        benchmark::DoNotOptimize(plugin.boostRange);
    }

    state.counters["allocs_per_parse"] = static_cast<double>(allocations) / countedCalls;
    state.counters["length"] = static_cast<double>(text.size());
}

// Of the shapes of text tried at the longest length still matched (long
// fractions, runs of white space, leading zeros in either form), a single
// number behind leading zeros kept the engine busiest: every digit is one
// more step of its recursion, and the pair form is tried and dropped first.
const std::string longestAccepted = std::string(NimbrelPlugin::maxRangeTextLength - 2, '0') + "50";

BENCHMARK_CAPTURE(Parse, pair, std::string("(75,100)"), true);
BENCHMARK_CAPTURE(Parse, single, std::string("50"), true);
BENCHMARK_CAPTURE(Parse, rejected, std::string("(75;100)"), false);
BENCHMARK_CAPTURE(Parse, longest_accepted, longestAccepted, true);

// --- 16 MiB ---
// These time each call by hand, so that only the call is timed.

// 16 MiB of digits: the engine would take it as one number, at a depth of
// recursion no stack holds, were the text not turned away by its length.
const std::string hugeText(std::size_t{16} << 20, '9');

// The first release of a block this large in a process hands it back to the
// system page by page; the C library then keeps blocks of that size in its
// heap. One untimed release before each loop puts every figure in that
// steady state, whatever ran before.
void settleTheAllocator() {
    benchmark::DoNotOptimize(std::string(hugeText).data());
}

double secondsBetween(std::chrono::steady_clock::time_point start,
                      std::chrono::steady_clock::time_point stop) {
    return std::chrono::duration<double>(stop - start).count();
}

// Times `consume(std::move(text))` on a fresh copy of the text each iteration.
template <class Consume>
void timeConsumingCall(benchmark::State& state, Consume consume) {
    settleTheAllocator();
    for (auto _ : state) {
        std::string text = hugeText;
        const auto start = std::chrono::steady_clock::now();
        consume(std::move(text));
        const auto stop = std::chrono::steady_clock::now();
        state.SetIterationTime(secondsBetween(start, stop));
    }
}

// The call as the change callback makes it: the text read from the console
// variable is moved in. The figure includes releasing the text, which the
// call owns.
void ParseHugeMovedIn(benchmark::State& state) {
    if (accepts(hugeText))
        state.SkipWithError("the text is accepted");
    NimbrelPlugin plugin;
    timeConsumingCall(state, [&plugin](std::string&& text) {
        plugin.parseBoostRange(std::move(text));
        benchmark::DoNotOptimize(plugin.boostRange);
    });
}

// Releasing the text alone: the floor of any call that takes it over.
void ReleaseHuge(benchmark::State& state) {
    timeConsumingCall(state, [](std::string&& text) {
        const std::string owned = std::move(text);
        benchmark::DoNotOptimize(owned.data());
    });
}

// A caller that keeps its own text: the parameter taken by value copies it,
// and the call releases the copy.
void ParseHugeCopied(benchmark::State& state) {
    if (accepts(hugeText))
        state.SkipWithError("the text is accepted");
    NimbrelPlugin plugin;
    settleTheAllocator();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        plugin.parseBoostRange(hugeText);
        const auto stop = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(plugin.boostRange);
        state.SetIterationTime(secondsBetween(start, stop));
    }
}

// A few dozen iterations: each one copies 16 MiB untimed, which would stretch
// a run to minutes if the library chose the count by the timed part alone.
BENCHMARK(ParseHugeMovedIn)->Name("Parse/16MiB_moved_in")->UseManualTime()->Iterations(64);
BENCHMARK(ReleaseHuge)->Name("Parse/16MiB_release_only")->UseManualTime()->Iterations(64);
BENCHMARK(ParseHugeCopied)->Name("Parse/16MiB_copied")->UseManualTime()->Iterations(64);

}  // namespace
