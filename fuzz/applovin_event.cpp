// The event texts the AppLovin network sends: whatever the text, it raises at most one of the
// dispatcher's events, and the known texts raise theirs.

#include <string>

#include "ads/providers/AppLovinAdapters.h"
#include "fuzz/FuzzInput.h"

namespace {

// Counts the events raised by the current input; the handlers attached in Listen add to it.
int raised = 0;

void Listen() {
    // The static's initialiser runs once per process, so later inputs do not attach the counters
    // again and count one event twice.
    static const bool listening = [] {
        for (AppLovinEventDispatcher::Event* event :
             {&AppLovinEventDispatcher::BannerLoadFailure, &AppLovinEventDispatcher::BannerDisplayed,
              &AppLovinEventDispatcher::BannerOpenedFullScreen, &AppLovinEventDispatcher::BannerClosedFullScreen,
              &AppLovinEventDispatcher::LoadInterstitialFailure, &AppLovinEventDispatcher::LoadInterstitialSuccess,
              &AppLovinEventDispatcher::OpenInterstitial, &AppLovinEventDispatcher::ClosedInterstitial,
              &AppLovinEventDispatcher::RewardApproved, &AppLovinEventDispatcher::RewardClosedEarly,
              &AppLovinEventDispatcher::LoadRewardedFailure, &AppLovinEventDispatcher::LoadRewardedSuccess,
              &AppLovinEventDispatcher::OpenRewarded, &AppLovinEventDispatcher::ClosedRewarded,
              &AppLovinEventDispatcher::ClickedAd}) {
            event->Attach([] { ++raised; });
        }
        return true;
    }();
    (void)listening;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Gemwick::Fuzz::QuietLog();
    Listen();
    // The count outlives a call, so it is cleared before each text is sent.
    raised = 0;
    const std::string text(Gemwick::Fuzz::Text(data, size));
    AppLovinEventDispatcher::onAppLovinEventReceived(text);
    Gemwick::Fuzz::Require(raised <= 1, "an event text raises at most one event");
    // The whole text must match: "CLICKED" has to raise exactly one event, while "CLICKED" with a
    // trailing space is held only to the limit of one above. The check counts events and does not
    // tell which one was raised.
    if (text == "LOADEDINTER" || text == "CLICKED" || text == "LOADREWARDEDFAILED") {
        Gemwick::Fuzz::Require(raised == 1, "a known event text raises its event");
    }
    return 0;
}
