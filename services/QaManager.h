#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Tandry {

// Lets a test user switch single ad providers off. Enabled only for devices the proxy marks
// as QA devices; otherwise no provider counts as disabled.
class QaManager {
public:
    QaManager() = delete;

    static inline bool isEnabled = false;
    static inline std::vector<std::string> disabledProviders;

    // Enabling a provider removes it from the list; disabling adds it once.
    static void QaProvider(bool isEnabled, std::string_view providerName);
    static bool IsProviderDisabled(std::string_view providerName);

    static void ResetForTests();
};

// The names of the experiments assigned on the first launch.
struct AbTestNames {
    static constexpr std::string_view tapBoosters = "tapBoosters";
};

}  // namespace Tandry
