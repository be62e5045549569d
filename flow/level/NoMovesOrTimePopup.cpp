/*
 * Offers to carry on a level whose moves or time ran out, for coins or for a video, and leads to
 * the lose popup when the player gives up. SetGameScene links the scene and words the window for
 * its limit type; Start fills in the coins and decides between the two ways to pay. Paying or
 * watching ends in the scene's Continue, giving up in its OpenLosePopup. With too few coins the
 * popup closes in favour of the coin shop and is opened anew afterwards. GiveUpPopup is a question
 * placed before giving up, which on a yes calls OnExitClicked here.
 */
#include "flow/level/NoMovesOrTimePopup.h"

#include <fmt/format.h>

#include "board/GameBoard.h"
#include "board/PuzzleMatchManager.h"
#include "core/BaseScene.h"
#include "core/SoundManager.h"
#include "engine/GameObject.h"
#include "engine/ParticleSystem.h"
#include "engine/Ui.h"
#include "engine/World.h"
#include "flow/economy/BuyCoinsPopup.h"
#include "flow/level/GameScene.h"
#include "flow/widgets/PopupWidgets.h"
#include "flow/economy/VideoOffers.h"
#include "services/GameData.h"
#include "services/GameEvents.h"
#include "services/Logger.h"
#include "services/TandryManager.h"

namespace Gemwick::Game::Popups {

namespace {

// Null when the world has no match manager. SetGameScene then shows zeros, and OnPlayClicked does
// nothing.
const Common::GameConfiguration* Config(const engine::World& world) {
    const Common::PuzzleMatchManager* manager = world.Find<Common::PuzzleMatchManager>();
    return manager != nullptr ? &manager->gameConfig : nullptr;
}

// "n0": thousands separated by commas, no decimals.
std::string Thousands(int value) {
    std::string digits = std::to_string(value < 0 ? -value : value);
    // Works from the right, so an inserted comma does not shift the places still to come: 1234567
    // becomes 1234,567 and then 1,234,567. Up to three digits the loop does not run. The sign is
    // left out until the end so that it is not counted as a digit.
    for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3) digits.insert(static_cast<std::size_t>(i), ",");
    return value < 0 ? "-" + digits : digits;
}

}  // namespace

// Several pairs are built in the same place, and one of each is hidden later: girl and boy, and
// the buy and video buttons, in Start; the moves and time groups in SetGameScene.
NoMovesOrTimePopup& NoMovesOrTimePopup::Create(engine::GameObject& canvas) {
    engine::GameObject& window = Widgets::Window(canvas, "NoMovesOrTimePopup", {900, 1100});
    Widgets::AnimateClose(window);
    auto& popup = window.AddComponent<NoMovesOrTimePopup>();
    popup.title1Text = &Widgets::Label(window, "Title1", {0.5f, 1.0f}, {0, -90}, {800, 110}, 80, Widgets::kTitleColor);
    popup.title2Text = &Widgets::Label(window, "Title2", {0.5f, 1.0f}, {0, -230}, {800, 140}, 50);

    popup.girl = &Widgets::Picture(window, "Girl", "girlAvatar", {0.0f, 0.5f}, {170, 60}, {220, 220}).gameObject();
    popup.boy = &Widgets::Picture(window, "Boy", "boyAvatar", {0.0f, 0.5f}, {170, 60}, {220, 220}).gameObject();

    engine::GameObject& moves = engine::ui::CreateWidget(window, "MovesGroup");
    moves.GetComponent<engine::ui::RectTransform>()->Place({0.5f, 0.5f}, {130, 60}, {420, 220});
    popup.numExtraMovesText = &Widgets::Label(moves, "NumExtraMoves", {0.5f, 0.5f}, {0, 30}, {420, 130}, 110,
                                              Widgets::kTitleColor);
    Widgets::Label(moves, "Caption", {0.5f, 0.0f}, {0, 30}, {420, 60}, 44).text = "moves";
    popup.movesGroup = &moves;
    engine::GameObject& time = engine::ui::CreateWidget(window, "TimeGroup");
    time.GetComponent<engine::ui::RectTransform>()->Place({0.5f, 0.5f}, {130, 60}, {420, 220});
    // Must stay the first child of the time group, because SetGameScene finds it by that index.
    // The text is replaced there with the configured seconds.
    Widgets::Label(time, "Caption", {0.5f, 0.5f}, {0, 0}, {420, 130}, 90, Widgets::kTitleColor).text = "+15 s";
    popup.timeGroup = &time;

    Widgets::Label(window, "CoinsTitle", {0.5f, 0.0f}, {-200, 400}, {360, 60}, 44).text = "Your coins";
    popup.numCoinsText = &Widgets::Label(window, "NumCoins", {0.5f, 0.0f}, {200, 400}, {360, 60}, 50,
                                         Widgets::kTitleColor);
    popup.coinParticles = &Widgets::Particles(window, "CoinParticles", {0.5f, 0.0f}, {200, 400}, 14, 0.6f);

    popup.buyButton = &Widgets::Button(window, "BuyButton", "", {0.5f, 0.0f}, {0, 270}, {560, 140},
                                       [&popup] { popup.OnPlayClicked(); });
    popup.costText = Widgets::ButtonLabel(*popup.buyButton);
    // The price is in coins: the coin stands before the number.
    Widgets::Picture(*popup.buyButton, "Coin", "coin", {0.5f, 0.5f}, {-120, 0}, {90, 90});
    // Has the buy button's position and no click action of its own; the click is answered in
    // OnRewardedButtonClick.
    popup.rewardedAdButton = &Widgets::Button(window, "RewardedButton", "Watch a video to continue", {0.5f, 0.0f},
                                              {0, 270}, {700, 140}, {});
    Widgets::Button(window, "ExitButton", "Give up", {0.5f, 0.0f}, {0, 100}, {400, 120},
                    [&popup] { popup.OnExitClicked(); }, "popupWindow");
    return popup;
}

// The scene has to be linked before this runs, or the coins are shown as 0. The number is read
// once, so it does not follow later changes of the balance.
void NoMovesOrTimePopup::Start() {
    Popup::Start();
    const Scenes::GameScene* scene = gameScene.get();
    const int coins = scene != nullptr && scene->economy.coins != nullptr ? scene->economy.coins->coins() : 0;
    numCoinsText->text = Thousands(coins);
    const Tandry::PlayerData* player = Tandry::TandryManager::playerData(world()).get();
    // Any avatar number other than 0 shows the boy; 0, or no player record, shows the girl.
    const bool boyChosen = player != nullptr && player->avatarSelected != 0;
    girl->SetActive(!boyChosen);
    boy->SetActive(boyChosen);
    world().Get<Tandry::GameEvents>().cb_NoTimesOrMovesOpen.Raise();
    const bool video = InitializeRewardedButton(Economy::OfferedRewardSource(world(), Tandry::RewardSourceName::RVOutOfMoves));
    // Both buttons stand in one place, so coins are asked for only when no video can be offered.
    buyButton->SetActive(!video);
}

// A missing scene, board or level counts as limited by moves.
bool NoMovesOrTimePopup::TimeLimited() const {
    const Scenes::GameScene* scene = gameScene.get();
    return scene != nullptr && scene->gameBoard != nullptr && scene->gameBoard->level() &&
           scene->gameBoard->level()->limitType == Common::LimitType::Time;
}

void NoMovesOrTimePopup::SetGameScene(Scenes::GameScene& scene) {
    // Has to come first, since TimeLimited reads the limit type through this reference.
    gameScene = &scene;
    const Common::GameConfiguration* config = Config(world());
    const int extraMoves = config != nullptr ? config->numExtraMoves : 0;
    const int extraTime = config != nullptr ? config->numExtraTime : 0;
    // Each branch hides the other type's group and neither shows one again, so a popup serves one
    // limit type for its whole life.
    if (TimeLimited()) {
        movesGroup->SetActive(false);
        title1Text->text = "Out of time!";
        title2Text->text = fmt::format("Add +{0} extra seconds to continue.", extraTime);
        costText->text = std::to_string(config != nullptr ? config->extraTimeCost : 0);
        if (auto* caption = timeGroup->transform().GetChild(0)->GetComponent<engine::ui::Text>()) {
            caption->text = fmt::format("+{0} s", extraTime);
        }
    } else {
        timeGroup->SetActive(false);
        title1Text->text = "Out of moves!";
        title2Text->text = fmt::format("Add +{0} extra moves to continue.", extraMoves);
        costText->text = std::to_string(config != nullptr ? config->extraMovesCost : 0);
        numExtraMovesText->text = fmt::format("+{0}", extraMoves);
    }
}

// Copies a chosen part of the level's record and adds the state of the goals and the level's
// starting limit; the other fields keep their defaults. Without a scene, board or level the whole
// record is left at its defaults. In a timed level initialMoves holds the time limit.
Tandry::EventData_Level NoMovesOrTimePopup::BuyEventData() const {
    Tandry::EventData_Level data;
    const Scenes::GameScene* scene = gameScene.get();
    if (scene == nullptr || scene->gameBoard == nullptr || !scene->gameBoard->level()) return data;
    const Tandry::EventData_Level all = scene->LevelEventData();
    data.levelID = all.levelID;
    data.totalSecondsPlayed = all.totalSecondsPlayed;
    data.stepsTaken = all.stepsTaken;
    data.score = all.score;
    data.goalsProgress = scene->gameBoard->gameState().GetAllGoalsStatus();
    data.stars = all.stars;
    data.lives = all.lives;
    data.initialMoves = scene->gameBoard->level()->limit;
    return data;
}

void NoMovesOrTimePopup::OnPlayClicked() {
    Scenes::GameScene* scene = gameScene.get();
    const Common::GameConfiguration* config = Config(world());
    if (scene == nullptr || config == nullptr) return;
    const bool time = TimeLimited();
    const int cost = time ? config->extraTimeCost : config->extraMovesCost;
    Economy::ICoinsSystem* coins = scene->economy.coins;
    // A balance equal to the cost is enough. The click event is raised on this path too, so it
    // counts clicks and not purchases.
    if (coins == nullptr || coins->coins() < cost) {
        OpenCoinShop();
        world().Get<Tandry::GameEvents>().cb_BuyExtraMovesClick.Raise(BuyEventData());
        return;
    }
    coins->SpendCoins(cost, time ? Tandry::CoinTarget::Time : Tandry::CoinTarget::Moves);
    coinParticles->Play();
    Core::SoundManager::Play(world(), "CoinsPopButton");
    // The record is taken before Continue changes the level, so the event tells the state in which
    // play had stopped, although it is raised last.
    const Tandry::EventData_Level data = BuyEventData();
    Close();
    scene->Continue();
    world().Get<Tandry::GameEvents>().cb_BuyExtraMovesClick.Raise(data);
}

// Replaces this popup with the shop and opens a new one when the shop closes, whether or not coins
// were bought. The new popup reads the balance again in its Start, so bought coins show up.
void NoMovesOrTimePopup::OpenCoinShop() {
    Core::BaseScene* base = parentScene.get();
    if (base == nullptr) return;
    // Everything needed later is copied out of this popup before it closes. The shop can stay open
    // for a long time, so the callback holds Refs and does nothing if the scene has gone
    // meanwhile.
    engine::Ref<Core::BaseScene> baseRef(base);
    engine::Ref<Scenes::GameScene> scene = gameScene;
    Close();
    base->OpenPopup<BuyCoinsPopup>("Popups/BuyCoinsPopup", [baseRef, scene](BuyCoinsPopup& shop) {
        shop.openingSourceTag = "NoMovesOrTimePopup";
        shop.onClose.push_back([baseRef, scene] {
            Core::BaseScene* owner = baseRef.get();
            Scenes::GameScene* gameScene = scene.get();
            if (owner == nullptr || gameScene == nullptr) return;
            owner->OpenPopup<NoMovesOrTimePopup>(
                "Popups/NoMovesOrTimePopup", [gameScene](NoMovesOrTimePopup& again) { again.SetGameScene(*gameScene); });
        });
    });
}

void NoMovesOrTimePopup::OnRewardedButtonClick() {
    OnRewardedAdButtonClick(Economy::OfferedRewardSource(world(), Tandry::RewardSourceName::RVOutOfMoves));
}

void NoMovesOrTimePopup::OnRewardGiven(std::optional<Tandry::RewardSource> rewardSource,
                                       const Tandry::EventData_Level&) {
    // A reward from another source, or none, is logged and changes nothing: the popup stays open
    // and the level stays stopped.
    if (!rewardSource || rewardSource->name != Tandry::RewardSourceName::RVOutOfMoves) {
        Tandry::Utils::Logger::LogError(
            "NoMovesOrTimePopup.OnRewardGiven :: Wrong type of reward " +
            std::string(rewardSource ? Tandry::EnumName(rewardSource->name) : std::string_view("null")));
        return;
    }
    // The view is counted even if the scene has gone; in that case the popup simply closes. No
    // coins are spent.
    Tandry::TandryManager::CountRewardedView(world());
    Scenes::GameScene* scene = gameScene.get();
    if (scene != nullptr) scene->Continue();
    Close();
}

// Reports the quit and then ends the level through the lose popup. The scene's pointer is fetched
// at the start and used after Close. Without a scene the event still goes out with an empty
// record, and no lose popup follows. Score and goals are not part of this record.
void NoMovesOrTimePopup::OnExitClicked() {
    Scenes::GameScene* scene = gameScene.get();
    Tandry::EventData_Level data;
    if (scene != nullptr) {
        const Tandry::EventData_Level all = scene->LevelEventData();
        data.levelID = all.levelID;
        data.totalSecondsPlayed = all.totalSecondsPlayed;
        data.stepsTaken = all.stepsTaken;
        data.stars = all.stars;
        data.lives = all.lives;
        data.boosterStartedWith = Tandry::TandryManager::playerData(world()) != nullptr
                                      ? Tandry::TandryManager::playerData(world())->GetTotalBoosterAmount()
                                      : 0;
    }
    world().Get<Tandry::GameEvents>().cb_LevelQuit.Raise(data);
    Close();
    if (scene != nullptr) scene->OpenLosePopup();
}

}  // namespace Gemwick::Game::Popups

namespace Gemwick::Game::Popups {

// Leaves the offer open underneath, so that answering no returns the player to it. The question
// holds the offer by Ref, as the offer may close before it is answered.
void NoMovesOrTimePopup::AskToGiveUp() {
    Core::BaseScene* base = parentScene.get();
    if (base == nullptr) return;
    engine::Ref<NoMovesOrTimePopup> self(this);
    base->OpenPopup<GiveUpPopup>(GiveUpPopup::kName, [self](GiveUpPopup& ask) { ask.offer = self; });
}

GiveUpPopup& GiveUpPopup::Create(engine::GameObject& canvas) {
    engine::GameObject& window = Widgets::Window(canvas, "GiveUpPopup", {800, 800});
    Widgets::AnimateClose(window);
    auto& popup = window.AddComponent<GiveUpPopup>();
    Widgets::Label(window, "Title", {0.5f, 1.0f}, {0, -90}, {700, 110}, 76, Widgets::kTitleColor).text = "Give up?";
    Widgets::Label(window, "Text", {0.5f, 1.0f}, {0, -250}, {700, 140}, 50).text = "The level will be lost.";
    // Closing the question is all that is needed, as the offer was never closed.
    Widgets::Button(window, "KeepPlayingButton", "Keep playing", {0.5f, 0.0f}, {0, 280}, {560, 140},
                    [&popup] { popup.Close(); });
    Widgets::Button(window, "GiveUpButton", "Give up", {0.5f, 0.0f}, {0, 110}, {560, 120},
                    [&popup] { popup.OnGiveUpClicked(); }, "popupWindow");
    return popup;
}

void GiveUpPopup::OnGiveUpClicked() {
    // Read before Close, so that the offer does not have to be fetched from a closing popup. If
    // the offer is gone or already closing, for instance because a reward let the level continue,
    // giving up is dropped; otherwise the level would be lost after it had resumed.
    NoMovesOrTimePopup* noMoves = offer.get();
    Close();
    if (noMoves != nullptr && !noMoves->closing()) noMoves->OnExitClicked();
}

}  // namespace Gemwick::Game::Popups
