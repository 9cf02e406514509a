#pragma once
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace platform {

class Engine;

// Stand-in for the mobile-ads mediation package. Every call is recorded as an `ad` event. Requests before
// Initialise() are refused with a log line. A rewarded video's end is reported on the game thread, in a
// later frame: the desktop frontend ends it from its overlay; headless runs take the next queued outcome
// (`rewarded complete|close` script lines), completing when nothing is queued.
class Ads {
public:
    using RewardedDone = std::function<void(bool completed, const std::string& advertiser)>;
    static constexpr const char* kAdvertiser = "StreakTestAds";

    explicit Ads(Engine& engine);

    void SetConsent(bool consent);
    void Initialise();
    bool Initialised() const { return initialised_; }
    int InitialiseCount() const { return initialiseCount_; }
    void ShowBanner(const std::string& position = "Top", const std::string& type = "SmartBanner");
    void ShowInterstitial();
    void ShowRewarded(RewardedDone done);

    // Headless: how the next rewarded videos end. While a held video is open, ends it now instead.
    void QueueRewardedOutcome(bool completed);
    // Headless: the next rewarded video stays open until an outcome is queued (a recorded session plays
    // a video back for as long as the player watched it).
    void HoldNextRewarded() { ++holds_; }
    // Observers (the session recorder): a rewarded video opened; one was ended, and how.
    std::function<void()> onRewardedShown;
    std::function<void(bool completed)> onRewardedFinished;

    // Desktop overlays: when set, videos wait for FinishRewarded() instead of ending by themselves.
    bool overlayDriven = false;
    bool bannerShown = false;
    bool interstitialOpen = false;
    bool rewardedOpen = false;
    void CloseInterstitial() { interstitialOpen = false; }
    void FinishRewarded(bool completed);

    // Called once a frame by the engine (delivers video ends on the game thread).
    void Pump();

private:
    bool Refuse(const char* call);
    Engine& engine_;
    bool initialised_ = false;
    int initialiseCount_ = 0;
    std::deque<bool> outcomes_;
    RewardedDone pending_;
    bool endQueued_ = false;
    bool endCompleted_ = false;
    int holds_ = 0;
    bool holding_ = false;  // the open video waits for a queued outcome
};

}  // namespace platform
