/*
 * Plays a level to its win and follows what comes after: the rating question, the feedback form,
 * the win popup, and the share and video buttons on it. Start launches the framework, chooses the
 * level whose win asks for a rating and opens the level; Win then adds score and lets the level
 * judge its end. From there the tests tap buttons by name and step the world, watching the top
 * popup, the recorded events and the outside calls. The fixtures build on one another, adding a
 * message service, a scripted share and a video source. Many tests launch several times, and since
 * each launch has its own world and event hub, subscriptions are renewed every time while the
 * fixture's own lists carry over until cleared.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "analytics/BIMessageRecords.h"
#include "board/GameBoard.h"
#include "core/BaseScene.h"
#include "engine/Platform.h"
#include "engine/Ui.h"
#include "engine/World.h"
#include "flow/level/RateUsPopups.h"
#include "flow/level/Share.h"
#include "flow/level/ShareToFacebook.h"
#include "flow/level/TextField.h"
#include "flow/level/EndGamePopups.h"
#include "flow/level/GameScene.h"
#include "services/DateTime.h"
#include "services/Environment.h"
#include "services/GameEvents.h"
#include "services/TandryManager.h"
#include "tests/flow/FrontFixture.h"
#include "fixtures/BoardFixture.h"
#include "fixtures/LocalHttpServer.h"

namespace Gemwick::Testing {
namespace {

using Game::Popups::FeedbackPopup;
using Game::Popups::RateUsPopup;
using Game::Popups::WinPopup;

// A level won through the window's level scene, with the hub's rate-us events recorded.
class WinFlowTest : public FrontTest {
protected:
    // Records the launch's rate-us events.
    void Listen() {
        // The hub belongs to the current launch, so this has to run after every Launch.
        Tandry::GameEvents& hub = world().Get<Tandry::GameEvents>();
        // Builds one callback per event. It keeps the bare name pointer, which is fine for string
        // literals, as they last for the whole program.
        const auto note = [this](const char* name) { return [this, name] { events.emplace_back(name); }; };
        subscriptions.clear();
        subscriptions.push_back(hub.cb_RateUsOpened.Subscribe(note("RateUsOpened")));
        subscriptions.push_back(hub.cb_RateUsClosed.Subscribe(note("RateUsClosed")));
        subscriptions.push_back(hub.cb_RateUsClicked_high.Subscribe(note("RateUsClicked_high")));
        subscriptions.push_back(hub.cb_RateUsClicked_low.Subscribe(note("RateUsClicked_low")));
        subscriptions.push_back(hub.cb_FeedbackOpened.Subscribe(note("FeedbackOpened")));
        subscriptions.push_back(hub.cb_FeedbackClosed.Subscribe(note("FeedbackClosed")));
    }

    // The played level is level 1, so Start(1) makes its win ask for a rating and Start(10) does
    // not. The rating level is set after the launch and before the level opens.
    void Start(int rateUsLevel) {
        settings.SetString(engine::Platform::kUrlOpenerKey, "none");
        Launch();
        Listen();
        Tandry::Environment::levelToPopRateUs = rateUsLevel;
        level = &OpenLevel();
    }
    // 1500 points are enough to win but not for three stars; tests that need three pass 3000. The
    // win is not immediate, so callers wait for its outcome or its popup.
    void Win(int score = 1500) {
        Gemwick::Testing::AddScore(*level->gameBoard, score);
        level->CheckEndGame();
    }
    // An empty name means that no popup is open, which lets tests check for a bare level too.
    std::string TopName() {
        Core::Popup* top = level->baseScene->currentPopup();
        return top != nullptr ? top->popupName : "";
    }
    // Counts over all the world's objects instead of the popup stack, so a second win popup is
    // found wherever it stands. Destroyed objects can still be in the list and are passed over.
    int WinPopups() {
        int count = 0;
        for (const auto& object : world().world().objects()) {
            if (!object->destroyed() && object->GetComponent<WinPopup>() != nullptr) ++count;
        }
        return count;
    }

    // Points into the current launch's world and is set again by each Start.
    Game::Scenes::GameScene* level = nullptr;
    std::vector<std::string> events;
    std::vector<Tandry::Subscription> subscriptions;
};

TEST_F(WinFlowTest, OtherLevelsOpenTheWinPopupStraightAway) {
    Start(10);
    Win();
    ASSERT_TRUE(world().RunUntil([this] { return TopName() == "Popups/WinPopup"; }, 10));
    EXPECT_TRUE(events.empty());
}

TEST_F(WinFlowTest, EveryWayThroughTheRateUsChainEndsInOneWinPopup) {
    // The events are expected in exactly this order. Sending the feedback raises no
    // FeedbackClosed, and the store opens for the top rating alone.
    struct Case {
        const char* name;
        std::vector<std::string> taps;
        std::vector<std::string> events;
        bool storeOpened;
    };
    const Case cases[] = {
        {"close", {"CloseButton"}, {"RateUsOpened", "RateUsClosed"}, false},
        {"top rating", {"FiveStarsButton", "ContinueButton"}, {"RateUsOpened", "RateUsClicked_high"}, true},
        {"lower rating, closed",
         {"FourStarsButton", "CloseButton"},
         {"RateUsOpened", "RateUsClicked_low", "FeedbackOpened", "FeedbackClosed"},
         false},
        {"lower rating, sent",
         {"FourStarsButton", "SubmitButton", "ContinueButton"},
         {"RateUsOpened", "RateUsClicked_low", "FeedbackOpened"},
         false},
    };
    for (const Case& c : cases) {
        // The list is the fixture's, so the previous case's events would otherwise be counted in
        // this one.
        events.clear();
        Start(1);
        Win();
        // The level's end plays out; the rating is asked a second after the win step.
        ASSERT_TRUE(world().RunUntil([this] { return level->result.outcome == Game::Common::HeadlessGameScene::Outcome::Won; }, 10)) << c.name;
        // The first step ends 0.05 seconds before the rating is due and the second 0.05 after,
        // which pins the delay from both sides.
        world().Step(RateUsPopup::kOpenDelay - 0.05f);
        EXPECT_EQ(TopName(), "") << c.name;
        world().Step(0.1f);
        ASSERT_EQ(TopName(), "Popups/RateUsPopup") << c.name;
        world().StepFrames(1);
        for (const std::string& tap : c.taps) {
            // The win popup must wait until the last tap of the chain.
            EXPECT_EQ(WinPopups(), 0) << c.name << " before " << tap;
            Tap(tap);
            // 0.6 seconds cover the half second a closing popup takes, so the next tap finds the
            // popup that follows.
            world().Step(0.6f);
        }
        EXPECT_EQ(events, c.events) << c.name;
        // Two more seconds give a second win popup time to appear, if two steps of the chain had
        // each asked for one.
        world().Step(2);
        EXPECT_EQ(WinPopups(), 1) << c.name;
        EXPECT_EQ(TopName(), "Popups/WinPopup") << c.name;
        EXPECT_EQ(engine::Platform::current()->openedUrls().size(), c.storeOpened ? 1u : 0u) << c.name;
        Quit();
    }
}

// The back key must count as closing the form: it raises FeedbackClosed and leads on to the win
// popup, as the close button does.
TEST_F(WinFlowTest, TheBackKeyLeavesTheChainOnToTheWinPopup) {
    Start(1);
    Win();
    ASSERT_TRUE(world().RunUntil([this] { return TopName() == "Popups/RateUsPopup"; }, 10));
    world().StepFrames(1);
    Tap("FourStarsButton");
    world().Step(0.6f);
    ASSERT_EQ(TopName(), "Popups/FeedbackPopup");
    world().world().input().PushBackKey();
    world().Step(1);
    EXPECT_EQ(TopName(), "Popups/WinPopup");
    EXPECT_EQ(WinPopups(), 1);
    EXPECT_EQ(events.back(), "FeedbackClosed");
}

TEST_F(WinFlowTest, TheRatingIsAskedAgainOnEveryWinOfThatLevel) {
    Start(1);
    // Both rounds run in one launch, and the events are not cleared between them, so the final
    // count of 2 means one question for each win.
    for (int attempt = 0; attempt < 2; ++attempt) {
        Win();
        ASSERT_TRUE(world().RunUntil([this] { return TopName() == "Popups/RateUsPopup"; }, 10)) << attempt;
        world().StepFrames(1);
        Tap("CloseButton");
        ASSERT_TRUE(world().RunUntil([this] { return TopName() == "Popups/WinPopup"; }, 5)) << attempt;
        world().StepFrames(1);
        Tap("ReplayButton");
        // The replay runs in the same level scene. The next win has to wait until the game has
        // started and the popup is gone, or its score would go to a level not yet under way.
        ASSERT_TRUE(world().RunUntil([this] { return level->gameStarted && TopName().empty(); }, 10)) << attempt;
    }
    EXPECT_EQ(std::count(events.begin(), events.end(), "RateUsOpened"), 2);
}

// The feedback reaches a real server on loopback through the messages service: the record of
// the game's constant values, named "Games_UserRated", with the typed text, also when empty.
class FeedbackThreadedTest : public WinFlowTest {
protected:
    // Plugged in by the constructor, so the records are in place before the first Launch.
    FeedbackThreadedTest() { plugins.messageRecords = &records; }

    Tandry::Services::BI::BIMessageRecords records;
    // Goes into the settings below and is expected unchanged after "Basic " in the request's
    // header.
    static constexpr const char* kToken = "QmFzaWMtdGVzdC10b2tlbi0xMjM0NTY3ODkwYWI=";
};

TEST_F(FeedbackThreadedTest, TheTextIsSentOnCloseAndOnSubmit) {
    // One server serves all three launches and keeps their requests, so the expected count grows
    // by one per case and the newest request is the last.
    LocalHttpServer server;
    server.SetReply(Reply::With(200, "{}"));
    struct Case {
        const char* button;
        std::string typed;
        std::string sent;
    };
    // The \b in the first text is a typed backspace: it removes the d of "hard", the following d
    // puts it back, and "Too hard!" is sent. The form sends its text when closed as well as when
    // submitted.
    const Case cases[] = {
        {"CloseButton", "Too hard\bd!", "Too hard!"},
        {"SubmitButton", "More levels please", "More levels please"},
        {"SubmitButton", "", ""},
    };
    std::size_t expected = 0;
    for (const Case& c : cases) {
        Start(1);
        // Applied after the launch and before the feedback is sent, so that the message goes to
        // the local server.
        Tandry::Environment::Apply(R"({"MessagesServerUrl": ")" + server.url() + R"(", "MessagesServerBasicAuthToken": ")" +
                                   kToken + R"("})");
        Win();
        ASSERT_TRUE(world().RunUntil([this] { return TopName() == "Popups/RateUsPopup"; }, 10));
        world().StepFrames(1);
        Tap("FourStarsButton");
        world().Step(0.6f);
        auto* feedback = dynamic_cast<FeedbackPopup*>(level->baseScene->currentPopup());
        ASSERT_NE(feedback, nullptr);
        // The tap gives the field the focus; typed text goes to the focused field.
        Tap("FreeTextInput");
        world().world().input().PushText(c.typed);
        world().StepFrames(2);
        EXPECT_EQ(feedback->TypedText(), c.sent);
        Tap(c.button);
        ++expected;
        // The request travels to a real server and arrives in its own time, so frames are run
        // until it is counted instead of for a fixed span.
        ASSERT_TRUE(StepFramesUntil(world(), [&] { return server.requests().size() == expected; })) << c.button;
        const RecordedRequest request = server.requests().back();
        EXPECT_EQ(request.method, "POST");
        EXPECT_EQ(request.target, "/api/message/");
        EXPECT_EQ(request.Header("Authorization"), std::string("Basic ") + kToken);
        EXPECT_EQ(request.Header("Content-Type"), "application/json");
        // The ordered type keeps the keys as they were sent, so the first key can be checked; the
        // ordinary json type would sort them.
        const auto body = nlohmann::ordered_json::parse(request.body);
        EXPECT_EQ(body.at("name"), "Games_UserRated");
        EXPECT_EQ(body.at("param1"), c.sent);
        EXPECT_EQ(body.at("counter"), -1) << "the feedback record keeps its unset counter";
        EXPECT_EQ(body.begin().key(), "counter");
        Quit();
    }
}

// The share button of the win popup, over a scripted share.
class ShareTest : public WinFlowTest {
protected:
    // A launch whose world shares through the scripted share.
    void StartSharing(int rateUsLevel) {
        // The share is claimed once the launch has made a world and before any win popup exists to
        // use it.
        Start(rateUsLevel);
        world().world().Claim<Game::Front::IShare>(share);
    }

    std::string HoursAgo(int hours) {
        // Widened before the multiplication, so the product is computed in 64 bits. 312 hours are
        // 1,123,200 seconds, or 13 days.
        return Tandry::FormatInvariant(clock.LocalNow().AddSeconds(-static_cast<std::int64_t>(hours) * 3600));
    }
    // A button that exists but is hidden, itself or through a parent, counts as not shown, so null
    // covers both cases.
    ShareToFacebook* ShownShare() {
        auto* button = Find<ShareToFacebook>();
        return button != nullptr && button->gameObject().activeInHierarchy() ? button : nullptr;
    }

    // Outlives each launch, so its recorded calls have to be cleared between them.
    Game::Front::ScriptedShare share;
};

TEST_F(ShareTest, TheButtonShowsToNewSharersAndAfter312HoursOnThreeStars) {
    struct Case {
        std::optional<int> sharedHoursAgo;
        int stars;
        bool shown;
    };
    // Without an earlier share the stars do not matter. After one, both conditions must hold: 311
    // hours fail even with three stars, 312 pass, and two stars fail at 312.
    const Case cases[] = {
        {std::nullopt, 0, true}, {std::nullopt, 2, true}, {311, 3, false}, {312, 3, true}, {312, 2, false}, {400, 1, false},
    };
    for (const Case& c : cases) {
        const std::string now = Tandry::FormatInvariant(clock.LocalNow());
        const std::string last = c.sharedHoursAgo ? HoursAgo(*c.sharedHoursAgo) : "";
        // A null pointer stands for a player who has not shared yet.
        EXPECT_EQ(ShareToFacebook::ShouldShow(c.sharedHoursAgo ? &last : nullptr, c.stars, now), c.shown)
            << (c.sharedHoursAgo ? *c.sharedHoursAgo : -1) << " h, " << c.stars << " stars";
    }
    // On the win popup, from the level's stars.
    for (const int score : {2500, 3000}) {
        StartSharing(10);
        // Set after the launch has loaded the player and before the win popup decides about the
        // button.
        player().last_facebook_share = HoursAgo(312);
        Win(score);
        ASSERT_TRUE(world().RunUntil([this] { return TopName() == "Popups/WinPopup"; }, 10));
        world().StepFrames(1);
        EXPECT_EQ(ShownShare() != nullptr, score >= 3000) << score;
        Quit();
    }
}

TEST_F(ShareTest, EachOutcomeRaisesItsEventAndOnlyAPlainSuccessStoresTheTime) {
    // A result holds the cancelled flag, the error text and the post's id, in that order. An empty
    // event name means that no event is expected.
    struct Case {
        const char* name;
        Game::Front::ShareResult result;
        const char* event;
        bool stored;
    };
    // A success that brings a post id raises neither event and stores no time, so the button
    // stays. An error is reported as a cancel.
    const Case cases[] = {
        {"success", {}, "Succeeded", true},
        {"success with a post", {false, "", "1234_5678"}, "", false},
        {"cancelled", {true, "", ""}, "Cancel", false},
        {"error", {false, "network down", ""}, "Cancel", false},
    };
    for (const Case& c : cases) {
        std::vector<std::string> shareEvents;
        std::vector<int> levels;
        share.outcomes = {c.result};
        StartSharing(10);
        Tandry::GameEvents& hub = world().Get<Tandry::GameEvents>();
        auto clicked = hub.cb_FaceBookShareClicked.Subscribe(
            [&](const Tandry::EventData_Level& record) { levels.push_back(record.levelID); });
        auto cancel = hub.cb_FaceBookShareCancel.Subscribe([&](const Tandry::EventData_Level&) { shareEvents.emplace_back("Cancel"); });
        auto succeeded = hub.cb_FaceBookShareSucceeded.Subscribe(
            [&](const Tandry::EventData_Level&) { shareEvents.emplace_back("Succeeded"); });
        Win();
        ASSERT_TRUE(world().RunUntil([this] { return TopName() == "Popups/WinPopup"; }, 10));
        world().StepFrames(1);
        ASSERT_NE(ShownShare(), nullptr) << c.name;
        EXPECT_EQ(ShownShare()->coinsText->text, "x100");
        // Three seconds let the win popup settle before the balance is noted, so that a later
        // difference could come only from the share.
        world().Step(3);
        const int coins = player().coins;
        Tap("ShareButton");
        EXPECT_EQ(levels, std::vector<int>{1}) << c.name;
        // The expected list is empty when the event name is, which the test of its first character
        // decides.
        EXPECT_EQ(shareEvents, *c.event ? std::vector<std::string>{c.event} : std::vector<std::string>{}) << c.name;
        EXPECT_EQ(player().last_facebook_share.has_value(), c.stored) << c.name;
        if (c.stored) {
            EXPECT_EQ(*player().last_facebook_share, Tandry::FormatInvariant(clock.LocalNow()));
        }
        EXPECT_EQ(ShownShare() == nullptr, c.stored) << c.name << ": the button goes only after a plain success";
        EXPECT_EQ(player().coins, coins) << c.name << ": sharing pays nothing";
        ASSERT_EQ(share.calls.size(), 1u);
        EXPECT_EQ(share.calls[0].link, Tandry::Environment::ShareLink);
        EXPECT_EQ(share.calls[0].title, "");
        // Each round expects exactly one call, and the list is not emptied by a new launch.
        share.calls.clear();
        Quit();
    }
}

// Offers every video, noting what each offer was judged on.
struct OfferEveryVideo final : Tandry::IRewardedOptionSource {
    // Mutable because the interface's method is const and still has to note what it was asked.
    mutable std::vector<Tandry::RewardSource> asked;
    bool ShouldShowRewardedOption(const Tandry::RewardSource& rewardSource) const override {
        asked.push_back(rewardSource);
        return true;
    }
};

// The open level of the world the test runs now (each launch has its own).
struct OpenLevelOfTheRun final : Tandry::IOpenLevelSource {
    // A function and not a reference, because the source is plugged in before the first launch and
    // must find the current world at each call.
    std::function<engine::World&()> world;
    std::optional<Tandry::EventData_Level> OpenLevel() const override {
        return Game::Scenes::OpenLevelOfScene(world()).OpenLevel();
    }
};

class VideoOfferTest : public ShareTest {
protected:
    VideoOfferTest() {
        // The return type is written out because a lambda would otherwise return the world by
        // value.
        openLevel.world = [this]() -> engine::World& { return world().world(); };
        // Both sources are plugged in before the launch, which each test does later.
        plugins.rewardedOption = &offers;
        plugins.openLevel = &openLevel;
    }
    // A launch whose video clicks are recorded.
    void StartOffering(int rateUsLevel) {
        Start(rateUsLevel);
        clicks.clear();
        // Source and level are copied into `sent`, so they can still be checked after the event is
        // over. `sent` is not cleared here; a test with several launches does that itself.
        clicks.push_back(world().Get<Tandry::GameEvents>().cb_RewardedButtonClick.Subscribe(
            [this](std::optional<Tandry::RewardSource> source, const Tandry::EventData_Level& level) {
                sent.emplace_back(source, level);
            }));
    }

    OfferEveryVideo offers;
    OpenLevelOfTheRun openLevel;
    std::vector<std::pair<std::optional<Tandry::RewardSource>, Tandry::EventData_Level>> sent;
    std::vector<Tandry::Subscription> clicks;
};

TEST_F(VideoOfferTest, TheLevelsPopupsOfferTheConfiguredVideoAndItsClickCarriesTheLevel) {
    struct Case {
        const char* popup;
        Tandry::RewardSourceName source;
        std::function<void(Game::Scenes::GameScene&)> end;
    };
    // One level ends in a win with 3000 points, the other in a loss by setting the limit to 0.
    // Each end must offer its own video source.
    const Case cases[] = {
        {"Popups/WinPopup", Tandry::RewardSourceName::RVExtraCoins,
         [](Game::Scenes::GameScene& level) {
             AddScore(*level.gameBoard, 3000);
             level.CheckEndGame();
         }},
        {"Popups/NoMovesOrTimePopup", Tandry::RewardSourceName::RVOutOfMoves,
         [](Game::Scenes::GameScene& level) {
             SetLimit(*level.gameBoard, 0);
             level.CheckEndGame();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.popup);
        offers.asked.clear();
        sent.clear();
        StartOffering(10);
        c.end(*level);
        ASSERT_TRUE(world().RunUntil([&] { return TopName() == c.popup; }, 10));
        world().StepFrames(1);
        // As the game configuration has it: these offers weigh a queued interstitial.
        ASSERT_FALSE(offers.asked.empty());
        // The source is asked when the popup opens, so the latest question is the one made for
        // this popup.
        EXPECT_EQ(offers.asked.back().name, c.source);
        EXPECT_TRUE(offers.asked.back().shouldConsiderInterstitial);

        Tap("RewardedButton");
        // Checked with ASSERT because the lines below read the first entry.
        ASSERT_EQ(sent.size(), 1u);
        ASSERT_TRUE(sent[0].first.has_value());
        EXPECT_EQ(sent[0].first->name, c.source);
        EXPECT_TRUE(sent[0].first->shouldConsiderInterstitial);
        EXPECT_EQ(sent[0].second.levelID, 1) << "the click carries the open level";
        Quit();
    }
}

// A first-time sharer would normally see the share button. Here every video is offered, and the
// video takes its place.
TEST_F(VideoOfferTest, TheWinPopupsVideoStandsInForShare) {
    Start(10);
    Win(3000);
    ASSERT_TRUE(world().RunUntil([this] { return TopName() == "Popups/WinPopup"; }, 10));
    world().StepFrames(1);
    EXPECT_EQ(ShownShare(), nullptr);
}

}  // namespace
}  // namespace Gemwick::Testing
