/*
 * Builds the analytics records and batches that the server tests post or store. Records are made
 * with an insertion-ordered JSON type, so their text can be compared with what the server kept,
 * order included.
 */
#pragma once

#include <initializer_list>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

namespace Gemwick::DevServer::Testing {

// One BI record as the game writes it: all 31 members in their order, the constant device
// values filled in, `counter` 1 and every other member null unless `set` names it.
inline nlohmann::ordered_json BiRecord(const std::string& name,
                                       std::initializer_list<std::pair<const char*, nlohmann::ordered_json>> set = {}) {
    nlohmann::ordered_json record;
    // Setting all members to null first fixes their order: the assignments below change values in
    // place and move nothing.
    for (const char* member :
         {"counter", "vertical", "name", "domain", "game", "user", "version", "level", "studio", "affiliate", "abTest",
          "campaign", "finger", "country", "device", "os", "browser", "exchange", "advertiser", "creative", "unit", "size",
          "source", "param1", "param2", "param3", "param4", "param5", "param6", "scenarioId", "scenarioAbTestId"}) {
        record[member] = nullptr;
    }
    record["counter"] = 1.0;
    record["vertical"] = "games";
    record["name"] = name;
    record["domain"] = "com.gemwick.puzzle";
    record["game"] = "Gemwick_Android";
    record["version"] = "0.1.0";
    record["studio"] = "Gemwick";
    record["abTest"] = "tapBoosters_False\n";
    record["country"] = "DE";
    record["device"] = "m";
    record["os"] = "Android_13";
    record["browser"] = "Pixel 7";
    // Applied last, so it can replace the constants too. A name not in the list above would be
    // appended as an extra member.
    for (const auto& [member, value] : set) record[member] = value;
    return record;
}

inline nlohmann::ordered_json Batch(std::initializer_list<nlohmann::ordered_json> records) {
    // Made an array explicitly, so that no records gives an empty list and not null.
    nlohmann::ordered_json events = nlohmann::ordered_json::array();
    for (const auto& record : records) events.push_back(record);
    return nlohmann::ordered_json{{"events", events}};
}

}  // namespace Gemwick::DevServer::Testing
