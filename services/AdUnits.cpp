/*
 * Converts ad units to and from JSON text; reading passes the parsed tree through DropNullMembers
 * before it fills a newly made AdUnits.
 */
#include "services/AdUnits.h"

#include "engine/Json.h"
#include "services/WireJson.h"

namespace Tandry::Ads {

AdUnits AdUnits::FromJSONString(std::string_view text) {
    engine::Json json = engine::ParseJson(text);
    DropNullMembers(json);
    AdUnits units;
    engine::FromJson(json, units);
    return units;
}

std::string AdUnits::ToJSONString() const { return engine::DumpJson(engine::ToJson<engine::OrderedJson>(*this)); }

}  // namespace Tandry::Ads
