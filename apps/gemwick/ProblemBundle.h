#pragma once

#include <filesystem>
#include <string>

#include "apps/gemwick/Session.h"
#include "engine/Settings.h"
#include "flow/front/ProblemReport.h"

namespace Gemwick::App {

// The date and time as a name part that sorts in time order: "20270104-181530".
std::string TimeStamp();

// A problem report of the desktop game: a folder "report-STAMP" in `folder` holding the current
// session's recording (session.gwrec, which `gemwick --replay FOLDER` plays), the stored records
// (records.json), the recent log (log.txt) and the version (version.txt).
class ProblemBundle final : public Game::Front::IProblemReport {
public:
    ProblemBundle(const engine::Settings& settings, SessionRecorder& recorder, std::filesystem::path folder)
        : settings_(settings), recorder_(recorder), folder_(std::move(folder)) {}

    std::filesystem::path Write() override;

private:
    const engine::Settings& settings_;
    SessionRecorder& recorder_;
    std::filesystem::path folder_;
};

}  // namespace Gemwick::App
