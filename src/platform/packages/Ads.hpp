#pragma once
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace platform {

class Engine;

// Stand-in for the mobile-ads mediation package. Every call is recorded as an `ad` event; a request for an
// ad (banner, interstitial, rewarded video) says in `shown` whether the package showed it and, when it did
// not, why (`reason`). Requests before Initialise() are refused with a log line. It paces interstitials as a
// careful publisher configures a mediation package (data/settings.json, read when it is initialised):
// none for a player who has not yet won a level ("new player", while `isNewPlayer` says so), at most one
// per `interstitialCapSeconds` of unscaled time ("capped"), and none on the "Pause" placement within
// `pauseInterstitialCapSeconds` of the last one shown ("capped on Pause"). Rewarded videos are the player's
// choice and never capped. A rewarded video's end is reported on the game thread, in a later frame: the
// desktop frontend ends it from its overlay; headless runs take the next queued outcome (`rewarded
// complete|close|unavailable` script lines), completing when nothing is queued.
class Ads {
public:
    using RewardedDone = std::function<void(bool completed, const std::string& advertiser)>;
    static constexpr const char* kAdvertiser = "StreakTestAds";
    // A publisher's pacing when data/settings.json says nothing (or something that is not a number of
    // seconds, or not true/false).
    static constexpr double kDefaultInterstitialCapSeconds = 90.0;
    static constexpr double kDefaultPauseInterstitialCapSeconds = 180.0;
    static constexpr bool kDefaultInterstitialsForNewPlayers = false;
    // The placement of the pause button's interstitial, paced apart.
    static constexpr const char* kPausePlacement = "Pause";
    // How a headless run's next rewarded video goes.
    enum class Outcome { Complete, Close, Unavailable };

    explicit Ads(Engine& engine);
    // The engine's own package, made on first use; it delivers video ends from the engine's frame pump.
    static Ads& Of(Engine& engine);

    void SetConsent(bool consent);
    // Starts the package and reads its pacing from the settings; a pacing setting of the wrong kind is
    // logged and its default kept.
    void Initialise();
    bool Initialised() const { return initialised_; }
    int InitialiseCount() const { return initialiseCount_; }
    void ShowBanner(const std::string& position = "Top", const std::string& type = "SmartBanner");
    // Whether the interstitial was shown (false: not initialised, a new player, or capped). `placement`
    // names where the game asks (recorded in the event when given); "Pause" has a pace of its own.
    bool ShowInterstitial(const std::string& placement = "");
    // Whether the player is still new (has won no level yet): the game's set-up tells the package from
    // the stored progress. Unset, no player counts as new.
    std::function<bool()> isNewPlayer;
    // Whether a video started; when it did not (not initialised, no video to show, one already open)
    // `done` is never called.
    bool ShowRewarded(RewardedDone done);

    // Headless: how the next rewarded videos go. While a held video is open, complete or close ends it now.
    void QueueRewardedOutcome(bool completed) { QueueRewardedOutcome(completed ? Outcome::Complete : Outcome::Close); }
    void QueueRewardedOutcome(Outcome outcome);
    // Headless: the next rewarded video stays open until an outcome is queued (a recorded session plays a
    // video back for as long as the player watched it).
    void HoldNextRewarded() { ++holds_; }
    // Observers (the session recorder): a rewarded video opened, or had none to show; one ended, and how.
    std::function<void()> onRewardedShown;
    std::function<void()> onRewardedUnavailable;
    std::function<void(bool completed)> onRewardedFinished;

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
    // Records a request and what became of it (an empty `reason`: shown); returns whether it was shown.
    bool Answer(nlohmann::json fields, const std::string& reason);
    // Reads one pacing setting of seconds; anything but a number of 0 or more keeps `fallback`.
    double SecondsSetting(const char* key, double fallback) const;
    Engine& engine_;
    double capSeconds_ = kDefaultInterstitialCapSeconds;
    double pauseCapSeconds_ = kDefaultPauseInterstitialCapSeconds;
    bool forNewPlayers_ = kDefaultInterstitialsForNewPlayers;
    bool initialised_ = false;
    int initialiseCount_ = 0;
    double lastInterstitial_ = -1.0;  // unscaled time of the last shown interstitial; < 0 before the first
    std::deque<Outcome> outcomes_;
    RewardedDone pending_;
    bool endQueued_ = false;
    bool endCompleted_ = false;
    int holds_ = 0;
    bool holding_ = false;  // the open video waits for a queued outcome
};

}  // namespace platform
