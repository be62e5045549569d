// The player's and the installation's records as a launch reads them back from the settings
// store, written by this build or by another one (older, newer, damaged): the input is the
// stored PlayerData text, then a 0xFF byte (which no JSON text holds), then the GameData text.
// A launch keeps a record that reads and sets aside one that does not (any std::exception);
// a kept record is stored again as a text that reads back to the same text.

#include <algorithm>
#include <memory>
#include <string>

#include "engine/Settings.h"
#include "fuzz/FuzzInput.h"
#include "services/Clock.h"
#include "services/GameData.h"
#include "services/PlayerData.h"

namespace {

template <class Record, class Read>
void ReadBack(engine::Settings& settings, const char* key, std::string_view stored, Read read) {
    settings.SetString(key, stored);
    std::unique_ptr<Record> record;
    try {
        record = read(settings.GetString(key).value_or(std::string()));
    } catch (const std::exception&) {
        return;
    }
    if (!record) return;
    settings.SetString(key, record->ToJson());
    const std::string written = settings.GetString(key).value_or(std::string());
    std::unique_ptr<Record> again;
    try {
        again = read(written);
    } catch (const std::exception&) {
    }
    Gemwick::Fuzz::Require(again && again->ToJson() == written, "a kept record is stored as a text that reads back");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Gemwick::Fuzz::QuietLog();
    static const Tandry::ManualClock clock(Tandry::DateTime::FromParts(2021, 3, 7, 18, 5, 9), 3600);
    const std::string_view input = Gemwick::Fuzz::Text(data, size);
    const std::size_t mark = std::min(input.find('\xFF'), input.size());
    const std::string_view player = input.substr(0, mark);
    const std::string_view game = mark < input.size() ? input.substr(mark + 1) : std::string_view{};
    engine::MemorySettings settings;
    ReadBack<Tandry::PlayerData>(settings, "PlayerData", player,
                                 [](const std::string& text) { return Tandry::PlayerData::FromJson(text); });
    ReadBack<Tandry::GameData>(settings, "GameData", game, [](const std::string& text) {
        auto record = Tandry::GameData::FromJson(text, clock);
        if (record) (void)record->DaysFromFirstAppOpen();
        return record;
    });
    return 0;
}
