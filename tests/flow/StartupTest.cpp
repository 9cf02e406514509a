// The start-up scene as shipped: the consent dialog on the first run, the hand-over on later runs.
#include "flow/MenuWorld.hpp"
#include "platform/packages/Ads.hpp"

namespace flow_test {
namespace {

using game::keys::PersonalAds;
using game::keys::PlayFirst;

class StartupTest : public MenuWorld {};

TEST_F(StartupTest, FirstRunShowsTheDialogAndWaitsForAnAnswer) {
    engine.SetTimeScale(0.0f);  // left stopped by whoever ran before: start-up sets it going again
    Load("Startup");
    EXPECT_EQ(engine.clock.Scale(), 1.0f);
    Seconds(5.0);
    EXPECT_EQ(SceneName(), "Startup");
    EXPECT_TRUE(On("/Canvas/Dialog"));
    EXPECT_TRUE(Ads("consent").empty());
    EXPECT_TRUE(Ads("initialise").empty());

    Press("Privacy Policy");  // opens the page and leaves the dialog up
    Frame();
    auto urls = Of("url");
    ASSERT_EQ(urls.size(), 1u);
    EXPECT_EQ(urls[0]["address"], engine.settings["privacyPolicyLink"]);
    EXPECT_EQ(SceneName(), "Startup");
    EXPECT_TRUE(On("/Canvas/Dialog"));
}

struct Answer {
    const char* button;
    int personalAds;
    bool adsStarted;
};

class StartupAnswerTest : public MenuWorld, public ::testing::WithParamInterface<Answer> {};

TEST_P(StartupAnswerTest, TheAnswerIsStoredAndTheMenuFollowsOnlyOkStartsTheAds) {
    const Answer& a = GetParam();
    Load("Startup");
    Frame();
    Press(a.button);
    Frame();
    EXPECT_EQ(SceneName(), "Menu");
    EXPECT_EQ(engine.scenes.Current().BuildIndex(), 1);
    EXPECT_EQ(Prefs().GetInt(PlayFirst), 1);
    EXPECT_EQ(Prefs().GetInt(PersonalAds), a.personalAds);
    EXPECT_EQ(platform::Ads::Of(engine).Initialised(), a.adsStarted);
    auto consent = Ads("consent");
    if (a.adsStarted) {
        ASSERT_EQ(consent.size(), 1u);
        EXPECT_EQ(consent[0]["value"], true);
        EXPECT_EQ(platform::Ads::Of(engine).InitialiseCount(), 1);
    } else {
        EXPECT_TRUE(consent.empty());  // a decline tells the package nothing in this process
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, StartupAnswerTest, ::testing::Values(Answer{"Ok", 1, true}, Answer{"No", 0, false}),
                         [](const auto& info) { return std::string(info.param.button); });

struct LaterRun {
    int personalAds;  // the stored answer
    bool consent;     // what the ads package is told
};

class LaterRunTest : public MenuWorld, public ::testing::WithParamInterface<LaterRun> {};

TEST_P(LaterRunTest, DialogClosesAtOnceAdsHearTheStoredAnswerAndTheMenuFollowsOneSecondLater) {
    Prefs().SetInt(PlayFirst, 1);
    Prefs().SetInt(PersonalAds, GetParam().personalAds);
    Load("Startup");
    EXPECT_FALSE(On("/Canvas/Dialog"));
    auto consent = Ads("consent");
    ASSERT_EQ(consent.size(), 1u);
    EXPECT_EQ(consent[0]["value"], GetParam().consent);  // a "No" is never turned into a yes
    EXPECT_EQ(platform::Ads::Of(engine).InitialiseCount(), 1);
    // The consent comes before the initialisation.
    size_t consentAt = 0, initAt = 0;
    for (size_t i = 0; i < events.size(); ++i) {
        if (events[i].value("call", "") == "consent") consentAt = i;
        if (events[i].value("call", "") == "initialise") initAt = i;
    }
    EXPECT_LT(consentAt, initAt);

    Seconds(0.95);
    EXPECT_EQ(SceneName(), "Startup");  // not at once
    Seconds(0.1);
    EXPECT_EQ(SceneName(), "Menu");
    auto scenes = Of("scene");
    ASSERT_EQ(scenes.size(), 2u);
    EXPECT_NEAR(scenes[1]["gameTime"].get<double>(), 1.0, 1.5 / 60);
    EXPECT_EQ(Prefs().GetInt(PersonalAds), GetParam().personalAds);  // nothing rewritten
}

INSTANTIATE_TEST_SUITE_P(StoredAnswers, LaterRunTest, ::testing::Values(LaterRun{1, true}, LaterRun{0, false}),
                         [](const auto& info) { return info.param.consent ? "AfterOk" : "AfterNo"; });

TEST_F(StartupTest, TheAdsPackageIsStartedAtMostOncePerProcess) {
    Prefs().SetInt(PlayFirst, 1);
    Prefs().SetInt(PersonalAds, 1);
    Load("Startup");
    Seconds(1.1);
    ASSERT_EQ(SceneName(), "Menu");
    Load("Startup");  // the start-up scene again in the same process
    Seconds(1.1);
    EXPECT_EQ(platform::Ads::Of(engine).InitialiseCount(), 1);
    EXPECT_EQ(Ads("initialise").size(), 1u);
    EXPECT_EQ(Ads("consent").size(), 1u);
}

TEST_F(StartupTest, TheSessionObjectOutlivesTheSceneLoads) {
    Prefs().SetInt(PlayFirst, 1);
    Load("Startup");
    Seconds(1.1);
    ASSERT_EQ(SceneName(), "Menu");
    Object* kept = engine.scenes.Persistent().FindPath("/Session");
    ASSERT_NE(kept, nullptr);
    EXPECT_TRUE(kept->ActiveInHierarchy());
    EXPECT_EQ(engine.scenes.Current().FindPath("/Session"), nullptr);
}

}  // namespace
}  // namespace flow_test
