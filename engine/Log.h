#pragma once

#include <functional>
#include <string_view>

namespace engine {

enum class LogType { Log, Warning, Error };

// The engine's own log, which a game engine keeps whatever the game's diagnostics say. Lines go
// to standard error unless a sink is set; any thread may write.
namespace log {

void Info(std::string_view message);
void Warning(std::string_view message);
void Error(std::string_view message);

using Sink = std::function<void(LogType, std::string_view)>;
// Sends every line to `sink` instead of standard error; an empty sink restores standard error.
// Tests set it to read what was logged.
void SetSink(Sink sink);

}  // namespace log

}  // namespace engine
