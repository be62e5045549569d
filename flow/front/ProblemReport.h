#pragma once

#include <filesystem>

#include "engine/Component.h"

namespace Gemwick::Core {
class BaseScene;
}

namespace Gemwick::Game::Front {

// Writes a problem report: the current session's recording, the stored records, the recent log
// and the version, in a folder of their own. The application claims one in the world.
class IProblemReport {
public:
    virtual ~IProblemReport() = default;
    // The folder written; throws std::runtime_error saying what could not be written.
    virtual std::filesystem::path Write() = 0;
};

}  // namespace Gemwick::Game::Front

namespace Gemwick::Game::Popups {

// Writes a report through the world's IProblemReport and says in an alert over `scene` where it
// went, or why it could not be written.
void ReportProblem(Core::BaseScene& scene);

// The report's key, F9, on every screen: the same as the settings popup's entry, over the scene
// that is open. It stays across scene loads.
class ProblemReportKey : public engine::Component {
public:
    static constexpr int kFunctionKey = 9;

protected:
    void Awake() override;
    void Update() override;
};

}  // namespace Gemwick::Game::Popups
