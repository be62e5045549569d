#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace engine {

class Settings;
class World;

// What the device and the installed application say about themselves: screen, model, operating
// system, identifiers, and the advertising identifier. Each value comes from a stored setting
// when one is set ("Platform.DeviceModel", ...), so a test or a player can pose as another
// device; otherwise from the machine, with Linux defaults. The values are read once, when the
// platform is made, and may then be read from any thread; the screen size follows the world's
// screen and is read on the main thread.
class Platform {
public:
    static constexpr std::string_view kDefaultApplicationIdentifier = "com.gemwick.puzzle";

    // Setting keys.
    static constexpr std::string_view kScreenWidthKey = "Platform.ScreenWidth";
    static constexpr std::string_view kScreenHeightKey = "Platform.ScreenHeight";
    static constexpr std::string_view kScreenDpiKey = "Platform.ScreenDpi";
    static constexpr std::string_view kDeviceModelKey = "Platform.DeviceModel";
    static constexpr std::string_view kOperatingSystemKey = "Platform.OperatingSystem";
    static constexpr std::string_view kPlatformNameKey = "Platform.Name";
    static constexpr std::string_view kApplicationIdentifierKey = "Platform.ApplicationIdentifier";
    static constexpr std::string_view kVersionKey = "Platform.Version";
    static constexpr std::string_view kCompanyNameKey = "Platform.CompanyName";
    static constexpr std::string_view kProductNameKey = "Platform.ProductName";
    // The advertising identifier, created on the first request and kept.
    static constexpr std::string_view kAdvertisingIdKey = "Platform.AdvertisingId";
    // When set, the identifier request answers with this error text instead.
    static constexpr std::string_view kAdvertisingIdErrorKey = "Platform.AdvertisingIdError";
    // When set to 1, the platform refuses identifier requests.
    static constexpr std::string_view kAdvertisingIdUnsupportedKey = "Platform.AdvertisingIdUnsupported";
    // The program that opens addresses ("xdg-open"); "none" only records them.
    static constexpr std::string_view kUrlOpenerKey = "Platform.UrlOpener";

    // The first platform made becomes current until it is destroyed.
    Platform(World& world, Settings& settings);
    ~Platform();
    Platform(const Platform&) = delete;
    Platform& operator=(const Platform&) = delete;

    // The live platform, or null.
    static Platform* current();

    int screenWidth() const;
    int screenHeight() const;
    // Dots per inch; 0 when unknown.
    float screenDpi() const { return screenDpi_; }
    const std::string& deviceModel() const { return deviceModel_; }
    // The operating system's description, such as "Linux 6.1.0-18-amd64".
    const std::string& operatingSystem() const { return operatingSystem_; }
    // "Linux", or "Android", "iOS" or any other name a setting gives.
    const std::string& platformName() const { return platformName_; }
    const std::string& applicationIdentifier() const { return applicationIdentifier_; }
    const std::string& version() const { return version_; }
    const std::string& companyName() const { return companyName_; }
    const std::string& productName() const { return productName_; }

    // Receives the identifier, whether tracking is allowed, and an error text ("" on success).
    using AdvertisingIdentifierCallback =
        std::function<void(const std::string& advertisingId, bool trackingEnabled, const std::string& error)>;
    // Asks for the advertising identifier. The answer comes on the main thread in the next frame.
    // False when the platform refuses the request; the callback is then never called. On Linux
    // the identifier is a random UUID made on the first request and kept in the settings.
    bool RequestAdvertisingIdentifierAsync(AdvertisingIdentifierCallback callback);

    // Opens an http or https address in the desktop's browser: the opener is started without a
    // shell, with the address as its one argument, and the address is recorded. False, and
    // nothing started or recorded, for any other address (or one with control characters);
    // false too when the opener cannot be started (the address stays recorded). Main thread.
    bool OpenURL(const std::string& url);
    // The addresses asked to open, in order.
    const std::vector<std::string>& openedUrls() const { return openedUrls_; }
    // Whether the address is one OpenURL accepts.
    static bool IsWebAddress(std::string_view url);

    // A random version 4 UUID in its lower-case text form.
    static std::string NewUuid();

private:
    World& world_;
    Settings& settings_;
    int screenWidthSetting_ = 0;
    int screenHeightSetting_ = 0;
    float screenDpi_ = 0;
    std::string deviceModel_;
    std::string operatingSystem_;
    std::string platformName_;
    std::string applicationIdentifier_;
    std::string version_;
    std::string companyName_;
    std::string productName_;
    std::string urlOpener_;
    std::vector<std::string> openedUrls_;
    // Openers started and not yet reaped.
    std::vector<pid_t> openers_;
    void ReapOpeners();
};

}  // namespace engine
