#pragma once

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "sim/host_behaviour.h"

// The choices a host makes about change callbacks, with names fit for test
// names, for tests that must hold under every one of them.
struct NamedHostBehaviour {
    std::string name;
    sim::HostBehaviour behaviour;
};

inline void PrintTo(const NamedHostBehaviour& named, std::ostream* out) {
    *out << named.name;
}

// The default host, and each choice that differs from it on its own.
inline std::vector<NamedHostBehaviour> eachHostBehaviour() {
    using Text = sim::HostBehaviour::CallbackText;
    using Run = sim::HostBehaviour::CallbacksRun;
    return {
        {"Default", {}},
        {"NewText", {Text::New, Run::OnEverySet, false}},
        {"EmptyText", {Text::Empty, Run::OnEverySet, false}},
        {"OnlyOnChange", {Text::Previous, Run::OnChange, false}},
        {"CalledWhenHooked", {Text::Previous, Run::OnEverySet, true}},
    };
}

// Every combination of the choices.
inline std::vector<NamedHostBehaviour> everyHostBehaviourCombination() {
    using Text = sim::HostBehaviour::CallbackText;
    using Run = sim::HostBehaviour::CallbacksRun;
    std::vector<NamedHostBehaviour> all;
    for (const Text text : {Text::Previous, Text::New, Text::Empty}) {
        for (const Run run : {Run::OnEverySet, Run::OnChange}) {
            for (const bool whenHooked : {false, true}) {
                std::string name = std::string(sim::callbackTextName(text)) + "Text" +
                                   (run == Run::OnChange ? "OnChange" : "EverySet") +
                                   (whenHooked ? "CalledWhenHooked" : "");
                all.push_back({std::move(name), {text, run, whenHooked}});
            }
        }
    }
    return all;
}
