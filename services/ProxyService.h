#pragma once

#include <string>

#include "services/ServerGameData.h"
#include "services/Task.h"

namespace Tandry::Services::Proxy {

// Asks the ad-configuration server, once per launch, who and where the player is and which ad
// scenarios to run. Keeps no state: any copy asks the same.
class ProxyService {
public:
    // One POST of this device's AdServerParams to Environment::ProxyServerUrl, no retry. The
    // task ends with the answer read by ServerGameData::FromJSONString (a body that is not JSON
    // gives the empty record), or with an error when no server is set, the server cannot be
    // reached, answers with an HTTP error status, or the time-out passes. `deviceIfa` is the
    // advertising identifier held by the framework ("" when the platform gave none).
    Task<ServerGameData> GetDataAsync(std::string deviceIfa = {});
};

}  // namespace Tandry::Services::Proxy
