/*
 * Puts the praise picture for a given type on its object's sprite and plays the matching sound.
 */
#include "flow/widgets/ComplimentText.h"

#include "core/SoundManager.h"
#include "engine/GameObject.h"
#include "engine/SpriteRenderer.h"
#include "engine/World.h"

namespace Gemwick::Game::UI {

void ComplimentText::SetComplimentType(ComplimentType value) {
    type = value;
    // An object without a SpriteRenderer still records the type and plays the sound; only the
    // picture is left out.
    if (auto* sprite = gameObject().GetComponent<engine::SpriteRenderer>()) {
        switch (value) {
            case ComplimentType::Good: sprite->SetSprite(goodSprite); break;
            case ComplimentType::Super: sprite->SetSprite(superSprite); break;
            case ComplimentType::Yummy: sprite->SetSprite(yummySprite); break;
        }
        // The word is wider than a tile.
        sprite->SetSize({4.0f, 1.4f});
        sprite->SetSortingOrder(20);
    }
    Core::SoundManager::Play(world(), "ComplimentText");
}

}  // namespace Gemwick::Game::UI
