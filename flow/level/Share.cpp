/*
 * Records each share and answers it at once, inside the call, with the front scripted outcome,
 * which is then removed; an empty callback is skipped.
 */
#include "flow/level/Share.h"

namespace Gemwick::Game::Front {

void ScriptedShare::ShareLink(const std::string& link, const std::string& title, const std::string& description,
                              Callback done) {
    calls.push_back({link, title, description});
    ShareResult result;
    if (!outcomes.empty()) {
        result = outcomes.front();
        outcomes.erase(outcomes.begin());
    }
    if (done) done(result);
}

}  // namespace Gemwick::Game::Front
