#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace engine {
class World;
}

namespace Tandry::Services::BI {

// One flat record of the BI collector. The members are in the order of the record's JSON
// members; a text member is either set (possibly to "") or unset, and the merge with the
// constant values tells the two apart.
struct BIEventArgs {
    using Text = std::optional<std::string>;

    // The event's weight or measured value; below 0 when not set (it becomes 1 when buffered).
    float counter = -1.0f;
    Text vertical;
    Text name;
    Text domain;
    Text game;
    Text user;
    Text version;
    Text level;
    Text studio;
    Text affiliate;
    Text abTest;
    Text campaign;
    Text finger;
    Text country;
    Text device;
    Text os;
    Text browser;
    Text exchange;
    Text advertiser;
    Text creative;
    Text unit;
    Text size;
    Text source;
    Text param1;
    Text param2;
    Text param3;
    Text param4;
    Text param5;
    Text param6;
    Text scenarioId;
    Text scenarioAbTestId;

    // The text members with their JSON names, in member order (counter comes before them).
    struct TextMember {
        std::string_view name;
        Text BIEventArgs::*member;
    };
    static const std::array<TextMember, 30> kTextMembers;

    // A new record: counter -1 and every text unset.
    static BIEventArgs Empty() { return {}; }

    // A new record with the device and application values: version, game, domain, studio,
    // device, os, browser, abTest and country, read from the platform and the framework's game
    // record (loaded if needed). Missing parts read "".
    static BIEventArgs WithConstantArgs(const engine::World& world);

    // The experiment summary: "{name}_True\n" or "{name}_False\n" for each bool experiment, then
    // "{name}_{number}\n" for each float one, each in name order.
    static std::string AbTestSummary(const engine::World& world);

    // Every member of `overrides` that is set, and the others from `globals`; the counter
    // always from `overrides`.
    static BIEventArgs Merge(const BIEventArgs& overrides, const BIEventArgs& globals);

    // The record as one JSON object: every member in order, an unset text as "", the counter
    // as the shortest decimal that reads back as the same 32-bit float ("1", "0", "0.002").
    // Invalid UTF-8 in a text is replaced by U+FFFD.
    std::string ToJson() const;
    // Appends the same text to `out`.
    void AppendJson(std::string& out) const;

    bool operator==(const BIEventArgs&) const = default;
};

// The counter's text on the wire.
std::string CounterText(float counter);

}  // namespace Tandry::Services::BI
