#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogType { Log, Warning, Error };

// The engine's own log, which a game engine keeps whatever the game's diagnostics say. Lines go
// to standard error unless a sink is set; any thread may write.
namespace log {

void Info(std::string_view message);
void Warning(std::string_view message);
void Error(std::string_view message);

// The text with every byte that could break or forge a line (control characters, DEL, bytes
// that are not UTF-8) written as \xHH; valid UTF-8 stays as it is. Every line of this log and
// of the services' log goes through it, so bytes from outside never reach a terminal raw.
std::string Printable(std::string_view text);

using Sink = std::function<void(LogType, std::string_view)>;
// Sends every line to `sink` instead of standard error; an empty sink restores standard error.
// Tests set it to read what was logged.
void SetSink(Sink sink);

// The last kRecentLines lines written, oldest first, each as standard error shows it, whatever
// the sink.
inline constexpr std::size_t kRecentLines = 200;
std::vector<std::string> Recent();

}  // namespace log

}  // namespace engine
