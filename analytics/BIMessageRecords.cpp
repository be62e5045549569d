/*
 * Builds a feedback message as a finished BI record, straight from the constant values to JSON, so
 * no merge or sampling applies and the counter is written as -1.
 */
#include "analytics/BIMessageRecords.h"

#include "analytics/BIEventArgs.h"

namespace Tandry::Services::BI {

std::optional<std::string> BIMessageRecords::FeedbackRecord(const engine::World& world, std::string_view eventName,
                                                            std::string_view text) const {
    BIEventArgs record = BIEventArgs::WithConstantArgs(world);
    record.counter = -1.0f;
    record.name = std::string(eventName);
    record.param1 = std::string(text);
    return record.ToJson();
}

}  // namespace Tandry::Services::BI
