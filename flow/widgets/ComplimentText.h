#pragma once

#include <string>

#include "records/ComplimentType.h"
#include "engine/Component.h"

namespace Gemwick::Game::UI {

// The praise picture after a long cascade, on a pooled object that returns by itself.
class ComplimentText : public engine::Component {
public:
    std::string goodSprite = "complimentGood";
    std::string superSprite = "complimentSuper";
    std::string yummySprite = "complimentYummy";
    ComplimentType type = ComplimentType::Good;

    // Shows the picture of `type` on the object's sprite and plays "ComplimentText".
    void SetComplimentType(ComplimentType value);
};

}  // namespace Gemwick::Game::UI
