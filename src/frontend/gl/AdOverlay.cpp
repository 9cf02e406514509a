/*
 * Keeps the state of the ad overlay and answers pointers on it. Update copies the ads' open flags
 * into kind_ and runs elapsed_, and from these two follow whether it can close, the seconds left
 * and the words shown. A release on the close button goes through Close, which reports to the ads
 * and resets the state.
 */
#include "frontend/gl/AdOverlay.hpp"

#include <cmath>
#include <string>

#include "frontend/common/CanvasLayout.hpp"
#include "platform/packages/Ads.hpp"

namespace frontend {

void AdOverlay::Update(platform::Ads& ads, float dt) {
    // An interstitial goes first when both flags are set.
    Kind now = ads.interstitialOpen ? Kind::Interstitial : ads.rewardedOpen ? Kind::Rewarded : Kind::None;
    if (now != kind_) {
        kind_ = now;
        elapsed_ = 0.0f;
        closePressed = false;
        // The frame that brings a new overlay adds no time, so its countdown starts at exactly 0.
        return;
    }
    if (kind_ != Kind::None) elapsed_ += dt;
}

bool AdOverlay::CanClose() const {
    if (kind_ == Kind::Interstitial) return elapsed_ >= kInterstitialCloseAfter;
    return kind_ == Kind::Rewarded;
}

int AdOverlay::SecondsLeft() const {
    float total = kind_ == Kind::Interstitial ? kInterstitialCloseAfter : kRewardedSeconds;
    // Rounded up, so 0 appears only when the time is over: 4.2 s into a video leaves 0.8 s and
    // shows 1.
    return elapsed_ >= total ? 0 : int(std::ceil(total - elapsed_));
}

bool AdOverlay::Close(platform::Ads& ads) {
    if (!CanClose()) return false;
    if (kind_ == Kind::Interstitial) ads.CloseInterstitial();
    else ads.FinishRewarded(RewardEarned());
    // Reset only after the report above, since RewardEarned reads both fields. With None here, the
    // Update below takes even another video as a change and starts it from 0.
    kind_ = Kind::None;
    elapsed_ = 0.0f;
    closePressed = false;
    Update(ads, 0.0f);  // a video queued behind shows next
    return true;
}

glm::vec4 AdOverlay::CloseButtonRect(glm::vec2 extent) { return {extent.x - 150.0f, extent.y - 150.0f, 110.0f, 110.0f}; }

std::vector<AdOverlay::Line> AdOverlay::Lines(glm::vec2 ext) const {
    std::vector<Line> lines;
    if (kind_ == Kind::None) return lines;
    bool video = kind_ == Kind::Rewarded;
    glm::vec4 card = CardRect(ext), ink{0.1f, 0.1f, 0.16f, 1};
    lines.push_back({video ? "Rewarded video" : "Advertisement", {card.x, card.y + card.w - 150, card.z, 110}, 64, true, ink});
    lines.push_back({"Streak Test Ads", {card.x, card.y + 150, card.z, 60}, 40, false, {0.3f, 0.3f, 0.4f, 1}});
    if (video) {
        std::string line = RewardEarned() ? "Reward earned! Close to collect it"
                                          : "Reward in " + std::to_string(SecondsLeft()) + " s - closing now gives no reward";
        lines.push_back({line, {card.x, card.y + 110, card.z, 40}, 30, false, ink});
    }
    glm::vec4 close = CloseButtonRect(ext);
    if (CanClose()) lines.push_back({"\u2715", close, 60, true, ink});
    else lines.push_back({std::to_string(SecondsLeft()), close, 54, true, {1, 1, 1, 1}});
    return lines;
}

glm::vec4 AdOverlay::CloseTouchRect(const CanvasLayout& layout) {
    return layout.TouchRect(CloseButtonRect(layout.Extent()));
}

bool AdOverlay::Pointer(platform::Ads& ads, bool up, glm::vec2 p, glm::vec4 closeArea) {
    if (kind_ == Kind::None) return false;
    bool over = RectContains(closeArea, p);
    if (!up) {
        closePressed = over && CanClose();
        return true;
    }
    closePressed = false;
    // The release alone decides, wherever the press began; Close itself refuses while the
    // countdown runs.
    if (over) Close(ads);
    return true;
}

}  // namespace frontend
