#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Tandry::Utils {

// The two device questions that the services report to servers. The parameterless forms ask the
// current engine::Platform; without one the version is 0 and the device is no tablet.
class DeviceUtility {
public:
    DeviceUtility() = delete;

    static constexpr int kTabletMinLongSide = 800;
    static constexpr double kTabletMinDiagonalInches = 6.5;

    static std::string GetOSName() { return "Android"; }

    static std::int32_t GetOSVersion();
    // The first run of decimal digits in the description ("Android OS 10 / API-29" gives 10);
    // 0 when there is none or it does not fit.
    static std::int32_t GetOSVersion(std::string_view osDescription);

    static bool IsTablet();
    // Only phones and tablets ("Android", "iOS") can be tablets: a longer side of 800 pixels or
    // more and a diagonal of 6.5 inches or more. A density of 0 makes the diagonal endless.
    static bool IsTablet(std::string_view platformName, int width, int height, float dpi);
};

}  // namespace Tandry::Utils
