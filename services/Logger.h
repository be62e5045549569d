#pragma once

#include <atomic>
#include <cstdint>
#include <string_view>
#include <utility>

#include <fmt/core.h>

namespace Tandry::Utils {

enum class LogLevel : std::int32_t { INFO = 0, WARN = 1, ERROR = 2 };

// The services' diagnostic log. Silent in the shipped configuration: every call returns at once
// and nothing is formatted. With the development setting on (Environment's DevelopmentLog), each
// line goes to standard error as the prefix, the level and the message. Formats take {0}-style
// placeholders. Any thread may log.
class Logger {
public:
    Logger() = delete;

    static constexpr std::string_view PREFIX = "TANDRY.UTILS.LOGGER::";

    static bool IsEnabled() { return enabled_.load(std::memory_order_relaxed); }
    static void SetEnabled(bool enabled) { enabled_.store(enabled, std::memory_order_relaxed); }

    static void Log(std::string_view message) { Write(LogLevel::INFO, message); }
    static void LogWarn(std::string_view message) { Write(LogLevel::WARN, message); }
    static void LogError(std::string_view message) { Write(LogLevel::ERROR, message); }

    template <class... Args>
    static void LogFormat(fmt::format_string<Args...> format, Args&&... args) {
        LogLevelFormat(format, LogLevel::INFO, std::forward<Args>(args)...);
    }
    template <class... Args>
    static void LogWarnFormat(fmt::format_string<Args...> format, Args&&... args) {
        LogLevelFormat(format, LogLevel::WARN, std::forward<Args>(args)...);
    }
    template <class... Args>
    static void LogErrorFormat(fmt::format_string<Args...> format, Args&&... args) {
        LogLevelFormat(format, LogLevel::ERROR, std::forward<Args>(args)...);
    }
    template <class... Args>
    static void LogLevelFormat(fmt::format_string<Args...> format, LogLevel level, Args&&... args) {
        if (IsEnabled()) {
            Write(level, fmt::format(format, std::forward<Args>(args)...));
        }
    }

private:
    static void Write(LogLevel level, std::string_view message);

    static inline std::atomic<bool> enabled_{false};
};

}  // namespace Tandry::Utils
