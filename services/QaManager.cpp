/*
 * Edits a list of switched-off ad provider names and answers whether a name counts as disabled.
 */
#include "services/QaManager.h"

#include <algorithm>

namespace Tandry {

void QaManager::QaProvider(bool enable, std::string_view providerName) {
    const auto found = std::find(disabledProviders.begin(), disabledProviders.end(), providerName);
    if (enable) {
        if (found != disabledProviders.end()) {
            disabledProviders.erase(found);
        }
    } else if (found == disabledProviders.end()) {
        disabledProviders.emplace_back(providerName);
    }
}

bool QaManager::IsProviderDisabled(std::string_view providerName) const {
    // The switch is tested here, not in QaProvider, so names listed earlier take effect once
    // isEnabled turns true.
    return isEnabled &&
           std::find(disabledProviders.begin(), disabledProviders.end(), providerName) != disabledProviders.end();
}

}  // namespace Tandry
