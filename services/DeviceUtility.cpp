/*
 * Works out the major OS version and whether the device is a tablet. The overloads without
 * arguments ask the current engine platform and pass its answers to those with arguments, which
 * compute from them alone; with no platform they give 0 and false.
 */
#include "services/DeviceUtility.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "engine/Platform.h"

namespace Tandry::Utils {

std::int32_t DeviceUtility::GetOSVersion() {
    const engine::Platform* platform = engine::Platform::current();
    return platform != nullptr ? GetOSVersion(platform->operatingSystem()) : 0;
}

std::int32_t DeviceUtility::GetOSVersion(std::string_view osDescription) {
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    // Takes the first run of digits, so "iOS 14.4" gives 14.
    const auto first = std::find_if(osDescription.begin(), osDescription.end(), isDigit);
    const auto last = std::find_if_not(first, osDescription.end(), isDigit);
    std::int32_t version = 0;
    const char* begin = osDescription.data() + (first - osDescription.begin());
    const char* end = osDescription.data() + (last - osDescription.begin());
    // No digits, or a run too large for 32 bits, gives 0.
    if (begin == end || std::from_chars(begin, end, version).ec != std::errc()) {
        return 0;
    }
    return version;
}

bool DeviceUtility::IsTablet() {
    const engine::Platform* platform = engine::Platform::current();
    if (platform == nullptr) {
        return false;
    }
    return IsTablet(platform->platformName(), platform->screenWidth(), platform->screenHeight(), platform->screenDpi());
}

bool DeviceUtility::IsTablet(std::string_view platformName, int width, int height, float dpi) {
    if (std::max(width, height) < kTabletMinLongSide || (platformName != "Android" && platformName != "iOS")) {
        return false;
    }
    if (dpi <= 0) {
        return true;  // no density known: the diagonal counts as endless
    }
    // Pixels over density are inches: 2048 by 1536 at 264 is about 7.76 by 5.82, a diagonal near
    // 9.7.
    const double inchesWide = width / static_cast<double>(dpi);
    const double inchesHigh = height / static_cast<double>(dpi);
    return std::sqrt(inchesWide * inchesWide + inchesHigh * inchesHigh) >= kTabletMinDiagonalInches;
}

}  // namespace Tandry::Utils
