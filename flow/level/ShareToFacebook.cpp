/*
 * Decides whether a share button shows, starts the share when it is tapped, and handles the
 * answer. Create builds the button, Awake ties its tap to Share and finds the level number, and
 * Start makes the one decision from the stars and the stored time of the last share, so the stars
 * must be set before it. Share may be answered long after the tap, and OnShareResult then raises
 * the matching game event. The stored time is written and read in one text format, which ties a
 * successful share to the next decision.
 */
#include "flow/level/ShareToFacebook.h"

#include "core/AnimatedButton.h"
#include "core/BaseScene.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/Ui.h"
#include "engine/World.h"
#include "flow/level/Share.h"
#include "flow/level/GameScene.h"
#include "flow/widgets/AlertPopup.h"
#include "flow/widgets/PopupWidgets.h"
#include "services/DateTime.h"
#include "services/Environment.h"
#include "services/GameEvents.h"
#include "services/Logger.h"
#include "services/TandryManager.h"

namespace Widgets = Gemwick::Game::Popups::Widgets;

namespace {

// Gives an empty text when there is no manager to ask for the clock.
std::string LocalNowText(const engine::World& world) {
    const Tandry::TandryManager* root = Tandry::TandryManager::Instance(world);
    return root != nullptr ? Tandry::FormatInvariant(root->clock().LocalNow()) : std::string();
}

Tandry::EventData_Level LevelRecord(int levelId) {
    Tandry::EventData_Level record;
    record.levelID = levelId;
    return record;
}

}  // namespace

// Stars count only for a player with a readable earlier share; without one the button shows for
// any result. Hours are whole, the rest cut off: 311 hours and 59 minutes give 311 and hide the
// button, while 312 hours with three stars show it. If the current time does not read, no gap can
// be worked out and the button stays hidden.
bool ShareToFacebook::ShouldShow(const std::string* lastShare, int stars, const std::string& now) {
    if (lastShare == nullptr || lastShare->empty()) return true;
    const auto last = Tandry::ParseInvariant(*lastShare);
    const auto current = Tandry::ParseInvariant(now);
    // A stored time that does not read is as good as none.
    if (!last) return true;
    if (!current) return false;
    const std::int64_t hours = (current->ticks() - last->ticks()) / (Tandry::DateTime::TicksPerSecond * 3600);
    return hours >= kHoursBetweenShares && stars == 3;
}

// coinsText is set only after AddComponent returns, which is why Awake and Start test it for null
// and the label is also written here.
ShareToFacebook& ShareToFacebook::Create(engine::GameObject& parent, engine::Vec2 anchor, engine::Vec2 position) {
    engine::GameObject& button = Widgets::Button(parent, "ShareButton", "Share", anchor, position, {150, 110}, {},
                                                 "buttonBlue");
    if (engine::ui::Text* label = Widgets::ButtonLabel(button)) {
        label->gameObject().GetComponent<engine::ui::RectTransform>()->Place({0.5f, 1.0f}, {0, -32}, {140, 50});
        label->fontSize = 36;
    }
    auto& share = button.AddComponent<ShareToFacebook>();
    share.coinsText = &Widgets::Label(button, "CoinsText", {0.5f, 0.0f}, {0, 28}, {140, 44}, 32, Widgets::kTitleColor);
    share.coinsText->text = "x" + std::to_string(share.coinsToAdd);
    return share;
}

void ShareToFacebook::Awake() {
    if (auto* button = gameObject().GetComponent<Gemwick::Core::AnimatedButton>()) {
        button->onClick.push_back([this] { Share(); });
    }
    // The first live game scene supplies the coins system and the level number; without one,
    // levelId keeps the value it had.
    for (const auto& object : world().objects()) {
        if (object->destroyed()) continue;
        if (auto* scene = object->GetComponent<Gemwick::Game::Scenes::GameScene>()) {
            coinsSystem = scene->economy.coins;
            levelId = scene->PlayedLevelNumber();
            break;
        }
    }
    if (coinsText != nullptr) coinsText->text = "x" + std::to_string(coinsToAdd);
}

// hidden_ is part of the decision because Hide may come before the first frame, and SetActive
// would otherwise bring the button back.
void ShareToFacebook::Start() {
    if (coinsText != nullptr) coinsText->text = "x" + std::to_string(coinsToAdd);
    const Tandry::PlayerData* player = Tandry::TandryManager::playerData(world()).get();
    const std::string* last = player != nullptr && player->last_facebook_share ? &*player->last_facebook_share : nullptr;
    gameObject().SetActive(!hidden_ && ShouldShow(last, stars, LocalNowText(world())));
}

void ShareToFacebook::Hide() {
    hidden_ = true;
    gameObject().SetActive(false);
}

// The click is reported before the outcome is known, so each tap raises it, cancelled or not. With
// no share service in the world, the tap takes the same path as a cancelled dialog.
void ShareToFacebook::Share() {
    world().Get<Tandry::GameEvents>().cb_FaceBookShareClicked.Raise(LevelRecord(levelId));
    Gemwick::Game::Front::IShare* share = world().Find<Gemwick::Game::Front::IShare>();
    if (share == nullptr) {
        Gemwick::Game::Front::ShareResult cancelled;
        cancelled.cancelled = true;
        OnShareResult(cancelled);
        return;
    }
    // The button may be destroyed while the dialog is open, so the callback holds a Ref and does
    // nothing once get() gives null.
    engine::Ref<ShareToFacebook> self(this);
    share->ShareLink(Tandry::Environment::ShareLink, "", "", [self](const Gemwick::Game::Front::ShareResult& result) {
        if (ShareToFacebook* button = self.get()) button->OnShareResult(result);
    });
}

void ShareToFacebook::OnShareResult(const Gemwick::Game::Front::ShareResult& result) {
    // The button stays up after a cancel or an error, so the player can try again.
    if (result.cancelled || !result.error.empty()) {
        world().Get<Tandry::GameEvents>().cb_FaceBookShareCancel.Raise(LevelRecord(levelId));
        return;
    }
    if (!result.postId.empty()) {
        Tandry::Utils::Logger::Log("ShareToFacebook.OnShareResult post " + result.postId);
        return;
    }
    world().Get<Tandry::GameEvents>().cb_FaceBookShareSucceeded.Raise(LevelRecord(levelId));
    if (Tandry::PlayerData* player = Tandry::TandryManager::playerData(world()).get()) {
        player->last_facebook_share = LocalNowText(world());
    }
    if (result.copied) TellCopied();
    gameObject().SetActive(false);
}

// Opens the alert on the first live game scene that has a base scene, and does nothing if there is
// none.
void ShareToFacebook::TellCopied() {
    for (const auto& object : world().objects()) {
        if (object->destroyed()) continue;
        if (auto* scene = object->GetComponent<Gemwick::Game::Scenes::GameScene>(); scene != nullptr && scene->baseScene != nullptr) {
            scene->baseScene->OpenPopup<Gemwick::Game::Popups::AlertPopup>("Popups/AlertPopup", [](Gemwick::Game::Popups::AlertPopup& alert) {
                alert.SetTitle("Share");
                alert.SetText(kCopiedText);
            }, true, false);
            return;
        }
    }
}
