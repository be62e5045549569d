// The stored GameData: any text reads or is refused with a JsonError, and a record that reads
// writes a text that reads back to the same text (under the same clock).

#include "fuzz/FuzzInput.h"
#include "services/Clock.h"
#include "services/GameData.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Gemwick::Fuzz::QuietLog();
    static const Tandry::ManualClock clock(Tandry::DateTime::FromParts(2021, 3, 7, 18, 5, 9), 3600);
    std::unique_ptr<Tandry::GameData> record;
    try {
        record = Tandry::GameData::FromJson(Gemwick::Fuzz::Text(data, size), clock);
    } catch (const engine::JsonError&) {
        return 0;
    }
    if (record) {
        (void)record->DaysFromFirstAppOpen();
        const std::string text = record->ToJson();
        std::unique_ptr<Tandry::GameData> back;
        try {
            back = Tandry::GameData::FromJson(text, clock);
        } catch (const engine::JsonError&) {
        }
        Gemwick::Fuzz::Require(back && back->ToJson() == text, "a stored GameData reads back");
    }
    return 0;
}
