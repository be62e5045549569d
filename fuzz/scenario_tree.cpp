// The ad scenario tree (the shipped file, or the proxy's "ads"): read or refused with a
// JsonError, and a tree that reads writes a text that reads back the same.

#include "fuzz/FuzzInput.h"
#include "services/AdUnits.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Gemwick::Fuzz::QuietLog();
    Tandry::Ads::AdUnits units;
    try {
        units = Tandry::Ads::AdUnits::FromJSONString(Gemwick::Fuzz::Text(data, size));
    } catch (const engine::JsonError&) {
        return 0;
    }
    const std::string text = units.ToJSONString();
    std::string again;
    try {
        again = Tandry::Ads::AdUnits::FromJSONString(text).ToJSONString();
    } catch (const engine::JsonError&) {
    }
    Gemwick::Fuzz::Require(again == text, "a scenario tree reads back as it is written");
    return 0;
}
