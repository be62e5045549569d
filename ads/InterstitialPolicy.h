#pragma once

namespace Tandry::Ads {

// How an interstitial is chosen: the one place that says when the full-screen ad between a
// level and the next screen is offered.
//   - Only at a level exit (cb_ExitLevel); its first search waits for a level to start, and the
//     level's progress triggers the searches.
//   - A rewarded view for extra coins on the win popup pauses the next exit's interstitial
//     (SetPauseAds): that exit goes straight on, reports no opportunity, and spends the pause.
//     Every exit spends it.
//   - A player who ever bought anything is offered none: the searches stop and a show fails
//     without a start-error report (AbstractAdsManager).
//   - Otherwise the opportunity is reported and the queue's head shown; with nothing ready, or an
//     ad that will not show, or one that never opens, the exit goes straight on.
// The other side of the trade, a rewarded offer held back while a better-paying interstitial
// waits, is RewardedOptionPolicy's.
class InterstitialPolicy {
public:
    // When set, the next level exit skips the interstitial; every level exit clears it.
    bool PauseAds = false;

    // Whether this level exit offers the interstitial; spends the pause either way.
    bool OfferAtLevelExit() {
        const bool offer = !PauseAds;
        PauseAds = false;
        return offer;
    }
};

}  // namespace Tandry::Ads
