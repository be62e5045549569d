#pragma once

namespace Gemwick::Game::Common {

// Counts a settle routine while its frame lives, however it ends (finished or stopped).
class SettleCount {
public:
    explicit SettleCount(int& count) : count_(count) { ++count_; }
    SettleCount(const SettleCount&) = delete;
    SettleCount& operator=(const SettleCount&) = delete;
    ~SettleCount() { --count_; }

private:
    int& count_;
};

}  // namespace Gemwick::Game::Common
