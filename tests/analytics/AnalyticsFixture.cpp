/*
 * Clears the SDK recordings on both sides of a test, readies its world's main-thread dispatch, and
 * logs subscribed events into two lists that share their indexes.
 */
#include "tests/analytics/AnalyticsFixture.h"

#include "analytics/SdkStandIns.h"
#include "services/MainThreadDispatcher.h"

namespace Gemwick::Testing {

using namespace Tandry::Analytics;

AnalyticsTest::AnalyticsTest() {
    ForgetAnalytics();
    Tandry::Utils::MainThreadDispatcher::InitMainThreadExecuter(world.world());
}

AnalyticsTest::~AnalyticsTest() {
    // Dropped first, because the callbacks capture this fixture and write to its lists.
    listening_.clear();
    ForgetAnalytics();
}

void AnalyticsTest::ForgetAnalytics() {
    Providers::FacebookSdk::ResetForTests();
    Providers::AdjustSdk::ResetForTests();
}

void AnalyticsTest::Listen(std::vector<std::pair<std::string, AnalyticsEvent*>> events) {
    for (auto& [name, event] : events) {
        // `name` is copied, as `events` dies on return.
        listening_.push_back(event->Subscribe([this, name = name](const AnalyticsManager&, const AnalyticsEventArgs& args) {
            raised.push_back(name);
            bags.push_back(args);
        }));
    }
}

}  // namespace Gemwick::Testing
