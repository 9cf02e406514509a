#include "platform/packages/Ads.hpp"

#include "platform/core/Engine.hpp"

namespace platform {

Ads::Ads(Engine& engine) : engine_(engine) {}

bool Ads::Refuse(const char* call) {
    if (initialised_) return false;
    engine_.Log(std::string("Ads: ") + call + " refused, the ads package is not initialised");
    return true;
}

void Ads::SetConsent(bool consent) { engine_.events.Emit("ad", {{"call", "consent"}, {"value", consent}}); }

void Ads::Initialise() {
    ++initialiseCount_;
    initialised_ = true;
    engine_.events.Emit("ad", {{"call", "initialise"}});
}

void Ads::ShowBanner(const std::string& position, const std::string& type) {
    engine_.events.Emit("ad", {{"call", "banner"}, {"position", position}, {"bannerType", type}});
    if (Refuse("banner")) return;
    bannerShown = true;
}

void Ads::ShowInterstitial() {
    engine_.events.Emit("ad", {{"call", "interstitial"}});
    if (Refuse("interstitial")) return;
    interstitialOpen = overlayDriven;
}

void Ads::ShowRewarded(RewardedDone done) {
    engine_.events.Emit("ad", {{"call", "rewarded"}});
    if (Refuse("rewarded")) return;
    pending_ = std::move(done);
    rewardedOpen = true;
    if (onRewardedShown) onRewardedShown();
    if (!overlayDriven && holds_ > 0) {
        --holds_;
        holding_ = true;
    } else if (!overlayDriven) {
        bool completed = true;
        if (!outcomes_.empty()) {
            completed = outcomes_.front();
            outcomes_.pop_front();
        }
        FinishRewarded(completed);
    }
}

void Ads::QueueRewardedOutcome(bool completed) {
    if (holding_ && rewardedOpen) FinishRewarded(completed);
    else outcomes_.push_back(completed);
}

void Ads::FinishRewarded(bool completed) {
    if (!rewardedOpen) return;
    rewardedOpen = false;
    holding_ = false;
    if (onRewardedFinished) onRewardedFinished(completed);
    endQueued_ = true;
    endCompleted_ = completed;
}

void Ads::Pump() {
    if (!endQueued_) return;
    endQueued_ = false;
    engine_.events.Emit("ad", {{"call", "rewarded"}, {"ended", endCompleted_ ? "complete" : "close"},
                               {"advertiser", kAdvertiser}});
    auto done = std::move(pending_);
    pending_ = nullptr;
    if (done) done(endCompleted_, kAdvertiser);
}

}  // namespace platform
