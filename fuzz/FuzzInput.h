#pragma once

// What every fuzz target shares: the input as text, a quiet engine log, and the check that
// stops the run on a broken promise (libFuzzer reports it as a crash with its input).

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "engine/JsonError.h"
#include "engine/Log.h"

namespace Gemwick::Fuzz {

inline std::string_view Text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// The parsers report trouble to the engine log; a fuzz run would print it a million times.
inline void QuietLog() {
    static const bool quiet = [] {
        engine::log::SetSink([](engine::LogType, std::string_view) {});
        return true;
    }();
    (void)quiet;
}

inline void Require(bool holds, const char* what) {
    if (!holds) {
        std::fprintf(stderr, "broken: %s\n", what);
        __builtin_trap();
    }
}

}  // namespace Gemwick::Fuzz
