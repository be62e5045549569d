// The stored PlayerData: any text reads or is refused with a JsonError, and a record that reads
// writes a text that reads back to the same text.

#include "fuzz/FuzzInput.h"
#include "services/PlayerData.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Gemwick::Fuzz::QuietLog();
    std::unique_ptr<Tandry::PlayerData> record;
    try {
        record = Tandry::PlayerData::FromJson(Gemwick::Fuzz::Text(data, size));
    } catch (const engine::JsonError&) {
        return 0;
    }
    if (record) {
        const std::string text = record->ToJson();
        std::unique_ptr<Tandry::PlayerData> back;
        try {
            back = Tandry::PlayerData::FromJson(text);
        } catch (const engine::JsonError&) {
        }
        Gemwick::Fuzz::Require(back && back->ToJson() == text, "a stored PlayerData reads back");
    }
    return 0;
}
