#pragma once

#include <map>
#include <string>
#include <string_view>

#include "core/ObjectPool.h"

namespace Tandry::GameTools {

// The framework's art set: named templates that replace the game's own where it holds one, so
// a skin can restyle the board without touching it. One in each world
// (`world.Get<ArtHandler>()`).
class ArtHandler {
public:
    void Set(std::string name, Gemwick::Core::Template prefab) { templates_[std::move(name)] = std::move(prefab); }
    const Gemwick::Core::Template* Get(std::string_view name) const {
        auto it = templates_.find(name);
        return it == templates_.end() ? nullptr : &it->second;
    }
    void Clear() { templates_.clear(); }

private:
    std::map<std::string, Gemwick::Core::Template, std::less<>> templates_;
};

}  // namespace Tandry::GameTools
