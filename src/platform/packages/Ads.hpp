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

    // Headless: how the next rewarded videos end.
    void QueueRewardedOutcome(bool completed) { outcomes_.push_back(completed); }

    // Desktop overlays: when set, videos wait for FinishRewarded() instead of ending by themselves.
    bool overlayDriven = false;
    bool bannerShown = false;
    // The banner's height while it shows, 0 otherwise, in canvas units of the 1080-high reference screen
    // (a smart banner is about a tenth of a landscape phone's height). The screens lay out below it.
    static constexpr float kBannerHeight = 110.0f;
    float BannerHeight() const { return bannerShown ? kBannerHeight : 0.0f; }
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
};

}  // namespace platform
