// The build settings' files (the shipped resource and the user's environment.json): applied
// whole, or refused with a JsonError that leaves every setting as it was.

#include "fuzz/FuzzInput.h"
#include "services/Environment.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Gemwick::Fuzz::QuietLog();
    Tandry::Environment::Reset();
    try {
        Tandry::Environment::Apply(Gemwick::Fuzz::Text(data, size));
    } catch (const engine::JsonError&) {
        Gemwick::Fuzz::Require(Tandry::Environment::HttpTimeoutMs == 30'000 && Tandry::Environment::GameId.empty(),
                               "a refused file changes nothing");
    }
    Gemwick::Fuzz::Require(Tandry::Environment::HttpTimeoutMs >= Tandry::Environment::kMinHttpTimeoutMs &&
                               Tandry::Environment::HttpConnectTimeoutMs >= Tandry::Environment::kMinHttpTimeoutMs,
                           "no time-out below the floor");
    return 0;
}
