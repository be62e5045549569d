#pragma once

#include "services/AdUnits.h"
#include "services/EventData.h"
#include "services/RewardSource.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

namespace Tandry::Analytics {

// An enumeration value kept with its member name, so a bag can report either. The name is a
// static text of the enumeration (from an EnumName overload); "" when the value has none.
struct AnalyticsEnumValue {
    std::int32_t value = 0;
    std::string_view name;

    // Needs an EnumName(E) found beside the enumeration.
    template <class E>
        requires std::is_enum_v<E>
    static AnalyticsEnumValue Of(E e) noexcept {
        return {static_cast<std::int32_t>(e), EnumName(e)};
    }

    bool operator==(const AnalyticsEnumValue&) const = default;
};

// One value of a bag. std::monostate is a null value: present, but with no text.
using AnalyticsValue = std::variant<std::monostate, std::int32_t, float, bool, std::string, AnalyticsEnumValue,
                                    RewardSource, EventData_Level>;

// The text form of a value: integers in decimal, floats in the shortest text that reads back
// the same ("12", "0.75"), bools "True" or "False", enumerations by member name (the number
// when it has none), a reward source by its name, a level record by its type name, null "".
std::string ToText(const AnalyticsValue& value);

// A bag of named values describing one analytics event. Typed reads never fail: they go
// through the value's text form and give 0, 0.0 or "" when the key is missing or the text
// does not read as the asked type.
class AnalyticsEventArgs {
public:
    std::map<std::string, AnalyticsValue, std::less<>> args;

    // A new empty bag; never a shared one.
    static AnalyticsEventArgs Empty() { return {}; }

    void Set(std::string_view key, AnalyticsValue value);
    template <class E>
        requires std::is_enum_v<E>
    void Set(std::string_view key, E value) {
        Set(key, AnalyticsValue(AnalyticsEnumValue::Of(value)));
    }

    // The bag of an ad provider's report: its scenario-tree entry (tagId, placement, price
    // floor, rpc, scenario ids), its kind ("Admob", ...) and its eCPM, where an eCPM of exactly
    // 0 reports the price floor instead.
    static AnalyticsEventArgs FromAdProvider(const Ads::ProviderData& entry, std::string_view providerKind, float ecpm);

    // Sets the twelve level keys from the record.
    void PopulateWithLevelData(const EventData_Level& levelData);

    bool Has(std::string_view key) const;
    const AnalyticsValue* Find(std::string_view key) const;

    // The stored value when it holds exactly a T, else null.
    template <class T>
    const T* GetIf(std::string_view key) const {
        const AnalyticsValue* value = Find(key);
        return value != nullptr ? std::get_if<T>(value) : nullptr;
    }

    // The text form read as a decimal integer; 0 when missing or unreadable (so 0.5 or an
    // enumeration name reads as 0).
    std::int32_t GetInt(std::string_view key) const;
    // The text form read as a number; 0.0 when missing or unreadable.
    float GetFloat(std::string_view key) const;
    // The text form; "" when missing or null.
    std::string GetString(std::string_view key) const;

    bool operator==(const AnalyticsEventArgs&) const = default;
};

}  // namespace Tandry::Analytics
