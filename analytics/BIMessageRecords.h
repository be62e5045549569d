#pragma once

#include "services/FrameworkPlugins.h"

namespace engine {
class World;
}

namespace Tandry::Services::BI {

// The messages server's records in the BI record's form: the device and application values, the
// event's name and its text as param1, the counter left unset.
class BIMessageRecords final : public IMessageRecords {
public:
    std::optional<std::string> FeedbackRecord(const engine::World& world, std::string_view eventName,
                                              std::string_view text) const override;
};

}  // namespace Tandry::Services::BI
