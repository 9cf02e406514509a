#pragma once
#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace platform {
class Ads;
}

namespace frontend {

class CanvasLayout;

// The window's pictures of the ads stand-in. An interstitial covers the screen and can be closed once it
// has shown for 2 s; a rewarded video counts down 5 s and can be closed at any time: closed early it reports
// "not completed", closed after the countdown it reports completed. Both are modal: pointers and keys go
// to them while they are up. Times are real seconds (ads do not stop when the game's time does).
class AdOverlay {
public:
    enum class Kind { None, Interstitial, Rewarded };
    static constexpr float kInterstitialCloseAfter = 2.0f;
    static constexpr float kRewardedSeconds = 5.0f;

    // Follows the ads' open flags; call once a frame.
    void Update(platform::Ads& ads, float realSeconds);
    Kind Showing() const { return kind_; }
    float Elapsed() const { return elapsed_; }
    bool CanClose() const;
    bool RewardEarned() const { return kind_ == Kind::Rewarded && elapsed_ >= kRewardedSeconds; }
    int SecondsLeft() const;
    // The player closes the overlay. Returns false (nothing happens) when it cannot close yet.
    bool Close(platform::Ads& ads);

    // The close button on a canvas of `extent` (reference canvas units, origin bottom-left).
    static glm::vec4 CloseButtonRect(glm::vec2 extent);
    // Where a finger presses the close button on the whole window's `layout`: its drawn circle's square,
    // grown to a finger's size.
    static glm::vec4 CloseTouchRect(const CanvasLayout& layout);
    // A pointer on the overlay: true when the overlay takes it (always, while one is up). Going up over
    // the close button (`closeArea`, or the drawn button on a canvas of `extent`) closes it.
    bool Pointer(platform::Ads& ads, bool up, glm::vec2 canvasPoint, glm::vec4 closeArea);
    bool Pointer(platform::Ads& ads, bool up, glm::vec2 canvasPoint, glm::vec2 extent) {
        return Pointer(ads, up, canvasPoint, CloseButtonRect(extent));
    }
    bool closePressed = false;  // the close button is held down (its pressed look)

    // The words on the overlay that shows, on a canvas of `extent`: the card's title, the advertiser,
    // a video's countdown line, and the close button's cross or seconds. Rectangles and sizes are canvas
    // units, as a Text widget's.
    struct Line {
        std::string text;
        glm::vec4 rect;
        float size;
        bool bold;
        glm::vec4 color;
    };
    std::vector<Line> Lines(glm::vec2 extent) const;
    // The white card the words sit on.
    static glm::vec4 CardRect(glm::vec2 extent) { return {extent.x / 2 - 520, extent.y / 2 - 330, 1040, 660}; }

private:
    Kind kind_ = Kind::None;
    float elapsed_ = 0.0f;
};

}  // namespace frontend
