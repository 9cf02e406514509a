// The ads stand-in: what each request says it did, and the interstitial cap.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <vector>

#include "platform/core/Engine.hpp"
#include "platform/core/Services.hpp"
#include "platform/packages/Ads.hpp"

namespace {

using platform::Ads;

class AdsTest : public ::testing::Test {
protected:
    platform::Engine engine;
    Ads& ads = engine.services->ads;
    std::vector<nlohmann::json> calls;  // the `ad` events, in order
    std::vector<std::string> logs;

    void SetUp() override {
        engine.events.SetSink([this](const std::string& type, nlohmann::json f) {
            if (type == "ad") calls.push_back(f);
            if (type == "log") logs.push_back(f["text"].get<std::string>());
        });
    }
    void Seconds(double s) {
        for (int i = 0; i < static_cast<int>(s * 60.0 + 0.5); ++i) engine.Frame(1.0f / 60);
    }
    // `shown`, and the reason when not shown ("" when shown).
    static std::pair<bool, std::string> What(const nlohmann::json& e) {
        return {e.at("shown").get<bool>(), e.value("reason", "")};
    }
};

TEST_F(AdsTest, RequestsBeforeTheStartAreRefusedAndSaySo) {
    int ended = 0;
    ads.ShowBanner();
    EXPECT_FALSE(ads.ShowInterstitial());
    EXPECT_FALSE(ads.ShowRewarded([&](bool, const std::string&) { ++ended; }));
    Seconds(0.1);
    ASSERT_EQ(calls.size(), 3u);
    for (auto& e : calls) {
        SCOPED_TRACE(e.dump());
        EXPECT_EQ(What(e), std::make_pair(false, std::string("not initialised")));
    }
    EXPECT_FALSE(ads.bannerShown);
    EXPECT_EQ(ended, 0);
    EXPECT_EQ(logs.size(), 3u);
}

TEST_F(AdsTest, ShownRequestsSayShownWithNoReason) {
    ads.Initialise();
    ads.ShowBanner();
    EXPECT_TRUE(ads.ShowInterstitial());
    EXPECT_TRUE(ads.ShowRewarded([](bool, const std::string&) {}));
    Seconds(0.1);
    ASSERT_EQ(calls.size(), 5u);  // initialise, banner, interstitial, rewarded, its end
    for (size_t i = 1; i < calls.size(); ++i) {
        SCOPED_TRACE(calls[i].dump());
        EXPECT_EQ(What(calls[i]), std::make_pair(true, std::string()));
        EXPECT_FALSE(calls[i].contains("reason"));
    }
    EXPECT_EQ(calls[4]["ended"], "complete");
}

TEST_F(AdsTest, ARewardedVideoWithNoFillOrWhileOneIsOpenIsRefused) {
    ads.Initialise();
    int ended = 0;
    auto done = [&](bool, const std::string&) { ++ended; };
    ads.QueueRewardedOutcome(Ads::Outcome::Unavailable);
    EXPECT_FALSE(ads.ShowRewarded(done));
    EXPECT_EQ(What(calls.back()), std::make_pair(false, std::string("no video available")));
    ads.overlayDriven = true;  // the window's overlay: the video stays open until closed
    EXPECT_TRUE(ads.ShowRewarded(done));
    EXPECT_FALSE(ads.ShowRewarded(done));
    EXPECT_EQ(What(calls.back()), std::make_pair(false, std::string("a video is already open")));
    ads.FinishRewarded(true);
    Seconds(0.1);
    EXPECT_EQ(ended, 1);
}

// At most one interstitial per 30 s of unscaled time; the first always shows, a capped one does not
// restart the wait, and a stopped game (time scale 0) does not hold the wait back.
TEST_F(AdsTest, InterstitialsAreCappedByUnscaledTime) {
    ads.Initialise();
    struct Step {
        double at;  // seconds of unscaled time since the start
        bool shown;
    } steps[] = {{0.5, true}, {1.0, false}, {20.0, false}, {30.4, false}, {30.6, true}, {45.0, false}, {61.0, true}};
    double now = 0.0;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.at);
        engine.SetTimeScale(s.at > 20.0 && s.at < 31.0 ? 0.0f : 1.0f);
        Seconds(s.at - now);
        now = s.at;
        EXPECT_EQ(ads.ShowInterstitial(), s.shown);
        EXPECT_EQ(What(calls.back()), std::make_pair(s.shown, std::string(s.shown ? "" : "capped")));
    }
}

TEST_F(AdsTest, TheCapIsASetting) {
    engine.settings["interstitialCapSeconds"] = 5;
    ads.Initialise();
    EXPECT_TRUE(ads.ShowInterstitial());
    Seconds(4.9);
    EXPECT_FALSE(ads.ShowInterstitial());
    Seconds(0.2);
    EXPECT_TRUE(ads.ShowInterstitial());
}

}  // namespace
