/*
 * Builds and drives the two windows that end a level, one for a win and one for a loss. Both share
 * a base that makes the title, avatar, Replay and Exit, and that shows the score and goals handed
 * over by the game. Create only lays out widgets; the game scene reference and the results have to
 * be set before Start, because the win's Start reads the star count and coins left by SetStars.
 * From there the player leaves by Replay, Exit, Next or a rewarded video, and each of these closes
 * the window before the scene changes.
 */
#include "flow/level/EndGamePopups.h"

#include "core/BaseScene.h"
#include "core/SceneTransition.h"
#include "core/SoundManager.h"
#include "engine/GameObject.h"
#include "engine/ParticleSystem.h"
#include "engine/Ui.h"
#include "engine/World.h"
#include "flow/widgets/GoalUiElement.h"
#include "flow/economy/BuyCoinsBar.h"
#include "flow/economy/CoinsHolderAnim.h"
#include "flow/economy/EconomyRules.h"
#include "flow/level/ShareToFacebook.h"
#include "flow/level/GameScene.h"
#include "flow/level/GameUi.h"
#include "flow/widgets/PopupWidgets.h"
#include "flow/economy/VideoOffers.h"
#include "services/GameData.h"
#include "services/GameEvents.h"
#include "services/TandryManager.h"

namespace Gemwick::Game::Popups {

namespace {

constexpr float kGoalSpacing = 170;
constexpr engine::Vec2 kWinSize{900, 1500};
constexpr engine::Vec2 kLoseSize{900, 1100};

}  // namespace

// Makes the parts common to both windows. It leaves scoreText, goalGroup and scoreOnlyReachedText
// unset, so each Create must supply them before SetScore or SetGoals is called. Girl and boy are
// placed on the same spot; Start hides one of them.
void EndGamePopup::Build(EndGamePopup& popup, engine::GameObject& window, const char* title) {
    popup.titleText = &Widgets::Label(window, "Title", {0.5f, 1.0f}, {0, -90}, {800, 110}, 80, Widgets::kTitleColor);
    popup.titleText->text = title;
    popup.levelText = &Widgets::Label(window, "LevelText", {0.5f, 1.0f}, {0, -210}, {500, 80}, 60);
    popup.girl = &Widgets::Picture(window, "Girl", "girlAvatar", {0.0f, 1.0f}, {90, -220}, {120, 120}).gameObject();
    popup.boy = &Widgets::Picture(window, "Boy", "boyAvatar", {0.0f, 1.0f}, {90, -220}, {120, 120}).gameObject();
    popup.replayButton = &Widgets::Button(window, "ReplayButton", "Replay", {0.5f, 0.0f}, {-200, 120}, {360, 130},
                                          [&popup] { popup.OnReplayClicked(); }, "popupWindow");
    popup.exitButton = &Widgets::Button(window, "ExitButton", "Exit", {0.5f, 0.0f}, {200, 120}, {360, 130},
                                        [&popup] { popup.OnExitClicked(); }, "popupWindow");
}

void EndGamePopup::Start() {
    Popup::Start();
    const Tandry::PlayerData* player = Tandry::TandryManager::playerData(world()).get();
    // Any nonzero avatar means the boy; without a player record the girl is shown.
    const bool boyChosen = player != nullptr && player->avatarSelected != 0;
    if (girl != nullptr) girl->SetActive(!boyChosen);
    if (boy != nullptr) boy->SetActive(boyChosen);
}

void EndGamePopup::SetLevel(int n) { levelText->text = "Level " + std::to_string(n); }

void EndGamePopup::SetScore(int s) { scoreText->text = std::to_string(s); }

// Builds new goal widgets from the state of those in the game's own panel, which stay where they
// are. Each call adds another set to goalGroup, so it is meant to run once per popup.
void EndGamePopup::SetGoals(const UI::GameUi& gameUi) {
    const auto widgets = gameUi.goals();
    // Centres the row on the group: three goals stand at -170, 0 and 170, and four begin at -255.
    // With no goals the loop does not run and the value is unused.
    float x = -kGoalSpacing * (static_cast<float>(widgets.size()) - 1) / 2;
    for (const UI::GoalUiElement* widget : widgets) {
        UI::GoalUiElement& copy = UI::GoalUiElement::Create(*goalGroup);
        copy.Fill(widget->currentGoal);
        copy.SetCompletedTick(widget->isCompleted());
        copy.gameObject().GetComponent<engine::ui::RectTransform>()->anchoredPosition = {x, 0};
        x += kGoalSpacing;
    }
    // A level without goals is decided by score alone, so the text takes the place of the empty
    // row.
    if (scoreOnlyReachedText != nullptr) scoreOnlyReachedText->SetActive(widgets.empty());
}

void EndGamePopup::OnReplayClicked() {
    Scenes::GameScene* scene = gameScene.get();
    if (scene == nullptr) return;
    // Without a life the shop opens on top and this window stays, so the player can press Replay
    // again after buying one.
    if (!Economy::HasLifeToPlay(scene->economy)) {
        if (Core::BaseScene* base = parentScene.get()) base->OpenPopup<Core::Popup>("Popups/BuyLivesPopup");
        return;
    }
    // Closed first, so that the goals popup of the new attempt is the one left on the stack.
    Close();
    scene->RestartGame();
}

void EndGamePopup::OnExitClicked() {
    // The reference is read before Close so that leaving does not depend on the popup's own
    // members afterwards.
    Scenes::GameScene* scene = gameScene.get();
    Close();
    if (scene != nullptr) scene->ExitToMap();
}

WinPopup& WinPopup::Create(engine::GameObject& canvas) {
    engine::GameObject& window = Widgets::Window(canvas, "WinPopup", kWinSize);
    Widgets::AnimateClose(window);
    auto& popup = window.AddComponent<WinPopup>();
    Build(popup, window, "Level complete!");
    // The level number makes room for the coin counter on its right.
    popup.levelText->gameObject().GetComponent<engine::ui::RectTransform>()->Place({0.5f, 1.0f}, {-130, -210}, {320, 80});
    // The transition is a component of this window, yet it is used right after Close by
    // OnNextClicked and OnRewardGiven. It has to remain usable until those calls return.
    popup.sceneTransition = &window.AddComponent<Core::SceneTransition>();
    popup.sceneTransition->scene = "LevelScene";

    for (int i = 0; i < 3; ++i) {
        // The stars stand at -200, 0 and 200, and the middle one sits 20 lower than its
        // neighbours.
        const float x = 200.0f * static_cast<float>(i - 1);
        const float y = i == 1 ? -400.0f : -380.0f;
        const auto star = static_cast<std::size_t>(i);
        popup.starImages[star] = &Widgets::Picture(window, "Star", "starOn", {0.5f, 1.0f}, {x, y}, {180, 180});
        engine::GameObject& picture = popup.starImages[star]->gameObject();
        popup.starParticles[star] = &Widgets::Particles(picture, "StarParticles", {0.5f, 0.5f}, {}, 16, 1.0f);
        popup.starWhiteParticles[star] = &Widgets::Particles(picture, "StarWhiteParticles", {0.5f, 0.5f}, {}, 9, 0.7f);
    }
    Widgets::Label(window, "ScoreTitle", {0.5f, 1.0f}, {-160, -560}, {260, 80}, 52).text = "Score";
    popup.scoreText = &Widgets::Label(window, "ScoreText", {0.5f, 1.0f}, {120, -560}, {300, 90}, 70, Widgets::kTitleColor);

    engine::GameObject& group = engine::ui::CreateWidget(window, "GoalGroup");
    group.GetComponent<engine::ui::RectTransform>()->Place({0.5f, 1.0f}, {0, -730}, {800, 180});
    popup.goalGroup = &group;
    engine::ui::Text& reached = Widgets::Label(window, "ScoreOnlyReachedText", {0.5f, 1.0f}, {0, -730}, {800, 100}, 56);
    reached.text = "Score reached!";
    popup.scoreOnlyReachedText = &reached.gameObject();

    for (int i = 0; i < 6; ++i) {
        // Six coins 85 apart, centred on -50 to leave room for the amount on the right: the first
        // is at -50 - 212.5 = -262.5 and the last at 162.5.
        const float x = -50.0f + 85.0f * (static_cast<float>(i) - 2.5f);
        popup.coins[static_cast<std::size_t>(i)] = &Widgets::Picture(window, "Coin", "coinOff", {0.5f, 0.0f}, {x, 620}, {70, 70});
    }
    popup.coinsText = &Widgets::Label(window, "CoinsText", {0.5f, 0.0f}, {310, 620}, {160, 80}, 60, Widgets::kTitleColor);
    // The share button stands at the end of the score's row.
    popup.shareButton = &ShareToFacebook::Create(window, {1.0f, 1.0f}, {-95, -560});
    // The won coins leave from the lit coin pictures for the counter above the window.
    UI::CoinsHolderAnim& flight = UI::CoinsHolderAnim::Create(window, {0.5f, 0.0f}, {-50, 620}, 3);
    for (std::size_t i = 0; i < flight.coins.size(); ++i) {
        auto* box = flight.coins[i]->gameObject().GetComponent<engine::ui::RectTransform>();
        // These offsets are relative to the holder, which itself stands at -50. The first coin is
        // thus at -212.5 within it and at -262.5 in the window, right over the first coin picture;
        // spacing and size must be changed in both places together.
        box->Place({0.5f, 0.5f}, {85.0f * (static_cast<float>(i) - 2.5f), 0}, {70, 70});
    }
    flight.timeBeforePlaying = kTimeBeforePlaying;
    flight.waitbetweenCoins = kWaitBetweenCoins;
    flight.waitTillFinish = kWaitBetweenCoins;
    popup.coinsHolderAnim = &flight;

    // Created with an empty handler; Start passes the offered reward source to
    // InitializeRewardedButton and uses its result to choose which buttons are shown.
    popup.rewardedAdButton = &Widgets::Button(window, "RewardedButton", "Double coins with a video", {0.5f, 0.0f},
                                              {0, 470}, {760, 120}, {});
    popup.NextLevelButton = &Widgets::Button(window, "NextLevelButton", "Next", {0.5f, 0.0f}, {0, 310}, {520, 150},
                                             [&popup] { popup.OnNextClicked(); });
    // Shares its position with NextLevelButton, so the two must not be visible together. Start
    // shows the plain button when there is no video, and this one appears only after a delay when
    // there is.
    popup.NextLevelTextButton = &Widgets::Button(window, "NextLevelTextButton", "No thanks, next level",
                                                 {0.5f, 0.0f}, {0, 310}, {600, 100},
                                                 [&popup] { popup.OnNextClicked(); }, "popupWindow");
    return popup;
}

// Chooses between two layouts. With a video on offer, Next and Share are hidden and the text
// button follows after kTextButtonDelay; without one, Next is there from the beginning. The sparks
// and the coin flight use the results of SetStars, so that call has to come first.
void WinPopup::Start() {
    EndGamePopup::Start();
    for (std::size_t i = 0; i < starParticles.size(); ++i) {
        if (static_cast<int>(i) >= stars) continue;
        starParticles[i]->Play();
        starWhiteParticles[i]->Play();
    }
    Scenes::GameScene* scene = gameScene.get();
    // The life is given back only for an attempt that records progress.
    if (scene != nullptr && scene->recordsProgress) Economy::GiveLifeBackForWin(scene->economy);
    const bool video = InitializeRewardedButton(Economy::OfferedRewardSource(world(), Tandry::RewardSourceName::RVExtraCoins));
    NextLevelButton->SetActive(!video);
    // The video stands in for Share as well as for Next.
    if (video && shareButton != nullptr) shareButton->Hide();
    NextLevelTextButton->SetActive(false);
    if (video) StartRoutine(ShowTextButtonLater());
    // Without a game scene the banner event carries level 0.
    world().Get<Tandry::GameEvents>().cb_ShowBanner.Raise(scene != nullptr ? scene->PlayedLevelNumber() : 0);
    // Every way out takes the banner away, Replay and Exit as well as Next.
    onClose.push_back([&hub = world().Get<Tandry::GameEvents>()] { hub.cb_DestroyBanner.Raise(); });
    // The counter the coins fly into stands beside the level number; its button opens the coin
    // shop.
    if (Core::BaseScene* base = parentScene.get()) {
        UI::BuyCoinsBar& bar = UI::BuyCoinsBar::Create(gameObject(), *base);
        bar.gameObject().GetComponent<engine::ui::RectTransform>()->Place({1.0f, 1.0f}, {-185, -210}, {280, 90});
        coinsBar = &bar;
        // The coins fly above the counter.
        if (UI::CoinsHolderAnim* flight = coinsHolderAnim.get()) flight->transform().SetAsLastSibling();
    }
    // A win worth no coins starts no flight, and the Ref is checked in case the flight object is
    // already gone.
    if (UI::CoinsHolderAnim* flight = coinsHolderAnim.get(); flight != nullptr && coinsWon > 0) {
        flight->ShowPaid(coinsWon);
    }
}

// Takes the star count into the pictures, sparks, coins and share button. The amount comes from
// the scene's economy settings, so gameScene must be set beforehand or the defaults of an empty
// Economy are used. Out of range counts are clamped: 5 becomes 3 and -1 becomes 0.
void WinPopup::SetStars(int n) {
    stars = std::clamp(n, 0, 3);
    const Scenes::GameScene* scene = gameScene.get();
    coinsWon = Economy::CoinsForStars(Economy::ConfigOf(scene != nullptr ? scene->economy : Economy::Economy{}), stars);
    for (engine::ui::Image* coin : coins) coin->sprite = "coinOff";
    for (int i = 0; i < 3; ++i) {
        const auto star = static_cast<std::size_t>(i);
        starImages[star]->sprite = i < stars ? "starOn" : "starOff";
        // A star not won has no sparks.
        if (i >= stars) {
            starParticles[star]->Stop();
            starWhiteParticles[star]->Stop();
        }
        // One coin picture is lit per star, whatever the amount. With two stars the first two
        // coins are lit and the other four stay dark, while coinsText gives the actual sum.
        if (i < stars) coins[star]->sprite = "coin";
    }
    coinsText->text = std::to_string(coinsWon);
    if (shareButton != nullptr) shareButton->SetStars(stars);
}

engine::Routine WinPopup::ShowTextButtonLater() {
    co_await engine::WaitSeconds{kTextButtonDelay};
    NextLevelTextButton->SetActive(true);
}

void WinPopup::OnNextClicked() {
    // Start also hooks this event to onClose, so its listeners have to cope with hearing it more
    // than once.
    world().Get<Tandry::GameEvents>().cb_DestroyBanner.Raise();
    Close();
    sceneTransition->GoToNextLevel();
}

void WinPopup::OnRewardedButtonClick() {
    world().Get<Tandry::GameEvents>().cb_DestroyBanner.Raise();
    OnRewardedAdButtonClick(Economy::OfferedRewardSource(world(), Tandry::RewardSourceName::RVExtraCoins));
}

void WinPopup::OnRewardGiven(std::optional<Tandry::RewardSource> rewardSource, const Tandry::EventData_Level&) {
    // The notice may concern another offer or carry no source at all; only the extra coins video
    // is answered here.
    if (!rewardSource || rewardSource->name != Tandry::RewardSourceName::RVExtraCoins) return;
    Tandry::TandryManager::CountRewardedView(world());
    if (Tandry::TandryManager* root = Tandry::TandryManager::Instance(world())) {
        // The video was this exit's ad: no interstitial follows it.
        root->interstitialAdsManager->SetPauseAds(true);
    }
    // The map pays these again on arrival, so the video doubles the win's coins.
    Tandry::TandryManager::tempData(world()).SetRvCoinsInLevelScreen(coinsWon);
    Close();
    sceneTransition->GoToNextLevel();
}

LosePopup& LosePopup::Create(engine::GameObject& canvas) {
    engine::GameObject& window = Widgets::Window(canvas, "LosePopup", kLoseSize);
    Widgets::AnimateClose(window);
    auto& popup = window.AddComponent<LosePopup>();
    Build(popup, window, "Level failed");
    Widgets::Label(window, "ScoreTitle", {0.5f, 1.0f}, {-160, -340}, {260, 80}, 52).text = "Score";
    popup.scoreText = &Widgets::Label(window, "ScoreText", {0.5f, 1.0f}, {120, -340}, {300, 90}, 70, Widgets::kTitleColor);
    engine::GameObject& group = engine::ui::CreateWidget(window, "GoalGroup");
    group.GetComponent<engine::ui::RectTransform>()->Place({0.5f, 1.0f}, {0, -540}, {800, 180});
    popup.goalGroup = &group;
    engine::ui::Text& missed = Widgets::Label(window, "ScoreOnlyReachedText", {0.5f, 1.0f}, {0, -540}, {800, 150}, 60);
    missed.text = "The score was not reached";
    popup.scoreOnlyReachedText = &missed.gameObject();
    return popup;
}

void LosePopup::Start() {
    // The rain belongs to the life of this window: it starts here and OnDestroy stops it,
    // whichever way the window goes. The sound manager is looked up each time and may be absent.
    EndGamePopup::Start();
    if (world().Find<Core::SoundManager>() != nullptr) world().Find<Core::SoundManager>()->PlaySound("Rain", true);
}

void LosePopup::OnDestroy() {
    // Stopped before the base class tears down, while the world is still there to find the sound
    // manager.
    if (world().Find<Core::SoundManager>() != nullptr) world().Find<Core::SoundManager>()->StopSound("Rain");
    EndGamePopup::OnDestroy();
}

}  // namespace Gemwick::Game::Popups
