#pragma once

#include "flow/level/Share.h"

namespace Gemwick::App {

// The desktop's share: there is no social network's dialog on this machine, so the link goes to
// the clipboard, ready to paste, and the share reports success without a post identifier.
// A replay's share (`copies` false) reports the same success and leaves the clipboard alone.
class DesktopShare final : public Game::Front::IShare {
public:
    explicit DesktopShare(bool copies = true) : copies_(copies) {}

    void ShareLink(const std::string& link, const std::string& title, const std::string& description,
                   Callback done) override;

private:
    bool copies_;
};

}  // namespace Gemwick::App
