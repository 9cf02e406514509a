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
    Ads& ads = platform::Ads::Of(engine);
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

// At most one interstitial per 90 s of unscaled time; the first always shows, a capped one does not
// restart the wait, and a stopped game (time scale 0) does not hold the wait back.
TEST_F(AdsTest, InterstitialsAreCappedByUnscaledTime) {
    ads.Initialise();
    struct Step {
        double at;  // seconds of unscaled time since the start
        bool shown;
    } steps[] = {{0.5, true}, {1.0, false}, {60.0, false}, {90.4, false}, {90.6, true}, {135.0, false}, {181.0, true}};
    double now = 0.0;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.at);
        engine.SetTimeScale(s.at > 60.0 && s.at < 91.0 ? 0.0f : 1.0f);
        Seconds(s.at - now);
        now = s.at;
        EXPECT_EQ(ads.ShowInterstitial(), s.shown);
        EXPECT_EQ(What(calls.back()), std::make_pair(s.shown, std::string(s.shown ? "" : "capped")));
    }
}

// A publisher's pacing, request by request: nothing for a player who has won no level yet, then one per
// 90 s, and on "Pause" none within 180 s of the last one shown. Rewarded videos are never refused for pace.
TEST_F(AdsTest, APublishersPacingRefusesWithItsReasons) {
    bool newPlayer = true;
    ads.isNewPlayer = [&] { return newPlayer; };
    ads.Initialise();
    struct Step {
        double at;              // seconds since the start
        const char* placement;  // "" for a plain interstitial, "Rewarded" for a rewarded video
        bool won;               // the player has won a level by now
        const char* reason;     // "" when shown
    } steps[] = {
        {1, "", false, "new player"},    {2, "Pause", false, "new player"}, {3, "Rewarded", false, ""},
        {10, "", true, ""},              {20, "Rewarded", true, ""},        {50, "", true, "capped"},
        {60, "Pause", true, "capped"},   {101, "Pause", true, "capped on Pause"},
        {101.5, "", true, ""},           {150, "Rewarded", true, ""},       {200, "", true, ""},
        {300, "Pause", true, "capped on Pause"},                            {381, "Pause", true, ""},
    };
    double now = 0.0;
    for (const Step& s : steps) {
        SCOPED_TRACE(std::to_string(s.at) + " s " + s.placement);
        Seconds(s.at - now);
        now = s.at;
        newPlayer = !s.won;
        const bool rewarded = std::string(s.placement) == "Rewarded";
        const bool shown = rewarded ? ads.ShowRewarded([](bool, const std::string&) {}) : ads.ShowInterstitial(s.placement);
        EXPECT_EQ(shown, std::string(s.reason).empty());
        Seconds(0.05);  // a rewarded video ends in a later frame
        nlohmann::json request;
        for (auto& c : calls)
            if (!c.contains("ended") && c["call"] != "initialise") request = c;
        EXPECT_EQ(What(request), std::make_pair(std::string(s.reason).empty(), std::string(s.reason)));
        if (std::string(s.placement) == "Pause") {
            EXPECT_EQ(request["placement"], "Pause");
        }
    }
}

TEST_F(AdsTest, ThePacingIsSettingsAndAWrongKindKeepsTheDefault) {
    engine.settings["interstitialCapSeconds"] = 5;
    engine.settings["pauseInterstitialCapSeconds"] = "soon";
    engine.settings["interstitialsForNewPlayers"] = true;
    ads.isNewPlayer = [] { return true; };
    ads.Initialise();
    EXPECT_EQ(logs.size(), 1u) << "the pause setting is not a number";
    EXPECT_TRUE(ads.ShowInterstitial());
    Seconds(4.9);
    EXPECT_FALSE(ads.ShowInterstitial());
    Seconds(0.2);
    EXPECT_TRUE(ads.ShowInterstitial());
    Seconds(100);
    EXPECT_FALSE(ads.ShowInterstitial(Ads::kPausePlacement)) << "the pause keeps its 180 s";
    Seconds(81);
    EXPECT_TRUE(ads.ShowInterstitial(Ads::kPausePlacement));
}

}  // namespace
