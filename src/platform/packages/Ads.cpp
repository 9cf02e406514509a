/*
 * Decides whether each ad request is shown and emits the answer as an `ad` event. A request runs
 * through its refusals in order, and the first that applies supplies the reason. A rewarded video
 * ends in two stages: FinishRewarded closes it and queues the end, then Pump, run from the
 * engine's frame pump, emits the ending and calls the game back. Until Pump has run, the stored
 * callback still belongs to the old video, so a new one is refused.
 */
#include "platform/packages/Ads.hpp"

#include "platform/core/Engine.hpp"

namespace platform {

namespace {
constexpr const char* kNotInitialised = "not initialised";
}  // namespace

Ads::Ads(Engine& engine) : engine_(engine) {}

Ads& Ads::Of(Engine& engine) {
    return engine.Attached<Ads>([&engine] {
        auto ads = std::make_shared<Ads>(engine);
        // The pump holds a plain pointer and does not keep the package alive, so the package must
        // last as long as the pump can run.
        engine.AddFramePump([kept = ads.get()] { kept->Pump(); });
        return ads;
    });
}

bool Ads::Answer(nlohmann::json fields, const std::string& reason) {
    // Copied out first because `fields` is moved into the event before the log line needs the
    // name.
    const std::string call = fields["call"].get<std::string>();
    fields["shown"] = reason.empty();
    if (!reason.empty()) fields["reason"] = reason;
    engine_.events.Emit("ad", std::move(fields));
    if (reason == kNotInitialised) engine_.Log("Ads: " + call + " refused, the ads package is not initialised");
    return reason.empty();
}

double Ads::SecondsSetting(const char* key, double fallback) const {
    const nlohmann::json& s = engine_.settings;
    if (!s.is_object() || !s.contains(key)) return fallback;
    // Indexing a const json with a missing key is undefined, so the contains() test above has to
    // come first.
    const nlohmann::json& v = s[key];
    if (v.is_number() && v.get<double>() >= 0.0) return v.get<double>();
    engine_.Log(std::string("Ads: setting ") + key + " is not a number of seconds of 0 or more; using " +
                std::to_string(static_cast<int>(fallback)));
    return fallback;
}

void Ads::SetConsent(bool consent) { engine_.events.Emit("ad", {{"call", "consent"}, {"value", consent}}); }

void Ads::Initialise() {
    // A repeated call reads the settings again but leaves lastInterstitial_ alone, so it does not
    // reset the pacing.
    ++initialiseCount_;
    initialised_ = true;
    capSeconds_ = SecondsSetting("interstitialCapSeconds", kDefaultInterstitialCapSeconds);
    pauseCapSeconds_ = SecondsSetting("pauseInterstitialCapSeconds", kDefaultPauseInterstitialCapSeconds);
    forNewPlayers_ = kDefaultInterstitialsForNewPlayers;
    if (engine_.settings.is_object() && engine_.settings.contains("interstitialsForNewPlayers")) {
        const nlohmann::json& v = engine_.settings["interstitialsForNewPlayers"];
        if (v.is_boolean()) forNewPlayers_ = v.get<bool>();
        else engine_.Log("Ads: setting interstitialsForNewPlayers is not true or false; using false");
    }
    engine_.events.Emit("ad", {{"call", "initialise"}});
}

void Ads::ShowBanner(const std::string& position, const std::string& type) {
    nlohmann::json call = {{"call", "banner"}, {"position", position}, {"bannerType", type}};
    if (!initialised_) {
        Answer(std::move(call), kNotInitialised);
        return;
    }
    bannerShown = true;
    Answer(std::move(call), "");
}

bool Ads::ShowInterstitial(const std::string& placement) {
    nlohmann::json call = {{"call", "interstitial"}};
    if (!placement.empty()) call["placement"] = placement;
    if (!initialised_) return Answer(std::move(call), kNotInitialised);
    // A player who has not won a level yet is still deciding whether to keep the game.
    if (!forNewPlayers_ && isNewPlayer && isNewPlayer()) return Answer(std::move(call), "new player");
    const double now = engine_.clock.UnscaledTime();
    // -1 stands for no interstitial yet and skips both caps. With the defaults and one shown at
    // 100 s, a request at 150 s is capped; at 200 s it is shown, unless it is on Pause, which has
    // to wait until 280 s.
    const double since = lastInterstitial_ >= 0.0 ? now - lastInterstitial_ : -1.0;
    if (since >= 0.0 && since < capSeconds_) return Answer(std::move(call), "capped");
    // A pause is the player's own break: a full-screen ad there is the one that most often costs a player.
    if (placement == kPausePlacement && since >= 0.0 && since < pauseCapSeconds_)
        return Answer(std::move(call), "capped on Pause");
    // Only a shown interstitial moves the time; refused requests do not lengthen the wait.
    lastInterstitial_ = now;
    interstitialOpen = overlayDriven;
    return Answer(std::move(call), "");
}

bool Ads::ShowRewarded(RewardedDone done) {
    nlohmann::json call = {{"call", "rewarded"}};
    if (!initialised_) return Answer(std::move(call), kNotInitialised);
    // endQueued_ covers the gap between the end of a video and Pump, when a new request would
    // overwrite the callback still waiting in pending_.
    if (rewardedOpen || endQueued_) return Answer(std::move(call), "a video is already open");
    Outcome outcome = Outcome::Complete;
    bool hold = false;
    // A hold goes before the queued outcomes and uses none of them up; the held video's result
    // comes from a later QueueRewardedOutcome.
    if (!overlayDriven && holds_ > 0) {
        --holds_;
        hold = true;
    } else if (!overlayDriven && !outcomes_.empty()) {
        outcome = outcomes_.front();
        outcomes_.pop_front();
    }
    if (outcome == Outcome::Unavailable) {
        if (onRewardedUnavailable) onRewardedUnavailable();
        return Answer(std::move(call), "no video available");
    }
    // Stored and marked open before the event and the observer run, so both find the video already
    // open.
    pending_ = std::move(done);
    rewardedOpen = true;
    Answer(std::move(call), "");
    if (onRewardedShown) onRewardedShown();
    if (hold) holding_ = true;
    else if (!overlayDriven) FinishRewarded(outcome == Outcome::Complete);
    return true;
}

void Ads::QueueRewardedOutcome(Outcome outcome) {
    // Unavailable cannot end a video that is already open, so it waits in the queue for a later
    // request.
    if (holding_ && rewardedOpen && outcome != Outcome::Unavailable) FinishRewarded(outcome == Outcome::Complete);
    else outcomes_.push_back(outcome);
}

void Ads::FinishRewarded(bool completed) {
    // A second finish for the same video stops here and cannot change the queued result.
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
                               {"advertiser", kAdvertiser}, {"shown", true}});
    // The flag is cleared and the callback moved out before it is called, so `done` may itself
    // start another video without its new callback being wiped. A moved-from std::function has no
    // guaranteed content, hence the explicit null.
    auto done = std::move(pending_);
    pending_ = nullptr;
    if (done) done(endCompleted_, kAdvertiser);
}

}  // namespace platform
