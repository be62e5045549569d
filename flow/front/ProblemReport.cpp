/*
 * Writes a problem report and tells the player the outcome in an alert. ReportProblem turns
 * success, failure and a missing writer each into a text, so the alert opens in all three cases;
 * the key component calls it over the first live, active scene.
 */
#include "flow/front/ProblemReport.h"

#include <stdexcept>
#include <string>

#include "core/BaseScene.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/World.h"
#include "flow/widgets/AlertPopup.h"

namespace Gemwick::Game::Popups {

void ReportProblem(Core::BaseScene& scene) {
    std::string text;
    if (auto* report = scene.world().Find<Front::IProblemReport>()) {
        try {
            text = "The report is in " + report->Write().string();
        } catch (const std::exception& error) {
            text = std::string("The report could not be written: ") + error.what();
        }
    } else {
        text = "This game cannot write reports.";
    }
    scene.OpenPopup<AlertPopup>("Popups/AlertPopup", [text](AlertPopup& alert) {
        alert.SetTitle("Report a problem");
        alert.SetText(text);
    }, false, false);
}

void ProblemReportKey::Awake() {
    gameObject().DontDestroyOnLoad();
    WantUpdate();
}

void ProblemReportKey::Update() {
    if (!world().input().GetKeyDown(engine::FunctionKey(kFunctionKey))) return;
    for (const auto& object : world().objects()) {
        // Destroyed or inactive objects may still be in the world's list, and an alert must not
        // open over their scenes.
        if (object->destroyed() || !object->activeInHierarchy()) continue;
        if (auto* scene = object->GetComponent<Core::BaseScene>()) {
            ReportProblem(*scene);
            // Stopping at the first match keeps one key press to one report.
            return;
        }
    }
}

}  // namespace Gemwick::Game::Popups
