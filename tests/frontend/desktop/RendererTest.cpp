// The window's drawing, in this process, into an offscreen framebuffer (SDL's offscreen driver gives a
// GL ES context through EGL on Mesa's software renderer): what scripts cannot reach.
#ifdef STREAK_HAS_DESKTOP
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <algorithm>
#include <memory>

#include "frontend/gl/AdOverlay.hpp"
#include "frontend/common/CanvasLayout.hpp"
#include "frontend/gl/FrameRenderer.hpp"
#include "frontend/desktop/GameWindow.hpp"
#include "frontend/gl/OffscreenTarget.hpp"
#include "frontend/gl/UiBatch.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Object.hpp"
#include "platform/core/Services.hpp"
#include "platform/anim/Animator.hpp"
#include "platform/look/Look.hpp"
#include "platform/model/ModelLibrary.hpp"
#include "platform/packages/Ads.hpp"
#include "platform/ui/Widgets.hpp"
#include "support/NoDisplay.hpp"

namespace {

using namespace frontend;
const glm::ivec2 kSize{640, 360};

struct Gl {
    GameWindow window;
    OffscreenTarget target;
    std::string error;
    bool ok = false;
    static Gl& Get() {
        static Gl gl;
        return gl;
    }

private:
    Gl() {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        GameWindow::Config c;
        c.hidden = true;
        c.vsync = false;
        c.allowOffscreen = true;
        c.width = kSize.x;
        c.height = kSize.y;
        ok = window.Open(c, error) && target.Create(kSize);
        if (!ok && error.empty()) error = "no offscreen framebuffer";
    }
};

struct Pixel {
    int r, g, b;
    int Distance(Pixel o) const { return std::abs(r - o.r) + std::abs(g - o.g) + std::abs(b - o.b); }
};

// A small world: a camera looking at a grey box on a green ground under a sky, and an empty canvas.
class Drawing : public ::testing::Test {
protected:
    platform::Engine e;
    platform::Object* camera = nullptr;
    platform::Object* canvas = nullptr;
    platform::Sky* sky = nullptr;
    std::unique_ptr<FrameRenderer> renderer;
    UiRenderer::Overlays overlays;
    AdOverlay ad;

    // The ads stand-in as the window drives it, its overlays drawn through `ad`.
    platform::Ads& DrivenAds() {
        auto& ads = platform::Ads::Of(e);
        ads.overlayDriven = true;
        ads.Initialise();
        overlays.ad = &ad;
        return ads;
    }
    std::vector<uint8_t> px;

    void SetUp() override {
        if (!Gl::Get().ok) {
            if (testing_support::MayRunWithoutDisplay()) GTEST_SKIP() << "no GL ES 3 context: " << Gl::Get().error;
            FAIL() << "no GL ES 3 context: " << Gl::Get().error << " (" << testing_support::kNoDisplayHint << ")";
        }
        auto& s = e.scenes.Current();
        camera = &s.CreateObject("Main Camera");
        camera->tag = "MainCamera";
        camera->Add<platform::Camera>();
        camera->transform.SetPosition({0, 1.5f, -6});
        sky = &s.CreateObject("Sky").Add<platform::Sky>();
        auto& ground = s.CreateObject("Ground").Add<platform::Model>();
        ground.shape = platform::Model::Shape::Plane;
        ground.size = {100, 1, 100};
        ground.color = {0.3f, 0.7f, 0.3f, 1};
        auto& box = s.CreateObject("Box");
        box.transform.SetPosition({0, 1, 0});
        auto& m = box.Add<platform::Model>();
        m.size = {2, 2, 2};
        m.color = {0.5f, 0.5f, 0.5f, 1};
        canvas = &s.CreateObject("Canvas");
        canvas->Add<platform::Canvas>();
        renderer = std::make_unique<FrameRenderer>();
        std::string error, warning;
        ASSERT_TRUE(renderer->Init(error, warning)) << error;
        EXPECT_EQ(warning, "") << "the font is found";
    }
    void Draw() {
        Gl::Get().target.Bind();
        renderer->Draw(e, kSize, overlays);
        px = Gl::Get().target.Read();
    }
    Pixel At(int x, int y) const {
        const uint8_t* p = &px[(size_t(y) * kSize.x + x) * 4];
        return {p[0], p[1], p[2]};
    }
    // A point of the reference canvas (origin bottom-left) in the picture (origin top-left).
    Pixel AtCanvas(glm::vec2 c) const {
        glm::vec2 w = CanvasLayout(glm::vec2(kSize)).ToWindow(c);
        return At(int(w.x), int(w.y));
    }
    int Count(glm::vec4 canvasRect, const std::function<bool(Pixel)>& test) const {
        CanvasLayout l{glm::vec2(kSize)};
        glm::vec2 a = l.ToWindow({canvasRect.x, canvasRect.y + canvasRect.w}), b = l.ToWindow({canvasRect.x + canvasRect.z, canvasRect.y});
        int n = 0;
        for (int y = int(a.y); y < int(b.y); ++y)
            for (int x = int(a.x); x < int(b.x); ++x) n += test(At(x, y));
        return n;
    }
    platform::Image& AddImage(glm::vec2 size) {
        auto& o = e.scenes.Current().CreateObject("Tile", canvas);
        auto& img = o.Add<platform::Image>();
        img.size = size;
        return img;
    }
};

TEST_F(Drawing, DownloadedPicturesShowUprightAndBarsCropFromTheLeft) {
    // Rows top to bottom: red, green / blue, white.
    auto tex = std::make_shared<platform::Texture>();
    tex->width = tex->height = 2;
    tex->pixels = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    auto& tile = AddImage({600, 600});
    tile.picture = platform::Picture::FromTexture(tex, {0, 0, 2, 2}, {0.5f, 0.5f});
    ASSERT_NE(tile.picture, nullptr);
    Draw();
    glm::vec2 c{960, 540};
    EXPECT_LE(AtCanvas(c + glm::vec2(-150, 150)).Distance({255, 0, 0}), 30) << "top-left";
    EXPECT_LE(AtCanvas(c + glm::vec2(150, 150)).Distance({0, 255, 0}), 30) << "top-right";
    EXPECT_LE(AtCanvas(c + glm::vec2(-150, -150)).Distance({0, 0, 255}), 30) << "bottom-left";
    EXPECT_LE(AtCanvas(c + glm::vec2(150, -150)).Distance({255, 255, 255}), 30) << "bottom-right";

    tile.SetFill(0.5f);
    Draw();
    EXPECT_LE(AtCanvas(c + glm::vec2(-150, 150)).Distance({255, 0, 0}), 30) << "the left half stays";
    EXPECT_GT(AtCanvas(c + glm::vec2(150, 150)).Distance({0, 255, 0}), 200) << "the right half is gone";
}

TEST_F(Drawing, AnInterstitialCoversTheScreenAndOffersItsCloseButtonAfterTwoSeconds) {
    auto& ads = DrivenAds();
    Draw();
    Pixel world = At(10, 350);
    ads.ShowInterstitial();
    ad.Update(ads, 0.0f);
    ad.Update(ads, 0.5f);
    Draw();
    EXPECT_GT(At(10, 350).Distance(world), 100) << "the world is covered";
    Pixel card = AtCanvas({960, 300});
    EXPECT_GT(card.r + card.g + card.b, 3 * 220) << "the ad's card";
    glm::vec4 close = AdOverlay::CloseButtonRect({1920, 1080});
    glm::vec2 rim{close.x + close.z / 2, close.y + close.w - 8};  // inside the button, above its text
    Pixel waiting = AtCanvas(rim);
    EXPECT_LT(waiting.r, 150) << "a grey countdown while it cannot close";
    ad.Update(ads, 1.6f);
    Draw();
    Pixel ready = AtCanvas(rim);
    EXPECT_GT(ready.r + ready.g + ready.b, 3 * 200) << "a white close button once it can";
}

TEST_F(Drawing, ARewardedVideoShowsItsCountdownBar) {
    auto& ads = DrivenAds();
    ads.ShowRewarded([](bool, const std::string&) {});
    ad.Update(ads, 0.0f);
    auto green = [](Pixel p) { return p.g > 150 && p.r < 80 && p.b < 120; };
    glm::vec4 bar{560, 270, 800, 54};  // under the card's middle (see UiRenderer::DrawAd)
    ad.Update(ads, 1.0f);
    Draw();
    int early = Count(bar, green);
    ad.Update(ads, 3.0f);
    Draw();
    int later = Count(bar, green);
    EXPECT_GT(early, 0);
    EXPECT_GT(later, early * 2) << "the bar fills as the video plays";
}

TEST_F(Drawing, TheCamerasBlurFlagSmearsTheWorld) {
    camera->transform.SetPosition({1.2f, 1.5f, -4});  // the box's edge off the middle, where blur shows
    auto inBetween = [&](Pixel p) {
        // Neither the box's grey nor the ground's green nor the sky: a smear.
        return p.Distance({0, 0, 0}) > 0 && std::abs(p.r - p.g) < 60 && p.Distance(At(0, 0)) > 40 && p.Distance(At(320, 180)) > 40 &&
               p.Distance(At(0, 359)) > 40;
    };
    Draw();
    int sharp = Count({0, 0, 1920, 1080}, inBetween);
    camera->Get<platform::Camera>()->motionBlur = true;
    Draw();
    int blurred = Count({0, 0, 1920, 1080}, inBetween);
    EXPECT_GT(blurred, sharp + 2000);
}

TEST_F(Drawing, TheSkyAndSunComeFromTheActiveSkyComponent) {
    camera->transform.SetEulerAngles({-30, 0, 0});  // look up into the sky
    sky->skyTop = {0.9f, 0.1f, 0.1f, 1};
    sky->skyHorizon = {1.0f, 0.6f, 0.3f, 1};
    Draw();
    Pixel evening = At(320, 10);
    EXPECT_GT(evening.r, evening.b + 80);
    sky->skyTop = {0.1f, 0.2f, 0.9f, 1};
    sky->skyHorizon = {0.7f, 0.8f, 1.0f, 1};
    Draw();
    Pixel day = At(320, 10);
    EXPECT_GT(day.b, day.r + 80);
    // A treatment switched off no longer lights the scene; the next one does.
    sky->GetObject().SetActive(false);
    auto& night = e.scenes.Current().CreateObject("Night").Add<platform::Sky>();
    night.skyTop = night.skyHorizon = {0.02f, 0.02f, 0.08f, 1};
    Draw();
    Pixel dark = At(320, 10);
    EXPECT_LT(dark.r + dark.g + dark.b, 80);
}

TEST_F(Drawing, MinimapShowsMarkersUntilTheGameHidesThem) {
    auto& enemy = e.scenes.Current().CreateObject("Enemy");
    enemy.transform.SetPosition({0, 0, 20});
    auto& marker = enemy.Add<platform::MinimapMarker>();
    marker.color = {1, 0, 1, 1};
    auto magenta = [](Pixel p) { return p.r > 200 && p.b > 200 && p.g < 80; };
    glm::vec4 map = UiRenderer::MinimapRect({1920, 1080});
    Draw();
    EXPECT_GT(Count(map, magenta), 8);
    int ahead = 0;
    glm::vec4 upperHalf{map.x, map.y + map.w / 2, map.z, map.w / 2};
    ahead = Count(upperHalf, magenta);
    EXPECT_GT(ahead, 8) << "an enemy ahead of the camera is up the map";
    marker.Hide();
    Draw();
    EXPECT_EQ(Count(map, magenta), 0);
}

TEST_F(Drawing, TheStatisticsLineIsDrawnWhenAskedFor) {
    auto light = [](Pixel p) { return p.g > 200 && p.r > 120 && p.b < 190; };
    glm::vec4 corner{0, 1080 - 70, 900, 70};
    Draw();
    int before = Count(corner, light);
    overlays.stats = "frame 16.7 ms (60 fps)  draw calls 9";
    Draw();
    EXPECT_GT(Count(corner, light), before + 100);
}

TEST_F(Drawing, AnObjectiveOutOfViewGetsAnArrowAtTheScreensEdge) {
    overlays.minimap = false;  // only the arrow may draw the marker's colour
    auto& goal = e.scenes.Current().CreateObject("Finish");
    auto& marker = goal.Add<platform::MinimapMarker>();
    marker.color = {1, 0, 1, 1};
    marker.objective = true;
    auto magenta = [](Pixel p) { return p.r > 200 && p.b > 200 && p.g < 80; };
    auto whole = glm::vec4(0, 0, 1920, 1080);
    auto middle = glm::vec4(300, 200, 1320, 680);
    struct Case {
        glm::vec3 at;
        bool arrow;
        glm::vec4 side;  // where the arrow must be (reference canvas units)
    };
    for (Case c : {Case{{0, 1, 20}, false, {}}, Case{{60, 1, 0}, true, {1620, 0, 300, 1080}},
                   Case{{-60, 1, 0}, true, {0, 0, 300, 1080}}, Case{{0, 1, -40}, true, {0, 0, 1920, 300}}}) {
        SCOPED_TRACE(c.at.x + c.at.z);
        goal.transform.SetPosition(c.at);
        Draw();
        if (!c.arrow) {
            EXPECT_EQ(Count(whole, magenta), 0) << "a goal in view needs no arrow";
            continue;
        }
        EXPECT_GT(Count(c.side, magenta), 100) << "the arrow points the way";
        EXPECT_EQ(Count(middle, magenta), 0) << "at the edge, not over the action";
    }
    marker.Hide();
    Draw();
    EXPECT_EQ(Count(whole, magenta), 0) << "a reached goal (hidden marker) has none";
}

TEST_F(Drawing, WithTheBannerUpATopAnchoredWidgetIsDrawnBelowIt) {
    auto& img = AddImage({200, 60});
    img.anchor = {0.5f, 1.0f};
    img.offset = {0, -30};
    img.color = {1, 0, 0, 1};
    auto red = [](Pixel p) { return p.r > 200 && p.g < 60 && p.b < 60; };
    platform::Ads::Of(e).Initialise();
    platform::Ads::Of(e).ShowBanner();
    overlays.banner = true;
    Draw();
    float band = platform::Ads::kBannerHeight;
    EXPECT_EQ(Count({0, 1080 - band, 1920, band}, red), 0) << "nothing of the screen under the banner";
    EXPECT_GT(Count({860, 1080 - band - 60, 200, 60}, red), 600) << "the widget just below it";
    // Its right end: the strip clear of its line of text.
    EXPECT_GT(AtCanvas({1800, 1080 - band / 2}).r, 220) << "the banner's light strip";
}

TEST_F(Drawing, EveryCharacterKindDrawsItsOwnBodyAndAClipMovesItFromItsBindPose) {
    // Each kind alone, 3 m in front of the camera and facing it: once in its bind pose (a clip it does not
    // have), once half way through a kick. The pictures of a kind differ, and so do two kinds' kicks.
    platform::ModelLibrary library(STREAK_DATA_DIR);
    e.scenes.Current().FindActiveByName("Box")->SetActive(false);
    auto picture = [&](const std::string& kind, const std::string& clip) {
        auto& o = e.scenes.Current().CreateObject(kind);
        o.transform.SetPosition({0, 0, -3});
        o.transform.SetEulerAngles({0, 180, 0});
        auto& m = o.Add<platform::Model>();
        m.model = {kind, library.Get(kind)};
        m.texture = kind == "Hero" ? "look red" : "";
        m.clip = "bind pose";
        if (!clip.empty()) {
            auto& a = o.Add<platform::Animator>();
            a.autoConsume = false;
            a.clip = clip;
            a.clipTime = 0.3f;
        }
        Draw();
        o.SetActive(false);
        return px;
    };
    auto differing = [](const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
        int n = 0;
        for (size_t i = 0; i + 3 < a.size(); i += 4)
            n += std::abs(a[i] - b[i]) + std::abs(a[i + 1] - b[i + 1]) + std::abs(a[i + 2] - b[i + 2]) > 60;
        return n;
    };
    const std::vector<uint8_t> empty = (Draw(), px);
    std::vector<std::pair<std::string, std::vector<uint8_t>>> kicks;
    for (const char* kind : {"Hero", "Thug", "Stoneman", "Superhero", "Woman", "Bystander"}) {
        std::vector<uint8_t> bind = picture(kind, ""), kick = picture(kind, "Kicking");
        EXPECT_GT(differing(bind, empty), 3000) << kind << " is drawn";
        EXPECT_GT(differing(bind, kick), 600) << kind << "'s kick moves it";
        for (auto& [other, picture] : kicks) EXPECT_GT(differing(kick, picture), 1500) << kind << " looks unlike " << other;
        kicks.push_back({kind, kick});
    }
}

// The window's renderer lets go of a character file's corners and pixels once they are uploaded, and goes on
// drawing it the same; the file keeps what posing it needs.
TEST_F(Drawing, AnUploadedCharacterFileLetsGoOfItsDataAndIsDrawnTheSame) {
    platform::ModelLibrary library(STREAK_DATA_DIR);
    e.scenes.Current().FindActiveByName("Box")->SetActive(false);
    const std::vector<uint8_t> empty = (Draw(), px);
    renderer->Scene().LetGoOfUploadedModels();
    auto file = library.Get("Thug");
    auto& o = e.scenes.Current().CreateObject("Thug");
    o.transform.SetPosition({0, 0, -3});
    o.transform.SetEulerAngles({0, 180, 0});
    o.Add<platform::Model>().model = {"Thug", file};
    const std::vector<uint8_t> first = (Draw(), px);
    ASSERT_FALSE(file->parts.empty());
    EXPECT_TRUE(file->LetGo());
    for (const platform::ModelPart& p : file->parts) EXPECT_TRUE(p.vertices.empty() && p.indices.empty());
    EXPECT_FALSE(file->skins.empty());
    Draw();
    EXPECT_NE(first, empty) << "the thug is drawn";
    EXPECT_EQ(px, first) << "and drawn the same once its data is gone";
}

// The world's programs are compiled as frames first need them; every one of them compiles.
TEST_F(Drawing, EveryWorldProgramCompiles) {
    SceneRenderer world;
    std::string error;
    ASSERT_TRUE(world.Init(error)) << error;
    EXPECT_TRUE(world.Prepare(error)) << error;
}

// A character between the camera and the hero fades through a fixed pattern of pixels: each pixel shows
// either the character's nearest surface exactly as it looks unfaded, or exactly what lies behind it. Blended,
// every pixel would be a mix, and the far limbs would show through the near ones.
TEST_F(Drawing, AFadedCharacterKeepsPartOfItsPixelsAndShowsOnlyItsNearSide) {
    e.scenes.Current().FindActiveByName("Box")->SetActive(false);
    auto& hero = e.scenes.Current().CreateObject("Hero");  // no body: only where the player stands
    hero.tag = "Player";
    auto& thug = e.scenes.Current().CreateObject("Thug");
    thug.transform.SetPosition({0, 0, -3});
    auto& m = thug.Add<platform::Model>();
    m.shape = platform::Model::Shape::Humanoid;
    m.size = {0.8f, 1.8f, 0.8f};
    m.color = {0.9f, 0.1f, 0.1f, 1};
    hero.transform.SetPosition({40, 0, 0});
    thug.SetActive(false);
    const std::vector<uint8_t> behind = (Draw(), px);
    thug.SetActive(true);
    const std::vector<uint8_t> whole = (Draw(), px);
    hero.transform.SetPosition({0, 0.9f, 3});  // now the thug stands in the way
    Draw();
    int body = 0, kept = 0, dropped = 0;
    for (size_t i = 0; i + 3 < px.size(); i += 4) {
        const uint8_t* w = &whole[i];
        if (w[0] < w[1] + 20 || w[0] < w[2] + 20) continue;  // not the red of the thug's clothes
        ++body;
        kept += std::equal(w, w + 3, &px[i]);
        dropped += std::equal(&behind[i], &behind[i] + 3, &px[i]);
    }
    ASSERT_GT(body, 1000);
    // (Where the legs stand over the blob shadow, the pixels dropped show the shadow, which is not behind.)
    EXPECT_GT(kept + dropped, body * 9 / 10) << "no pixel of the faded body is a blend";
    EXPECT_NEAR(double(kept) / body, 5.0 / 16.0, 0.06) << "the faded opacity's share of its pixels";
}

// The screens' flat shapes straight through the batch, on black.
class UiShapes : public ::testing::Test {
protected:
    UiBatch batch;
    std::vector<uint8_t> px;
    void SetUp() override {
        if (!Gl::Get().ok) {
            if (testing_support::MayRunWithoutDisplay()) GTEST_SKIP() << "no GL ES 3 context: " << Gl::Get().error;
            FAIL() << "no GL ES 3 context: " << Gl::Get().error << " (" << testing_support::kNoDisplayHint << ")";
        }
        std::string error;
        ASSERT_TRUE(batch.Init(error)) << error;
    }
    template <class F>
    void Draw(F&& shapes) {
        Gl::Get().target.Bind();
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        batch.Begin(kSize, 0, 0);
        shapes();
        batch.End();
        px = Gl::Get().target.Read();
    }
    // A pixel by the batch's coordinates (origin bottom-left).
    Pixel At(int x, int y) const {
        const uint8_t* p = &px[(size_t(kSize.y - 1 - y) * kSize.x + x) * 4];
        return {p[0], p[1], p[2]};
    }
};

TEST_F(UiShapes, AShapeOverAnotherOfADifferentKindStaysOverIt) {
    Draw([&] {
        batch.RoundRect({20, 20, 200, 200}, 16, {1, 0, 0, 1});    // red panel
        batch.Solid({120, 120, 200, 200}, {0, 1, 0, 1});          // green over its corner
        batch.RoundRect({200, 200, 80, 80}, 12, {0, 0, 1, 1});    // blue over the green only
        batch.RoundRect({400, 40, 100, 100}, 16, {1, 1, 0, 1});   // yellow, over nothing
        batch.Circle({160, 60}, 30, {1, 1, 1, 1}, 4);             // a white ring on the red
    });
    struct Case {
        int x, y;
        Pixel want;
        const char* what;
    } cases[] = {{60, 180, {255, 0, 0}, "red alone"},        {160, 160, {0, 255, 0}, "green over red"},
                 {240, 240, {0, 0, 255}, "blue over green"}, {300, 140, {0, 255, 0}, "green alone"},
                 {450, 90, {255, 255, 0}, "yellow alone"},   {188, 60, {255, 255, 255}, "the ring's rim"},
                 {160, 60, {255, 0, 0}, "red inside the ring"}};
    for (const Case& c : cases) EXPECT_LE(At(c.x, c.y).Distance(c.want), 3) << c.what;
}

TEST_F(UiShapes, TranslucentPanelsAndRingsHaveNoSeamsAndRoundCorners) {
    const glm::vec4 panel{40, 40, 300, 200}, frame{380, 40, 220, 200};
    const float radius = 24, border = 5;
    Draw([&] {
        batch.RoundRect(panel, radius, {1, 1, 1, 0.5f});
        batch.RoundRect(frame, radius, {1, 1, 1, 0.5f}, border);
    });
    // Every pixel of the panel clear of its corners and its edge's smoothing is the same half white: a
    // piece drawn twice or left out would show as a line.
    const Pixel half = At(int(panel.x + panel.z / 2), int(panel.y + panel.w / 2));
    EXPECT_NEAR(half.r, 128, 3);
    int uneven = 0;
    for (int y = int(panel.y) + 1; y < int(panel.y + panel.w) - 1; ++y)
        for (int x = int(panel.x) + 1; x < int(panel.x + panel.z) - 1; ++x) {
            bool corner = (x < panel.x + radius || x >= panel.x + panel.z - radius) &&
                          (y < panel.y + radius || y >= panel.y + panel.w - radius);
            if (!corner) uneven += At(x, y).Distance(half) > 0;
        }
    EXPECT_EQ(uneven, 0);
    EXPECT_EQ(At(int(panel.x) + 1, int(panel.y) + 1).r, 0) << "the corner is cut round";
    // The frame: its rim half white all round, nothing inside or outside it.
    for (auto [x, y] : {std::pair{frame.x + 2, frame.y + 100}, {frame.x + 110, frame.y + frame.w - 3},
                        {frame.x + frame.z - 3, frame.y + 60}, {frame.x + 110, frame.y + 2}})
        EXPECT_NEAR(At(int(x), int(y)).r, 128, 3) << "rim at " << x << ", " << y;
    int inside = 0;
    for (int y = int(frame.y + border) + 2; y < int(frame.y + frame.w - border) - 2; ++y)
        for (int x = int(frame.x + radius); x < int(frame.x + frame.z - radius); ++x) inside += At(x, y).r > 0;
    EXPECT_EQ(inside, 0);
}

// A screen's panels, rings, turned quads and words go in one call, however they interleave; the clip cuts
// its shapes to the same whole pixels as a scissor would, without ending the call.
TEST_F(UiShapes, AScreenIsOneCallAndItsClipCutsToWholePixels) {
    const int before = DrawCounter::Calls();
    Draw([&] {
        batch.RoundRect({20, 20, 260, 200}, 20, {0.2f, 0.2f, 0.6f, 1});
        batch.Solid({40, 40, 60, 20}, {1, 1, 0, 1});
        batch.Circle({200, 120}, 40, {1, 1, 1, 1}, 4);
        const glm::vec2 quad[4] = {{60, 150}, {120, 140}, {110, 200}, {50, 190}};
        batch.SolidQuad(quad, {1, 0, 1, 1});
        batch.Clip({300.4f, 100.6f, 99.2f, 80.0f});  // keeps x 300..399, y 100..179
        batch.Circle({350, 140}, 120, {0, 1, 0, 1});
        batch.NoClip();
        batch.RoundRect({120, 40, 120, 60}, 12, {1, 0, 0, 1});
    });
    EXPECT_EQ(DrawCounter::Calls() - before, 1);
    struct Case {
        int x, y;
        Pixel want;
        const char* what;
    } cases[] = {{30, 200, {51, 51, 153}, "the panel"},          {70, 50, {255, 255, 0}, "the bar on it"},
                 {238, 120, {255, 255, 255}, "the ring's rim"},   {200, 120, {51, 51, 153}, "the panel in the ring"},
                 {85, 170, {255, 0, 255}, "the turned quad"},     {180, 70, {255, 0, 0}, "the last panel on top"},
                 {300, 100, {0, 255, 0}, "the clip's first pixel"}, {399, 179, {0, 255, 0}, "the clip's last pixel"},
                 {299, 140, {0, 0, 0}, "left of the clip"},       {400, 140, {0, 0, 0}, "right of the clip"},
                 {350, 99, {0, 0, 0}, "under the clip"},          {350, 180, {0, 0, 0}, "over the clip"}};
    for (const Case& c : cases) EXPECT_LE(At(c.x, c.y).Distance(c.want), 3) << c.what;
}

}  // namespace
#endif
