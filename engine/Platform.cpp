/*
 * Answers questions about the device and application from stored settings, falling back to the
 * machine or to fixed defaults. The constructor copies most values once, while screen size falls
 * through to the world on each call and the advertising settings are read on each request. Address
 * opening starts a child process and remembers its pid, and later calls and the destructor collect
 * those that have ended. An advertising request stores or reuses an identifier, then leaves the
 * answer to a routine that runs a frame later.
 */
#include "engine/Platform.h"

#include <spawn.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <array>
#include <atomic>
#include <exception>
#include <cstdio>
#include <fstream>
#include <random>
#include <utility>

#include "engine/Log.h"

#include "engine/Routine.h"
#include "engine/Settings.h"
#include "engine/Version.h"
#include "engine/World.h"

namespace engine {

namespace {

std::atomic<Platform*> currentPlatform{nullptr};

std::string Trimmed(std::string text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

std::string MachineModel() {
    std::ifstream in("/sys/class/dmi/id/product_name");
    std::string name;
    // If the file cannot be opened, the read leaves the name empty and the fallback below applies.
    std::getline(in, name);
    name = Trimmed(std::move(name));
    return name.empty() ? "Linux PC" : name;
}

std::string MachineOperatingSystem() {
    utsname names{};
    if (::uname(&names) != 0) {
        return "Linux";
    }
    return std::string(names.sysname) + " " + names.release;
}

// The callback and texts are taken by value, so the coroutine's frame owns them across the wait;
// references would dangle once the request had returned.
Routine DeliverAdvertisingIdentifier(World&, Platform::AdvertisingIdentifierCallback callback, std::string id,
                                     std::string error) {
    co_await WaitFrames{1};
    callback(id, error.empty(), error);
}

}  // namespace

Platform::Platform(World& world, Settings& settings)
    : world_(world),
      settings_(settings),
      screenWidthSetting_(settings.GetInt(kScreenWidthKey, 0)),
      screenHeightSetting_(settings.GetInt(kScreenHeightKey, 0)),
      screenDpi_(settings.GetFloat(kScreenDpiKey, 96.0f)),
      deviceModel_(settings.GetString(kDeviceModelKey).value_or(MachineModel())),
      operatingSystem_(settings.GetString(kOperatingSystemKey).value_or(MachineOperatingSystem())),
      platformName_(settings.GetString(kPlatformNameKey, "Linux")),
      applicationIdentifier_(settings.GetString(kApplicationIdentifierKey, kDefaultApplicationIdentifier)),
      version_(settings.GetString(kVersionKey, std::string(kVersion))),
      companyName_(settings.GetString(kCompanyNameKey, "Gemwick")),
      productName_(settings.GetString(kProductNameKey, "Gemwick")),
      urlOpener_(settings.GetString(kUrlOpenerKey, "xdg-open")) {
    // The exchange succeeds only while no platform is current, so a second one leaves the first in
    // place.
    Platform* none = nullptr;
    currentPlatform.compare_exchange_strong(none, this);
}

Platform::~Platform() {
    ReapOpeners();
    // Clears the pointer only if it still names this object, so destroying a second platform does
    // not unset the first.
    Platform* self = this;
    currentPlatform.compare_exchange_strong(self, nullptr);
}

Platform* Platform::current() { return currentPlatform.load(); }

bool Platform::IsWebAddress(std::string_view url) {
    constexpr std::size_t kMaxLength = 4096;
    const bool web = url.starts_with("https://") || url.starts_with("http://");
    if (!web || url.size() > kMaxLength) return false;
    const std::size_t host = url.find("//") + 2;
    if (host >= url.size() || url[host] == '/') return false;
    for (const char c : url) {
        const auto byte = static_cast<unsigned char>(c);
        // Spaces and control characters are refused, while bytes from 0x80 up pass.
        if (byte <= 0x20 || byte == 0x7f) return false;
    }
    return true;
}

bool Platform::OpenURL(const std::string& url) {
    // Collecting on each call keeps finished openers from piling up as zombies.
    ReapOpeners();
    if (!IsWebAddress(url)) {
        log::Error("Platform.OpenURL: only http and https addresses are opened, not \"" + url.substr(0, 200) + "\"");
        return false;
    }
    openedUrls_.push_back(url);
    if (urlOpener_ == "none") return true;
#ifdef __EMSCRIPTEN__
    // In a browser the address opens in a new tab, which cannot reach back into the game's page.
    EM_ASM({ window.open(UTF8ToString($0), '_blank', 'noopener,noreferrer'); }, url.c_str());
    return true;
#else
    // The argument array needs writable characters, hence the copies.
    std::string program = urlOpener_;
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    // The spawn call returns its error number directly instead of setting errno, and looks the
    // program up on PATH.
    const int failed = ::posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    if (failed != 0) {
        log::Error("Platform.OpenURL: could not start " + program + " (error " + std::to_string(failed) + ")");
        return false;
    }
    openers_.push_back(pid);
    return true;
#endif
}

void Platform::ReapOpeners() {
    std::erase_if(openers_, [](pid_t pid) {
        int status = 0;
        // With WNOHANG the result is 0 while the child still runs, so it stays listed. Its pid
        // means it was just collected, and -1 that there is nothing to wait for; either way the
        // pid is dropped, as the system may reuse it.
        return ::waitpid(pid, &status, WNOHANG) != 0;
    });
}

// Zero or a negative setting counts as unset.
int Platform::screenWidth() const { return screenWidthSetting_ > 0 ? screenWidthSetting_ : world_.screen().width; }

int Platform::screenHeight() const {
    return screenHeightSetting_ > 0 ? screenHeightSetting_ : world_.screen().height;
}

bool Platform::RequestAdvertisingIdentifierAsync(AdvertisingIdentifierCallback callback) {
    if (!callback || settings_.GetInt(kAdvertisingIdUnsupportedKey, 0) != 0) {
        return false;
    }
    // A stored error still counts as an accepted request: the text reaches the callback with an
    // empty identifier, and none is created.
    std::string error = settings_.GetString(kAdvertisingIdErrorKey, "");
    std::string id;
    if (error.empty()) {
        id = settings_.GetString(kAdvertisingIdKey, "");
        if (id.empty()) {
            id = NewUuid();
            // A store that cannot be written leaves this run with an identifier of its own.
            try {
                settings_.SetString(kAdvertisingIdKey, id);
            } catch (const std::exception&) {
            }
        }
    }
    world_.routines().Start(DeliverAdvertisingIdentifier(world_, std::move(callback), std::move(id), std::move(error)));
    return true;
}

std::string Platform::NewUuid() {
    // An identifier, not a game draw: it comes from the system's entropy, not the game's seed.
    std::random_device device;
    std::array<unsigned char, 16> bytes{};
    for (std::size_t i = 0; i < bytes.size(); i += 4) {
        // Four draws fill the sixteen bytes, each split into four with the lowest byte first.
        const unsigned value = device();
        for (std::size_t k = 0; k < 4; ++k) {
            bytes[i + k] = static_cast<unsigned char>(value >> (8 * k));
        }
    }
    // The high digit of byte 6 becomes the version, so b7 turns into 47. The top two bits of byte
    // 8 become 10, the standard variant, so ff turns into bf.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0f) | 0x40);
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3f) | 0x80);
    std::string text;
    text.reserve(36);
    constexpr char kHex[] = "0123456789abcdef";
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Dashes before these bytes give groups of 8, 4, 4, 4 and 12 digits: 32 digits and 4
        // dashes fill the 36 characters reserved.
        if (i == 4 || i == 6 || i == 8 || i == 10) {
            text += '-';
        }
        text += kHex[bytes[i] >> 4];
        text += kHex[bytes[i] & 0x0f];
    }
    return text;
}

}  // namespace engine
