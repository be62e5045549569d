#pragma once

#include "flow/level/Share.h"

namespace Gemwick::App {

// The desktop's share: there is no social network's dialog on this machine, so the link goes to
// the clipboard, ready to paste, and the share reports success without a post identifier.
class DesktopShare final : public Game::Front::IShare {
public:
    void ShareLink(const std::string& link, const std::string& title, const std::string& description,
                   Callback done) override;
};

}  // namespace Gemwick::App
