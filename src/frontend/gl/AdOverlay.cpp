#include "frontend/gl/AdOverlay.hpp"

#include <cmath>

#include "frontend/common/CanvasLayout.hpp"
#include "platform/packages/Ads.hpp"

namespace frontend {

void AdOverlay::Update(platform::Ads& ads, float dt) {
    Kind now = ads.interstitialOpen ? Kind::Interstitial : ads.rewardedOpen ? Kind::Rewarded : Kind::None;
    if (now != kind_) {
        kind_ = now;
        elapsed_ = 0.0f;
        closePressed = false;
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
    return elapsed_ >= total ? 0 : int(std::ceil(total - elapsed_));
}

bool AdOverlay::Close(platform::Ads& ads) {
    if (!CanClose()) return false;
    if (kind_ == Kind::Interstitial) ads.CloseInterstitial();
    else ads.FinishRewarded(RewardEarned());
    kind_ = Kind::None;
    elapsed_ = 0.0f;
    closePressed = false;
    Update(ads, 0.0f);  // a video queued behind shows next
    return true;
}

glm::vec4 AdOverlay::CloseButtonRect(glm::vec2 extent) { return {extent.x - 150.0f, extent.y - 150.0f, 110.0f, 110.0f}; }

bool AdOverlay::Pointer(platform::Ads& ads, bool up, glm::vec2 p, glm::vec2 extent) {
    if (kind_ == Kind::None) return false;
    bool over = RectContains(CloseButtonRect(extent), p);
    if (!up) {
        closePressed = over && CanClose();
        return true;
    }
    closePressed = false;
    if (over) Close(ads);
    return true;
}

}  // namespace frontend
