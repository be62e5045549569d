#pragma once

#include <memory>

#include "analytics/BaseAnalyticsProvider.h"
#include "analytics/BIEventArgs.h"
#include "analytics/BIService.h"

namespace Tandry::Analytics::Providers {

// Turns nearly every analytics event into one flat BI record with a fixed event name and hands
// it to the BI service.
class BIAnalyticsProvider final : public BaseAnalyticsProvider {
public:
    explicit BIAnalyticsProvider(AnalyticsManager& manager);

    // Takes the constant values of this moment of start-up and starts the BI service.
    void Initialize() override;
    // Stores what the service holds and tries once to send it.
    void OnApplicationQuit();
    // The BI collector's client the provider feeds.
    Services::BI::BIService& service() { return service_; }

    // The record of one analytics bag for the BI event `biEvent`, as the provider sends it.
    // The name is not set here: the service sets it.
    static Services::BI::BIEventArgs RecordFor(std::string_view biEvent, const AnalyticsEventArgs& args);

private:
    void BindAnalyticsEvents();
    // Hands the record to the service; one without a level gets the player's next level when
    // the world has a player record.
    void Send(std::string_view biEvent, Services::BI::BIEventArgs e);

    Services::BI::BIService service_;
};

}  // namespace Tandry::Analytics::Providers
