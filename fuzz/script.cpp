// The window's --script files: events in time order with their numbers, or a runtime_error
// naming the line.

#include <cmath>
#include <stdexcept>

#include "apps/gemwick/Script.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<Gemwick::App::ScriptEvent> events;
    try {
        events = Gemwick::App::ParseScript(Gemwick::Fuzz::Text(data, size), "fuzz.script");
    } catch (const std::runtime_error&) {
        return 0;
    }
    float last = 0;
    for (const auto& event : events) {
        Gemwick::Fuzz::Require(std::isfinite(event.at) && event.at >= last, "times are in order");
        last = event.at;
    }
    try {
        Gemwick::App::CheckScriptCells(events, 9, 9);
    } catch (const std::runtime_error&) {
    }
    return 0;
}
