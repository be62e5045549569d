#pragma once

#include <functional>
#include <string>
#include <vector>

namespace Gemwick::Game::Front {

// What a share dialog reports back.
struct ShareResult {
    bool cancelled = false;
    // Set when the share failed.
    std::string error;
    // The identifier of the post made, when the network gives one.
    std::string postId;
};

// The platform's link share (a social network's share dialog on a phone). The game plugs one
// into its world at start (`world.Claim<IShare>(share)`); without one a share is reported as
// cancelled.
class IShare {
public:
    using Callback = std::function<void(const ShareResult&)>;

    virtual ~IShare() = default;
    // Shares `link` with a title and a description; `done` is called once, on the main thread.
    virtual void ShareLink(const std::string& link, const std::string& title, const std::string& description,
                           Callback done) = 0;
};

// A share whose outcomes a test scripts: each share takes the next one (success without a post
// identifier once they run out), and every call is recorded.
class ScriptedShare final : public IShare {
public:
    struct Call {
        std::string link;
        std::string title;
        std::string description;
    };
    std::vector<ShareResult> outcomes;
    std::vector<Call> calls;

    void ShareLink(const std::string& link, const std::string& title, const std::string& description,
                   Callback done) override;
};

}  // namespace Gemwick::Game::Front
