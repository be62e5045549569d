/*
 * Writes a problem report into a folder of its own: a copy of the session's recording so far, the
 * settings as JSON, the recent log lines and the version. Write picks an unused name, makes the
 * folder, then fills it one file after another. When a step throws, the files already written stay
 * where they are.
 */
#include "apps/gemwick/ProblemBundle.h"

#include <chrono>
#include <ctime>
#include <fstream>
#include <stdexcept>
#include <system_error>

#include <fmt/core.h>
#include <nlohmann/json.hpp>

#include "apps/common/Recording.h"
#include "engine/Log.h"
#include "engine/Version.h"

namespace Gemwick::App {

namespace {

void WriteText(const std::filesystem::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary);
    out << text;
    // A stream that did not open fails this test too.
    if (!out) throw std::runtime_error("cannot write " + file.string());
}

}  // namespace

std::string TimeStamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm parts{};
    localtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &parts);
    return text;
}

std::filesystem::path ProblemBundle::Write() {
    std::error_code error;
    std::filesystem::path bundle = folder_ / ("report-" + TimeStamp());
    // A second report within the same second gets a number: after "report-20270104-181530" comes
    // "report-20270104-181530-2".
    for (int again = 2; std::filesystem::exists(bundle, error); ++again) {
        bundle = folder_ / fmt::format("report-{}-{}", TimeStamp(), again);
    }
    if (!std::filesystem::create_directories(bundle, error)) {
        throw std::runtime_error("cannot make the folder " + bundle.string() + ": " + error.message());
    }
    // The recorder still has its file open, so events it holds back must reach the disk before the
    // copy.
    recorder_.Flush();
    if (!std::filesystem::copy_file(recorder_.file(), bundle / kBundleRecording, error)) {
        throw std::runtime_error("cannot copy the session's recording " + recorder_.file().string() + ": " + error.message());
    }
    nlohmann::ordered_json records = nlohmann::ordered_json::object();
    for (const auto& setting : settings_.All()) {
        std::visit([&records, &setting](const auto& held) { records[setting.first] = held; }, setting.second);
    }
    // Text that is not valid UTF-8 gets replacement characters here; the default handler would
    // throw and end the report.
    WriteText(bundle / "records.json", records.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n");
    engine::log::Info("ProblemBundle.Write :: the report goes to " + bundle.string());
    std::string log;
    for (const std::string& line : engine::log::Recent()) log += line + "\n";
    WriteText(bundle / "log.txt", log);
    WriteText(bundle / "version.txt", fmt::format("gemwick {}\nrecording format {}\n", engine::kVersion, kRecordingFormat));
    return bundle;
}

}  // namespace Gemwick::App
