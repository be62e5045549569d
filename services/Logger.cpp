#include "services/Logger.h"

#include <cstdio>
#include <string>

#include "engine/Log.h"

namespace Tandry::Utils {

namespace {

std::string_view LevelName(LogLevel level) {
    switch (level) {
    case LogLevel::INFO: return "INFO";
    case LogLevel::WARN: return "WARN";
    case LogLevel::ERROR: return "ERROR";
    }
    return "INFO";
}

}  // namespace

void Logger::Write(LogLevel level, std::string_view message) {
    if (!IsEnabled()) {
        return;
    }
    std::string line;
    line.reserve(PREFIX.size() + message.size() + 8);
    line += PREFIX;
    line += LevelName(level);
    line += ' ';
    line += engine::log::Printable(message);
    line += '\n';
    // One write per line, so lines from several threads do not interleave.
    std::fputs(line.c_str(), stderr);
}

}  // namespace Tandry::Utils
