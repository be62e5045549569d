#pragma once

#include <string>
#include <utility>
#include <vector>

#include "analytics/AnalyticsManager.h"
#include "engine/testing/TestWorld.h"
#include "tests/support/BootFixture.h"

namespace Gemwick::Testing {

// A test of the analytics library: the build settings and the log cleared as for a boot test,
// the SDK stand-ins forgotten before and after, and a world (with its own analytics dispatcher,
// providers and BI service) with the main-thread dispatcher for work that crosses threads.
class AnalyticsTest : public FrameworkTest {
public:
    // Forgets the SDK stand-ins' recordings.
    static void ForgetAnalytics();

protected:
    AnalyticsTest();
    ~AnalyticsTest() override;

    // Records the name of each listed dispatcher event as it is raised, with its bag.
    void Listen(std::vector<std::pair<std::string, Tandry::Analytics::AnalyticsEvent*>> events);

    engine::testing::TestWorld world;
    std::vector<std::string> raised;
    std::vector<Tandry::Analytics::AnalyticsEventArgs> bags;

private:
    std::vector<Tandry::Subscription> listening_;
};

}  // namespace Gemwick::Testing
