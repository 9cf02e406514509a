/*
 * Checks the promo tiles through the game's own strip prefab, with the test in the feed's place: a
 * test writes a picture or link into the static KelmoAds slots, runs frames, and looks at the
 * tile's Image, its Button and the recorded events. A tile reads its slot when it starts and then
 * at two-second polls of game time, while a press reads the link afresh. The slots outlive an
 * engine, so the fixture clears them around each test. Components start during a frame, so tests
 * run at least one before looking at tiles.
 */
#include <gtest/gtest.h>

#include "crosspromo/CrossPromoSupport.hpp"
#include "crosspromo/KelmoAds.hpp"
#include "crosspromo/KelmoAdsCalling.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Object.hpp"
#include "platform/core/Services.hpp"
#include "platform/data/SceneLoader.hpp"
#include "platform/ui/Widgets.hpp"

using crosspromo_test::kFrame;
using game::KelmoAds;
using game::KelmoAdsCalling;
using platform::Engine;
using platform::Image;

namespace {

// Builds a square picture of one flat colour, four bytes per pixel, so side 16 needs 1024 bytes.
// Its rect covers the whole texture and its pivot is the centre.
std::shared_ptr<const platform::Picture> MakePicture(int side) {
    auto t = std::make_shared<platform::Texture>();
    t->width = t->height = side;
    t->pixels.assign(size_t(side) * side * 4, 200);
    return platform::Picture::FromTexture(t, {0, 0, float(side), float(side)}, {0.5f, 0.5f});
}

// The strip as the menu has it, built from the game's own prefab. Its feed component finds no internet here,
// so the tests fill the slots themselves.
class CrossPromoTiles : public ::testing::Test {
protected:
    Engine e;
    platform::SceneLoader loader{STREAK_DATA_DIR};
    // Addresses from "url" events, in the order they were opened; a refused link adds none.
    std::vector<std::string> urls;
    std::vector<std::string> logs;

    // Offline must be set before the first frame starts the feed, or it could fill the slots the
    // tests write themselves.
    void SetUp() override {
        KelmoAds::ResetForNewRun();
        e.services->offline = true;
        e.events.SetSink([this](const std::string& type, nlohmann::json f) {
            if (type == "url") urls.push_back(f["address"].get<std::string>());
            if (type == "log") logs.push_back(f["text"].get<std::string>());
        });
    }
    void TearDown() override { KelmoAds::ResetForNewRun(); }

    // The strip has not started when this returns: the next frame does that. glm takes w first, so
    // this quaternion is no rotation.
    platform::Object& AddStrip() {
        return platform::SceneLoader::Instantiate(loader.Prefab("CrossPromoStrip"), e.scenes.Current(), {},
                                                  glm::quat(1, 0, 0, 0));
    }
    // The lookup is not checked, so the strip has to be in the scene first.
    platform::Object& Tile(int k) { return *e.FindByName("Promo Tile " + std::to_string(k)); }
    Image& IconOf(int k) { return *Tile(k).Get<Image>(); }
    // Expects the button to take the press, so the tile needs its icon by then; what the press
    // opened is read from urls.
    void Press(int k) { EXPECT_TRUE(Tile(k).Get<platform::Button>()->Press()); }
    // Frames until `t` seconds of game time have passed since `from`.
    void RunUntilTime(double from, double t) {
        while (e.clock.Time() < from + t - 1e-6) e.Frame(kFrame);
    }
};

}  // namespace

TEST_F(CrossPromoTiles, StripHoldsFourFramedTilesAndTheFeed) {
    AddStrip();
    e.Frame(kFrame);
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        auto* tile = Tile(k).Get<KelmoAdsCalling>();
        ASSERT_NE(tile, nullptr);
        EXPECT_EQ(tile->index, k);
        // The tile must drive the Image on its own object, or its icon would turn up on a
        // neighbour.
        EXPECT_EQ(tile->Icon.Get(), &IconOf(k));
        EXPECT_FALSE(IconOf(k).Enabled()) << "no placeholder while the icon is missing";
        EXPECT_FALSE(Tile(k).Get<platform::Button>()->Enabled());
        EXPECT_EQ(IconOf(k).picture, nullptr);
    }
    auto* feed = e.FindByName("CrossPromo Feed")->Get<KelmoAds>();
    ASSERT_NE(feed, nullptr);
    EXPECT_EQ(feed->SelectAccount, game::AccountSelection::KelmoGames);
    auto settings = platform::ReadJsonFile(std::filesystem::path(STREAK_DATA_DIR) / "settings.json");
    EXPECT_EQ(feed->GameRateUsLink, settings.value("gameRateUsLink", ""));  // the game keeps itself out
    // Comparing the whole log also shows that nothing else in the prefab complained while
    // starting.
    EXPECT_EQ(logs, (std::vector<std::string>{"Error. Check internet connection!"}));
}

// One filled slot out of four separates the two rules: the panel follows the first icon, while
// each tile follows its own.
TEST_F(CrossPromoTiles, TheStripStaysHiddenUntilItsFirstIconAndThenShowsOnlyTilesWithIcons) {
    platform::Object& strip = AddStrip();
    auto& panel = *strip.Get<Image>();
    for (int i = 0; i < 60 * 30; ++i) e.Frame(kFrame);  // half a minute offline
    EXPECT_FALSE(panel.Enabled());
    for (int k = 0; k < 4; ++k) EXPECT_FALSE(IconOf(k).Enabled()) << k;

    KelmoAds::Instance1.sprite = MakePicture(16);
    while (!IconOf(1).picture) e.Frame(kFrame);
    EXPECT_TRUE(panel.Enabled()) << "the strip comes up with its first icon";
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(IconOf(k).Enabled(), k == 1) << k;
        EXPECT_EQ(Tile(k).Get<platform::Button>()->Enabled(), k == 1) << k;
    }
}

// The slot is filled before the strip exists, so a single frame is enough only if the tile reads
// its slot on starting instead of waiting for the first poll.
TEST_F(CrossPromoTiles, SlotFilledBeforeTheTileStartsShowsAtOnce) {
    KelmoAds::Instance2.sprite = MakePicture(16);
    AddStrip();
    e.Frame(kFrame);
    EXPECT_EQ(IconOf(2).picture, KelmoAds::Instance2.sprite);
    EXPECT_EQ(IconOf(1).picture, nullptr);
}

// Polls fall 2, 4 and 6 seconds after the start. A picture that arrives at 5 has missed the one at
// 4, so it shows at 6.
TEST_F(CrossPromoTiles, SlotFilledFiveSecondsAfterShowsAtTheSixSecondPoll) {
    AddStrip();
    e.Frame(kFrame);
    double start = e.clock.Time();
    RunUntilTime(start, 5.0);
    KelmoAds::Instance0.sprite = MakePicture(16);
    // Minus one means not seen yet, which keeps the first sighting; if the icon never came, the
    // check below would fail on it.
    double shownAt = -1;
    while (e.clock.Time() < start + 10.0) {
        e.Frame(kFrame);
        if (IconOf(0).picture && shownAt < 0) shownAt = e.clock.Time() - start;
    }
    // One and a half frames, 25 ms, allow for the poll landing on a frame boundary.
    EXPECT_NEAR(shownAt, 6.0, 1.5 * kFrame);
    EXPECT_EQ(IconOf(0).picture, KelmoAds::Instance0.sprite);
}

// The clock stops one second in, with the slot already filled. If polls counted frames or real
// time, the 600 stopped frames would bring the icon up; instead the remaining second runs off
// after the scale returns to 1.
TEST_F(CrossPromoTiles, PollingStandsStillWhileTheGameIsStopped) {
    AddStrip();
    e.Frame(kFrame);
    double start = e.clock.Time();
    RunUntilTime(start, 1.0);
    KelmoAds::Instance3.sprite = MakePicture(16);
    e.SetTimeScale(0.0f);
    for (int i = 0; i < 600; ++i) e.Frame(kFrame);  // ten seconds of frames, no game time
    EXPECT_EQ(IconOf(3).picture, nullptr);
    e.SetTimeScale(1.0f);
    while (!IconOf(3).picture) e.Frame(kFrame);
    EXPECT_NEAR(e.clock.Time() - start, 2.0, 1.5 * kFrame);  // the first poll, two seconds of game time in
}

TEST_F(CrossPromoTiles, PressOpensTheSlotsCurrentLinkAndNothingWithoutOne) {
    KelmoAds::Instance1.sprite = MakePicture(16);  // the tile is up, and so can be pressed
    AddStrip();
    e.Frame(kFrame);
    Press(1);  // no link yet (no internet, or the feed still loading)
    EXPECT_TRUE(urls.empty());
    // The link changes between presses with no frame run, so a tile that kept a copy of it would
    // open the wrong address.
    KelmoAds::Instance1.link = "https://play.example.com/store/apps/details?id=one";
    Press(1);
    KelmoAds::Instance1.link = "https://play.example.com/store/apps/details?id=two";
    Press(1);
    EXPECT_EQ(urls, (std::vector<std::string>{"https://play.example.com/store/apps/details?id=one",
                                              "https://play.example.com/store/apps/details?id=two"}));
    // Counted from here because the offline feed has already logged; four refused links must add
    // exactly four lines.
    size_t logged = logs.size();
    for (const char* bad : {"", "javascript:alert(1)", "file:///etc/passwd", "intent://x#Intent;end"}) {
        KelmoAds::Instance1.link = bad;
        Press(1);
    }
    EXPECT_EQ(urls.size(), 2u);  // the opener refuses all but http and https
    EXPECT_EQ(logs.size(), logged + 4);
}

TEST_F(CrossPromoTiles, AFeedLinkIsCheckedAndOpenedPercentEncodedOrRefused) {
    std::vector<std::string> opened;
    // Receives the address as it is finally handed on, so the test can compare it with the one in
    // the "url" event.
    e.services->opener = [&](const std::string& a) { opened.push_back(a); };
    KelmoAds::Instance1.sprite = MakePicture(16);
    AddStrip();
    e.Frame(kFrame);
    // Here the odd characters stand in the host part, where the link is refused outright; the same
    // kind of characters in a path are encoded further down.
    for (const char* bad : {"http://evil@host/x", "http://ho'st/", "http://x$(touch${IFS}f)/", "http://x`id`/"}) {
        KelmoAds::Instance1.link = bad;
        Press(1);
        ASSERT_FALSE(logs.empty());
        EXPECT_EQ(logs.back().rfind(std::string("Refused to open \"") + bad + "\": ", 0), 0u) << logs.back();
    }
    EXPECT_TRUE(opened.empty());
    KelmoAds::Instance1.link = "http://x/$(touch${IFS}f)'\"";
    Press(1);
    // In the path, $ becomes %24, the brackets %28 and %29, the braces %7B and %7D, and the quotes
    // %27 and %22. The opener and the event must carry this same text.
    const std::vector<std::string> encoded = {"http://x/%24%28touch%24%7BIFS%7Df%29%27%22"};
    EXPECT_EQ(opened, encoded);
    EXPECT_EQ(urls, encoded);
}

TEST_F(CrossPromoTiles, IndexOutsideTheFourSlotsMakesTheTileInert) {
    // All four slots are filled first, so a tile that stays empty can only owe it to its index.
    for (int k = 0; k < 4; ++k) {
        KelmoAds::SlotAt(k)->link = "https://play.example.com/store/apps/details?id=" + std::to_string(k);
        KelmoAds::SlotAt(k)->sprite = MakePicture(8);
    }
    // One below the range, one just past its end and one far outside.
    for (int index : {-1, 4, 100}) {
        SCOPED_TRACE(index);
        auto& o = e.scenes.Current().CreateObject("Odd Tile");
        auto& image = o.Add<Image>();
        auto& tile = o.Add<KelmoAdsCalling>();
        tile.index = index;
        // Five seconds of game time take in the start and the polls at 2 and 4 seconds.
        for (int i = 0; i < 300; ++i) e.Frame(kFrame);
        EXPECT_EQ(image.picture, nullptr);
        // Called directly, since this bare tile has no button to press.
        tile.OpenUrl();
        EXPECT_TRUE(urls.empty());
    }
}
