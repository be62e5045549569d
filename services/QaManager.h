#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Tandry {

// Lets a test user switch single ad providers off. Enabled only for devices the proxy marks
// as QA devices; otherwise no provider counts as disabled. One in each world
// (`world.Get<QaManager>()`).
class QaManager {
public:
    bool isEnabled = false;
    std::vector<std::string> disabledProviders;

    // Enabling a provider removes it from the list; disabling adds it once.
    void QaProvider(bool isEnabled, std::string_view providerName);
    bool IsProviderDisabled(std::string_view providerName) const;
};

// The names of the experiments assigned on the first launch.
struct AbTestNames {
    static constexpr std::string_view tapBoosters = "tapBoosters";
};

}  // namespace Tandry
