/*
 * Runs the playable level screen: Create builds the canvas, display, booster bar and popup table
 * around a ready board, and LoadLevel fills the board, fits the camera and shows the goals.
 * AddLevelBoosters then puts the chosen boosters on the board and starts play, while Update steers
 * the frame between the back key, the win sequence, an armed booster and the base class's board
 * input. A win is recorded first, then announced, then shown; a loss opens its popup and raises
 * the fail events. Restart and exit are not carried out directly but raised as tasks whose actions
 * run later.
 */
#include "flow/level/GameScene.h"

#include <algorithm>
#include <memory>

#include "board/BoardCamera.h"
#include "board/FxPool.h"
#include "board/GameBoard.h"
#include "board/PuzzleMatchManager.h"
#include "core/BaseScene.h"
#include "core/Popup.h"
#include "core/SoundManager.h"
#include "core/Transition.h"
#include "services/Logger.h"
#include "engine/Ui.h"
#include "engine/World.h"
#include "flow/widgets/ComplimentText.h"
#include "flow/economy/BoosterBar.h"
#include "flow/economy/BuyBoosterButton.h"
#include "flow/economy/BuyBoostersPopup.h"
#include "flow/economy/EconomyRules.h"
#include "flow/economy/EconomySetup.h"
#include "flow/level/RateUsPopups.h"
#include "flow/level/Tutorial.h"
#include "flow/level/EndGamePopups.h"
#include "flow/level/GameUi.h"
#include "flow/level/LevelGoalsPopup.h"
#include "flow/level/NoMovesOrTimePopup.h"
#include "flow/level/SpecialIntroBanner.h"
#include "flow/widgets/SpecialTexts.h"
#include "flow/level/NoticePopups.h"
#include "flow/level/PausePopups.h"
#include "services/Environment.h"
#include "services/GameData.h"
#include "services/GameEvents.h"
#include "services/TandryManager.h"

namespace Gemwick::Game::Scenes {

namespace {

// The entry builds the popup on demand and sets gameScene after T::Create returns, so a popup's
// Create cannot use the scene yet. The scene is captured by reference; that holds because the
// table belongs to a BaseScene on the same object as the GameScene.
template <class T>
void Register(Core::BaseScene& scene, std::string name, GameScene& gameScene) {
    scene.popupTemplates[std::move(name)] = [&gameScene](engine::GameObject& canvas) -> Core::Popup& {
        T& popup = T::Create(canvas);
        popup.gameScene = &gameScene;
        return popup;
    };
}

// The popups during which the back key does nothing: the goals and the result of the level.
bool HoldsTheBackKey(std::string_view name) {
    // Compared with popupName as exact text, so these strings must change together with the keys
    // in RegisterPopups.
    return name == "Popups/LevelGoalsPopup" || name == "Popups/WinPopup" || name == "Popups/LosePopup";
}

// Null when there is no player data, so callers test the result before they record anything.
Tandry::PlayerData* Player(engine::World& world) { return Tandry::TandryManager::playerData(world).get(); }

}  // namespace

// The order matters: the BaseScene exists before the popups are registered into it, and the
// display before the booster bar that sits in it and the board links that point to it.
// objects.board must not be null, since it is dereferenced here.
GameScene& GameScene::Create(engine::World& world, const Common::BoardObjects& objects, Economy::Economy economy,
                             std::vector<Tandry::GameTools::TutorialData> tutorials) {
    engine::GameObject& root = world.CreateObject("GameScene");
    auto& baseScene = root.AddComponent<Core::BaseScene>();
    auto& scene = root.AddComponent<GameScene>();
    scene.baseScene = &baseScene;
    scene.fxPool = objects.fxPool;
    scene.economy = economy;

    engine::GameObject& canvas = world.CreateObject("GameUICanvas");
    canvas.AddComponent<engine::ui::Canvas>();
    // The darkening of an armed booster lies over the board and under the display, so that the
    // armed button on the bar stands out.
    engine::GameObject& panel = engine::ui::CreateWidget(canvas, "IngameBoosterPanel");
    panel.GetComponent<engine::ui::RectTransform>()->Stretch();
    scene.ingameBoosterPanel = &panel.AddComponent<engine::ui::Image>("", engine::Color{0, 0, 0, 0.6f});
    // Presses must pass through the darkening to the board. As a raycast target the stretched
    // panel would also be hit by the canvas raycast in Update, which would then take a press on
    // the board for one on a button.
    scene.ingameBoosterPanel->raycastTarget = false;
    engine::GameObject& instruction = engine::ui::CreateWidget(panel, "IngameBoosterText");
    instruction.GetComponent<engine::ui::RectTransform>()->Place({0.5f, 1.0f}, {0, -470}, {1000, 120});
    scene.ingameBoosterText = &instruction.AddComponent<engine::ui::Text>("", 60);
    engine::GameObject& hint = engine::ui::CreateWidget(panel, "IngameBoosterHint");
    hint.GetComponent<engine::ui::RectTransform>()->Place({0.5f, 1.0f}, {0, -560}, {1000, 70});
    scene.ingameBoosterHint = &hint.AddComponent<engine::ui::Text>(kDisarmHint, 40);
    // Hidden until EnableBoosterMode shows it; the fade-out in DisableBoosterMode hides it again.
    panel.SetActive(false);
    scene.canvas = &canvas;
    baseScene.canvas = &canvas;
    scene.gameUi = &UI::GameUi::Create(canvas);
    scene.gameUi->scene = &scene;
    scene.topCanvasBar = &scene.gameUi->gameObject();
    scene.gameUi->onPause = [&scene] { scene.OnPauseButtonPressed(); };
    // The low-limit offer sells its moves in the booster shop's extra-moves form; a time level
    // buys its seconds at the configured price.
    scene.gameUi->onBuyMoves = [&scene] {
        // Board and manager are looked up at the press, not captured, so a press before a level is
        // loaded or after the game has finished does nothing.
        const Common::GameBoard* board = scene.gameBoard;
        const Common::PuzzleMatchManager* manager = scene.world().Find<Common::PuzzleMatchManager>();
        if (board == nullptr || !board->level() || scene.gameFinished || manager == nullptr) {
            return;
        }
        if (board->level()->limitType == Common::LimitType::Moves) {
            scene.baseScene->OpenPopup<Popups::BuyBoostersPopup>("Popups/BuyBoostersPopup",
                                                                 [](Popups::BuyBoostersPopup& popup) { popup.SetMoves(); });
            return;
        }
        const Common::GameConfiguration& config = manager->gameConfig;
        // Too few coins, or no coin system, leads to the coins popup and changes nothing. With a
        // cost of, say, 90, a player with 89 coins is sent there, while one with 90 pays and gets
        // the time.
        if (scene.economy.coins == nullptr || scene.economy.coins->coins() < config.extraTimeCost) {
            scene.OpenPopup("Popups/BuyCoinsPopup", {}, true, false);
            return;
        }
        // The check above has made sure that the balance covers the cost, so the time is added
        // without looking at a result of the spending.
        scene.economy.coins->SpendCoins(config.extraTimeCost, Tandry::CoinTarget::Time);
        Core::SoundManager::Play(scene.world(), "CoinsPopButton");
        scene.gameBoard->SetExtraMoves(config.numExtraTime);
    };


    engine::GameObject& skip = engine::ui::CreateWidget(canvas, "SkipText");
    skip.GetComponent<engine::ui::RectTransform>()->Place({0.5f, 0.0f}, {0, 260}, {900, 80});
    skip.AddComponent<engine::ui::Text>("Tap to speed up", 48);
    skip.SetActive(false);
    scene.skipText = &skip;
    scene.specialIntro = &SpecialIntroBanner::Create(canvas);

    // Needs the finished display, because the bar is built inside the display's own boosterBar
    // holder.
    scene.boosterBar = &UI::BoosterBar::Create(*scene.gameUi->boosterBar, scene, objects.board->isTappingBoosters());
    // Over the whole display, under every popup.
    scene.tutorialHandler = &Tandry::GameTools::TutorialHandler::Create(root, canvas, std::move(tutorials));
    scene.tutorialHandler->gameScene = &scene;
    scene.Attach(*objects.board);
    objects.board->links.gameUi = scene.gameUi;
    objects.board->links.boosterBar = scene.boosterBar;
    scene.RegisterPopups();
    return scene;
}

// Fills the table from which baseScene opens popups by name. Entries made through Register get
// their gameScene; the rate-us, feedback and thank-you popups are created without one, and the
// economy adds its own set at the end.
void GameScene::RegisterPopups() {
    using namespace Popups;
    Register<LevelGoalsPopup>(*baseScene, "Popups/LevelGoalsPopup", *this);
    Register<NoMovesOrTimePopup>(*baseScene, "Popups/NoMovesOrTimePopup", *this);
    Register<WinPopup>(*baseScene, "Popups/WinPopup", *this);
    Register<LosePopup>(*baseScene, "Popups/LosePopup", *this);
    Register<InGameSettingsPopup>(*baseScene, "Popups/InGameSettingsPopup", *this);
    Register<ExitGamePopup>(*baseScene, "Popups/ExitGamePopup", *this);
    Register<GiveUpPopup>(*baseScene, GiveUpPopup::kName, *this);
    Register<SpecialCandiesAwardPopup>(*baseScene, "Popups/SpecialCandiesAwardPopup", *this);
    Register<FastAlertPopup>(*baseScene, "Popups/FastAlertPopup", *this);
    Register<RegenLevelPopup>(*baseScene, "Popups/RegenLevelPopup", *this);
    baseScene->popupTemplates["Popups/RateUsPopup"] = [](engine::GameObject& c) -> Core::Popup& {
        return RateUsPopup::Create(c);
    };
    baseScene->popupTemplates["Popups/FeedbackPopup"] = [](engine::GameObject& c) -> Core::Popup& {
        return FeedbackPopup::Create(c);
    };
    baseScene->popupTemplates["Popups/ThankYouPopup"] = [](engine::GameObject& c) -> Core::Popup& {
        return ThankYouPopup::Create(c);
    };
    Common::RegisterEconomyPopups(*baseScene);
}

// The level has to be on the board before the rest: PlayedLevelNumber reads its id from there and
// would give 0, and the goals popup reads the goals of the loaded level without a null check.
void GameScene::LoadLevel() {
    gameBoard->InitializeObjectPools();
    gameBoard->LoadLevel();
    gameUi->SetLevel(PlayedLevelNumber());
    FitCamera();
    OpenLevelGoalsPopup();
    if (Tandry::TandryManager::Instance(world()) != nullptr) {
        Tandry::TandryManager::Instance(world())->screenRecorder().TrackCustomEvent(
            "reached_level", "{ \"level\":" + std::to_string(PlayedLevelNumber()) + " }");
    }
}

// Begins an attempt, both from LoadLevel and from the restart task, so the life is asked for once
// per attempt here. A scene that records no progress takes none.
void GameScene::OpenLevelGoalsPopup() {
    isPlayingEndGameSequence = false;
    if (recordsProgress) Economy::TakeLifeForAttempt(economy);
    baseScene->OpenPopup<Popups::LevelGoalsPopup>("Popups/LevelGoalsPopup", [this](Popups::LevelGoalsPopup& popup) {
        popup.SetGoals(gameBoard->level()->goals, std::nullopt);
    });
}

engine::Routine GameScene::AddLevelBoosters() {
    // A copy of the list, because the loop below changes the stored one while it walks through
    // this one.
    const std::vector<Common::BoosterType> boosters = Tandry::TandryManager::tempData(world()).ReturnCountListToStartWith();
    for (const Common::BoosterType type : boosters) {
        co_await gameBoard->HandleBoosterFromStart(type);
        // Taken off after the board has handled it, so a routine stopped halfway leaves the
        // boosters not yet placed in the list. StartGame waits until the whole list is done; with
        // an empty list play starts at once.
        Tandry::TandryManager::tempData(world()).AddToListToStartWith(type, -1);
        co_await engine::WaitSeconds{kStartBoosterGap};
    }
    StartGame();
    // A level's tutorial shows on its first attempt; a replay goes straight to play.
    const int level = PlayedLevelNumber();
    // A retry count of 0 or 1 counts as the first attempt and 2 does not; without a player service
    // the tutorial is shown as on a first attempt.
    const bool firstAttempt = gameBoard->links.player == nullptr || gameBoard->links.player->GetLevelRetries(level) <= 1;
    if (tutorialHandler != nullptr && firstAttempt) tutorialHandler->LoadLevelTutorial(level);
}

void GameScene::FitCamera() {
    const engine::Screen& screen = world().screen();
    // Remembered before the early return below, so that Update calls this again on the next change
    // of size and not on every frame.
    screenWidth_ = screen.width;
    screenHeight_ = screen.height;
    const engine::Rect region = gameUi->Layout();
    const auto* canvasComponent = canvas->GetComponent<engine::ui::Canvas>();
    if (gameBoard == nullptr || gameBoard->links.boardCamera == nullptr || canvasComponent == nullptr) {
        return;
    }
    // The board fills the box the display leaves.
    const float unit = canvasComponent->scaleFactor();
    // The display's layout is in canvas units and the camera takes screen units. At a scale factor
    // of 0.5, a box 1000 units wide centred at x 540 becomes 500 wide centred at 270.
    gameBoard->links.boardCamera->FitTo(engine::Rect{region.center * unit, region.size * unit});
    // The skip hint stands under the board's box.
    if (auto* box = skipText->GetComponent<engine::ui::RectTransform>()) {
        box->Place({0, 0}, {region.center.x, region.center.y - region.size.y / 2 + 60}, {900, 80});
    }
}

void GameScene::Update() {
    engine::World& w = world();
    // The clock of a time level stands while the player is away or has paused.
    if (gameBoard != nullptr) gameBoard->HoldCountdown(w.applicationPaused() || PausePopupOpen());
    if (w.screen().width != screenWidth_ || w.screen().height != screenHeight_) {
        FitCamera();
    }
    const engine::Input& input = w.input();
    // The back key uses up the frame: whether or not a popup reacts, presses and board input wait
    // for the next one.
    if (input.GetBackKeyDown()) {
        // A full-screen card over the game (a shown ad) keeps the back key from the popups.
        const auto* ownCanvas = canvas != nullptr ? canvas->GetComponent<engine::ui::Canvas>() : nullptr;
        if (!engine::ui::BlockedAbove(w, ownCanvas != nullptr ? ownCanvas->sortingOrder : 0)) {
            HandleBackKey();
        }
        return;
    }
    if (isPlayingEndGameSequence && !endSequenceSeen_) {
        // The win sequence began: tell the player a touch speeds it up.
        endSequenceSeen_ = true;
        if (skipText != nullptr) skipText->SetActive(true);
    }
    // Falls back to false with the end of the sequence, so the next win shows the hint again.
    endSequenceSeen_ = endSequenceSeen_ && isPlayingEndGameSequence;
    if (isPlayingEndGameSequence) {
        if (input.GetMouseButtonDown()) {
            if (skipText != nullptr) skipText->SetActive(false);
            // The speed stays up after the touch until isPlayingEndGameSequence goes false; the
            // branch below then sets it back to 1, whichever method cleared the flag. Any code
            // that ends the sequence therefore needs to clear that flag.
            w.time().SetTimeScale(kEndSequenceTimeScale);
        }
    } else if (w.time().timeScale() != 1.0f) {
        w.time().SetTimeScale(1.0f);
    }
    // An armed booster gives way to a press outside the board, but a press on a button of the
    // display is the button's: the armed booster's own button puts it back.
    const auto* ownCanvas = canvas != nullptr ? canvas->GetComponent<engine::ui::Canvas>() : nullptr;
    if (boosterMode && input.GetMouseButtonDown() && ownCanvas != nullptr && ownCanvas->Raycast(input.mousePosition()) != nullptr) {
        return;
    }
    // The base update runs only with no popup open and no tutorial holding the board, so a press
    // on a popup does not also move tiles.
    if (baseScene->currentPopups.empty() && (tutorialHandler == nullptr || !tutorialHandler->HoldsBoardInput())) {
        HeadlessGameScene::Update();
    }
}

void GameScene::HandleBackKey() {
    // Looks through the whole stack and not just its top: a popup opened over the win popup, for
    // example, is not closed by the back key either.
    for (const auto& open : baseScene->currentPopups) {
        const engine::GameObject* object = open.get();
        const auto* popup = object != nullptr ? object->GetComponent<Core::Popup>() : nullptr;
        if (popup != nullptr && HoldsTheBackKey(popup->popupName)) {
            return;
        }
    }
    // The special cases come before the plain close, since both are open popups that
    // CloseCurrentPopup would otherwise just shut. With nothing open, the key acts as the pause
    // button.
    Core::Popup* top = baseScene->currentPopup();
    if (auto* noMoves = dynamic_cast<Popups::NoMovesOrTimePopup*>(top)) {
        // Closed, it would leave the ended level with no way on: the back key asks to give up.
        noMoves->AskToGiveUp();
    } else if (Popups::LeaveRateUsChain(top)) {
        // A popup of the rate-us chain left as its close button leaves it, on to the win popup.
    } else if (top != nullptr) {
        baseScene->CloseCurrentPopup();
    } else {
        OnPauseButtonPressed();
    }
}

void GameScene::OnApplicationPause(bool paused) {
    if (Tandry::TandryManager::Instance(world()) != nullptr) {
        Tandry::TandryManager::Instance(world())->adProviderRegistry().OnApplicationPause(paused);
    }
    if (gameBoard == nullptr) return;
    gameBoard->HoldCountdown(paused || PausePopupOpen());
    // The empty-stack test is needed because OnPauseButtonPressed closes the top popup when one is
    // open: without it, leaving the app from the settings popup would close it instead of keeping
    // the game paused.
    if (paused && gameStarted && !gameFinished && !isPlayingEndGameSequence && baseScene->currentPopups.empty()) {
        OnPauseButtonPressed();
    }
}

// Only the settings and exit popups, at any depth of the stack, stop the clock through this test.
// Entries whose object is gone are passed over.
bool GameScene::PausePopupOpen() const {
    return std::any_of(baseScene->currentPopups.begin(), baseScene->currentPopups.end(), [](const auto& open) {
        const engine::GameObject* object = open.get();
        const auto* popup = object != nullptr ? object->GetComponent<Core::Popup>() : nullptr;
        return popup != nullptr &&
               (popup->popupName == "Popups/InGameSettingsPopup" || popup->popupName == "Popups/ExitGamePopup");
    });
}

// A toggle: with any popup open it closes the top one, and only on an empty stack does it open the
// settings, which a tap beside the popup may close.
void GameScene::OnPauseButtonPressed() {
    if (!baseScene->currentPopups.empty()) {
        baseScene->CloseCurrentPopup();
        return;
    }
    baseScene->OpenPopup<Core::Popup>("Popups/InGameSettingsPopup", {}, true, true);
}

// Reports steps, score and stars as they stand when the goals are met, apart from the completion
// events that ShowWinRoutine raises.
void GameScene::OnGoalsComplete() {
    Tandry::Utils::Logger::Log("GameScene.CheckEndGame goalsComplete");
    SendEventLevelEndSteps();
}

void GameScene::RecordWin() {
    const Common::Level& level = *gameBoard->level();
    const int score = gameBoard->gameState().score;
    // The thresholds are tried from the highest down. With 1000, 2000 and 3000, a score of 2500
    // gives 2 stars, exactly 3000 gives 3 and 999 gives none.
    wonStars_ = score >= level.score3 ? 3 : score >= level.score2 ? 2 : score >= level.score1 ? 1 : 0;
    Tandry::PlayerData* player = Player(world());
    auto* manager = world().Find<Common::PuzzleMatchManager>();
    // The stars are set before this return, so the win popup shows them even when nothing is
    // recorded.
    if (player == nullptr || !recordsProgress) return;
    const int number = level.id;
    // A stored 0 stands for a player who has passed nothing yet and is read as level 1, so winning
    // level 1 sets the next level to 2.
    const int next = player->nextLevel == 0 ? 1 : player->nextLevel;
    if (manager != nullptr) manager->unlockedNextLevel = next == number;
    // Only a win on the frontier moves it: with nextLevel 7, winning 7 gives 8, while replaying 5
    // leaves 7. Stars and score below likewise only go up, so a weaker replay loses nothing.
    if (next == number) player->nextLevel = number + 1;
    if (wonStars_ > player->GetStarsAmount(number)) player->SetStarsAmount(number, wonStars_);
    if (score > player->GetLevelScore(number)) player->SetLevelScore(number, score);
    // The pass, the stars, the best score and the star coins reach the store in one write: the
    // coins' save carries the rest.
    const int coins = Economy::CoinsForStars(Economy::ConfigOf(economy), wonStars_);
    // Paid for the stars of this win, not for the gain over an earlier one. When no coins are due,
    // or there is no coin system, no coin save happens and the player data is saved directly.
    if (coins > 0 && economy.coins != nullptr) {
        economy.coins->BuyCoins(coins, Tandry::CoinSource::WinpopupCoins);
    } else if (gameBoard->links.player != nullptr) {
        gameBoard->links.player->SavePlayerData();
    }
}

void GameScene::ShowWinRoutine() {
    if (skipText != nullptr) skipText->SetActive(false);
    // Comes before the event, so that its listeners find the new next level, stars and score, and
    // before any popup, since OpenWinPopup shows the wonStars_ set here.
    RecordWin();
    FireEvent_levelComplete();
    // At the configured level the rate-us chain takes its turn first and opens the win popup
    // when the player leaves it.
    if (PlayedLevelNumber() == Tandry::Environment::levelToPopRateUs) {
        Tandry::Utils::Logger::Log("RateUs : Level " + std::to_string(PlayedLevelNumber()));
        // This path returns before the base routine, so it clears the flag and records the outcome
        // itself. The cleared flag also lets Update bring a sped-up clock back to normal while the
        // rate-us popups are open.
        isPlayingEndGameSequence = false;
        Record(Outcome::Won);
        StartRoutine(Popups::RateUsPopup::OpenPopup_RateUsAsync(*this, this));
        return;
    }
    HeadlessGameScene::ShowWinRoutine();
}

// Clears the sequence flag and hides the skip hint again, since not every way here has gone
// through ShowWinRoutine: OpenPopup by name leads here too.
void GameScene::OpenWinPopup() {
    isPlayingEndGameSequence = false;
    if (skipText != nullptr) skipText->SetActive(false);
    if (topCanvasBar != nullptr) topCanvasBar->SetActive(true);
    baseScene->OpenPopup<Popups::WinPopup>("Popups/WinPopup", [this](Popups::WinPopup& popup) {
        popup.SetStars(wonStars_);
        popup.SetLevel(PlayedLevelNumber());
        popup.SetScore(gameBoard->gameState().score);
        popup.SetGoals(*gameUi);
    });
}

void GameScene::OpenNoMovesOrTimePopup() {
    baseScene->OpenPopup<Popups::NoMovesOrTimePopup>(
        "Popups/NoMovesOrTimePopup", [this](Popups::NoMovesOrTimePopup& popup) { popup.SetGameScene(*this); });
}

void GameScene::OpenLosePopup() {
    baseScene->OpenPopup<Popups::LosePopup>("Popups/LosePopup", [this](Popups::LosePopup& popup) {
        popup.SetLevel(PlayedLevelNumber());
        popup.SetScore(gameBoard->gameState().score);
        popup.SetGoals(*gameUi);
    });
    FireEvent_LeveFail();
}

void GameScene::RestartGame() {
    auto task = std::make_shared<Tandry::GameFlowTask>();
    task->levelData.levelID = PlayedLevelNumber();
    engine::Ref<GameScene> self(this);
    // The reset waits in the task, so the scene may be gone when it runs; the Ref then gives null
    // and nothing happens. The attempt is reset before the goals popup opens, which takes a life
    // for the new attempt.
    task->actionAfter = [self] {
        GameScene* scene = self.get();
        if (scene == nullptr) return;
        if (scene->tutorialHandler != nullptr) scene->tutorialHandler->StopTutorial();
        scene->ResetAttempt();
        scene->gameUi->SetLevel(scene->PlayedLevelNumber());
        scene->OpenLevelGoalsPopup();
    };
    world().Get<Tandry::GameEvents>().cb_RestartLevelClick.Raise(task);
}

void GameScene::ExitToMap() {
    auto task = std::make_shared<Tandry::GameFlowTask>();
    task->levelData.levelID = PlayedLevelNumber();
    // The actions hold the world and not the scene, because the move to LevelScene may outlast
    // this scene.
    engine::World* w = &world();
    task->actionBefore = [w] {
        Core::Transition::FadeOutScene(*w, Core::Transition::NORMAL_Transition_DURATION,
                                       Core::Transition::NORMAL_Transition_COLOR);
    };
    task->actionAfter = [w] { Core::Transition::FadeInScene(*w, "LevelScene", Core::Transition::NORMAL_Transition_DURATION); };
    world().Get<Tandry::GameEvents>().cb_MenuClick.Raise(task);
}

// Types without an instruction give an empty text, so arming one shows the darkening and the hint
// alone. The views point at literals and stay valid.
std::string_view GameScene::BoosterInstruction(Common::BoosterType type) {
    switch (type) {
        case Common::BoosterType::Lollipop: return "Select a tile for the lollipop:";
        case Common::BoosterType::Bomb: return "Select a tile for the bomb:";
        case Common::BoosterType::Switch: return "Swap two tiles:";
        case Common::BoosterType::ColorBomb: return "Select a tile for the color bomb:";
        default: return "";
    }
}

void GameScene::EnableBoosterMode(Common::IBoosterButton& button) {
    HeadlessGameScene::EnableBoosterMode(button);
    if (boosterBar != nullptr) {
        for (UI::BuyBoosterButton* shown : boosterBar->buttons) {
            // Marks the pressed button and clears the others in one pass, so arming a second
            // booster moves the mark over from the first.
            if (shown != nullptr) shown->ShowArmed(shown == &button);
        }
    }
    if (ingameBoosterPanel == nullptr) return;
    ingameBoosterText->text = BoosterInstruction(button.boosterType());
    ingameBoosterPanel->gameObject().SetActive(true);
    // The tween may outlive the widgets, so it holds Refs and tests them at each step instead of
    // keeping raw pointers.
    engine::Ref<engine::ui::Image> panel(ingameBoosterPanel);
    engine::Ref<engine::ui::Text> text(ingameBoosterText);
    // A fade-out still running would write the same alphas and hide the panel at its end, so it is
    // stopped first.
    world().tweens().Kill(ingameBoosterBgTweenId);
    ingameBoosterBgTweenId = world().tweens().Value(
        *this, 0.0f, 1.0f, kBoosterFadeIn,
        [panel, text](float a) {
            // The panel tops out at the 0.6 it was created with, while the text goes to full: at a
            // = 0.5 the panel stands at 0.3 and the text at 0.5.
            if (auto* p = panel.get()) p->color.a = 0.6f * a;
            if (auto* t = text.get()) t->color.a = a;
        },
        engine::Ease::Linear);
    if (ingameBoosterHint != nullptr) ingameBoosterHint->color.a = 1;
}

void GameScene::DisableBoosterMode() {
    // Calls with nothing armed end here, so they do not start a fade-out on a panel that is
    // already hidden.
    if (!boosterMode) return;
    HeadlessGameScene::DisableBoosterMode();
    if (boosterBar != nullptr) {
        for (UI::BuyBoosterButton* shown : boosterBar->buttons) {
            if (shown != nullptr) shown->ShowArmed(false);
        }
    }
    if (ingameBoosterPanel == nullptr) return;
    world().tweens().Kill(ingameBoosterBgTweenId);
    engine::Ref<engine::ui::Image> panel(ingameBoosterPanel);
    engine::Ref<engine::ui::Text> text(ingameBoosterText);
    // Held like the fade-in, so that arming again at once stops the fade-out from hiding the panel.
    ingameBoosterBgTweenId = world().tweens().Value(
        *this, 1.0f, 0.0f, kBoosterFadeOut,
        [panel, text](float a) {
            if (auto* p = panel.get()) p->color.a = 0.6f * a;
            if (auto* t = text.get()) t->color.a = a;
        },
        engine::Ease::Linear, [panel] {
            if (auto* p = panel.get()) p->gameObject().SetActive(false);
        });
}

void GameScene::OnSpecialMade(const Common::Tile& special) {
    const std::optional<UI::SpecialIntro> intro = UI::IntroOf(special.kind);
    Tandry::TandryManager* root = Tandry::TandryManager::Instance(world());
    Tandry::GameData* data = root != nullptr ? root->gameData() : nullptr;
    // The award of the moves left makes specials of its own, which teach nothing.
    if (!intro || data == nullptr || specialIntro == nullptr || gameFinished || gameBoard->CurrentlyAwarding()) return;
    // The flag is set and saved before the banner shows, so each introduction comes once per
    // player and not once per level. The returns above leave it unset, which keeps the
    // introduction for a later special.
    if (data->IsFlagged(intro->flag)) return;
    data->AddFlag(intro->flag);
    root->SaveGameData();
    specialIntro->Show(intro->text);
}

void GameScene::ShowComplimentText(UI::ComplimentType type) {
    if (gameFinished) {
        return;
    }
    HeadlessGameScene::ShowComplimentText(type);
    if (fxPool == nullptr || fxPool->complimentTextPool == nullptr) {
        return;
    }
    engine::GameObject* effect = fxPool->Play(fxPool->complimentTextPool, gameBoard->links.boardCenter);
    if (effect == nullptr) {
        return;
    }
    auto* compliment = effect->GetComponent<UI::ComplimentText>();
    // Effects come from a pool, so the component is added on an object's first use and found again
    // on later ones.
    if (compliment == nullptr) compliment = &effect->AddComponent<UI::ComplimentText>();
    compliment->SetComplimentType(type);
    // A reused effect still has the full size its last tween left, so it is set back to 0.3 before
    // it grows again.
    effect->transform().SetLocalScale({0.3f, 0.3f, 1});
    world().tweens().Scale(*this, *effect, {1, 1, 1}, 0.3f, engine::Ease::OutCirc);
}

// The win and the no-moves popups go to their own openers, which fill them with the level's data;
// opened through the plain branch they would come up without it.
void GameScene::OpenPopup(std::string_view name) {
    HeadlessGameScene::OpenPopup(name);
    if (name == "Popups/WinPopup") {
        OpenWinPopup();
    } else if (name == "Popups/NoMovesOrTimePopup") {
        OpenNoMovesOrTimePopup();
    } else {
        baseScene->OpenPopup<Core::Popup>(name);
    }
}

// Goes straight to the popup table, past the base class and the filling openers of the other
// overload; the caller fills the popup in onOpened.
void GameScene::OpenPopup(std::string_view popupName, std::function<void(Core::Popup&)> onOpened,
                          bool darkenBackground, bool closeOnOverlayClick) {
    baseScene->OpenPopup<Core::Popup>(popupName, std::move(onOpened), darkenBackground, closeOnOverlayClick);
}

// Gives 0 while no level is loaded, which OpenLevel takes as no open level.
int GameScene::PlayedLevelNumber() const {
    return gameBoard != nullptr && gameBoard->level() ? gameBoard->level()->id : 0;
}

void GameScene::SelectLevel(int level) {
    if (world().Find<Common::PuzzleMatchManager>() != nullptr) {
        world().Find<Common::PuzzleMatchManager>()->lastSelectedLevel = level;
    }
}

// Without a level the data keeps its defaults. The star count comes from the state at the moment
// of the call and not from wonStars_, so it can be used before the win is recorded.
Tandry::EventData_Level GameScene::LevelEventData() const {
    Tandry::EventData_Level data;
    if (gameBoard == nullptr || !gameBoard->level()) return data;
    const Common::GameState& state = gameBoard->gameState();
    data.levelID = gameBoard->level()->id;
    // Counted in wall time: the sped-up win sequence runs the game clock faster.
    data.totalSecondsPlayed = state.GetTotalSecondsPlayed(std::chrono::microseconds(world().time().unscaledNow()));
    data.stepsTaken = state.stepsTaken;
    data.score = state.score;
    data.stars = state.GetNumberOfStars(*gameBoard->level());
    data.lives = economy.lives != nullptr ? economy.lives->lives() : 0;
    return data;
}

std::optional<Tandry::EventData_Level> OpenLevelOfScene::OpenLevel() const {
    // Found by the object name that Create gives the root, so the two strings have to match. With
    // no scene or no loaded level the answer is empty.
    const engine::GameObject* root = world_.Find("GameScene");
    const GameScene* scene = root != nullptr ? root->GetComponent<GameScene>() : nullptr;
    if (scene == nullptr || scene->PlayedLevelNumber() == 0) return std::nullopt;
    return scene->LevelEventData();
}

void GameScene::SendEventLevelEndSteps() {
    const Tandry::EventData_Level all = LevelEventData();
    // One record grows from event to event: the first carries level and steps, the second adds the
    // score, the third the stars. The time played and the lives are left at their defaults in all
    // three.
    Tandry::EventData_Level data;
    data.levelID = all.levelID;
    data.stepsTaken = all.stepsTaken;
    world().Get<Tandry::GameEvents>().cb_LevelEndStepCount.Raise(data);
    data.score = all.score;
    world().Get<Tandry::GameEvents>().cb_LevelEndScoreCount.Raise(data);
    data.stars = all.stars;
    world().Get<Tandry::GameEvents>().cb_LevelEndStarsCount.Raise(data);
}

void GameScene::FireEvent_levelComplete() {
    Tandry::Utils::Logger::Log("GameScene.FireEvent_levelComplete");
    Tandry::Utils::Logger::Log(std::string("GameScene.FireEvent_levelComplete ") +
                (world().Get<Tandry::GameEvents>().cb_LevelComplete.HasSubscribers() ? "False" : "True"));
    Tandry::EventData_Level data = LevelEventData();
    data.goalsProgress = 1.0f;
    // A count of exactly 1 raises the unique event ahead of the general one; from the second
    // attempt on, only cb_LevelComplete goes out.
    if (gameBoard->links.player != nullptr && gameBoard->links.player->GetLevelRetries(data.levelID) == 1) {
        world().Get<Tandry::GameEvents>().cb_UniqueLevelComplete.Raise(data);
    }
    world().Get<Tandry::GameEvents>().cb_LevelComplete.Raise(data);
}

void GameScene::FireEvent_LeveFail() {
    Tandry::EventData_Level data = LevelEventData();
    data.goalsProgress = gameBoard->gameState().GetAllGoalsStatus();
    data.initialMoves = gameBoard->level()->limit;
    // The order of the tests matters: SetLevelFailed is reached only when progress is recorded and
    // a player exists, so other scenes leave no mark. Its true result leads to a save and then the
    // unique event, while cb_LevelFail goes out for every loss.
    if (Tandry::PlayerData* player = Player(world()); recordsProgress && player != nullptr && player->SetLevelFailed(data.levelID)) {
        if (gameBoard->links.player != nullptr) gameBoard->links.player->SavePlayerData();
        world().Get<Tandry::GameEvents>().cb_UniqueLevelFail.Raise(data);
    }
    world().Get<Tandry::GameEvents>().cb_LevelFail.Raise(data);
}

}  // namespace Gemwick::Game::Scenes
