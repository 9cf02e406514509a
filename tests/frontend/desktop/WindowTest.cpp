// The real game window under a virtual X display (Xvfb, started here on a free display number): scripts
// drive the game and take screenshots, which are checked for what a player would see. Widget positions
// come from the scene files themselves, laid out as the window lays them out.
#ifdef STREAK_HAS_DESKTOP
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

#include "frontend/common/CanvasLayout.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Object.hpp"
#include "platform/core/Services.hpp"
#include "platform/data/SceneLoader.hpp"
#include "platform/packages/Ads.hpp"
#include "platform/ui/Widgets.hpp"
#include "support/GameRun.hpp"
#include "support/NoDisplay.hpp"
#include "support/Xvfb.hpp"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using testing_support::Quote;
using testing_support::TempDir;

const glm::vec2 kWindow{1280, 720};

using testing_support::Xvfb;

struct Rgb {
    int r = 0, g = 0, b = 0;
    int Distance(const Rgb& o) const { return std::abs(r - o.r) + std::abs(g - o.g) + std::abs(b - o.b); }
};

struct Png {
    int width = 0, height = 0;
    std::vector<unsigned char> px;
    bool Load(const fs::path& file) {
        int n = 0;
        unsigned char* data = stbi_load(file.c_str(), &width, &height, &n, 3);
        if (!data) return false;
        px.assign(data, data + size_t(width) * height * 3);
        stbi_image_free(data);
        return true;
    }
    Rgb At(int x, int y) const {
        x = std::clamp(x, 0, width - 1);
        y = std::clamp(y, 0, height - 1);
        const unsigned char* p = &px[(size_t(y) * width + x) * 3];
        return {p[0], p[1], p[2]};
    }
    // Distinct colours (in steps of 16 per channel) over the whole picture.
    size_t Colours() const {
        std::map<int, int> seen;
        for (size_t i = 0; i < px.size(); i += 3) seen[(px[i] >> 4) << 8 | (px[i + 1] >> 4) << 4 | (px[i + 2] >> 4)]++;
        return seen.size();
    }
};

// A pixel rectangle of the screenshot (x, y from the top-left, width, height).
struct Box {
    int x, y, w, h;
};

// Pixels in `box` that stand out from its most common colour: the strokes of text or of a drawing.
int Ink(const Png& png, Box box) {
    std::map<int, int> counts;
    for (int y = box.y; y < box.y + box.h; ++y)
        for (int x = box.x; x < box.x + box.w; ++x) {
            Rgb c = png.At(x, y);
            counts[(c.r >> 3) << 10 | (c.g >> 3) << 5 | (c.b >> 3)]++;
        }
    int key = std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
    Rgb bg{((key >> 10) & 31) << 3, ((key >> 5) & 31) << 3, (key & 31) << 3};
    int ink = 0;
    for (int y = box.y; y < box.y + box.h; ++y)
        for (int x = box.x; x < box.x + box.w; ++x) ink += png.At(x, y).Distance(bg) > 150;
    return ink;
}

// Scenes of a content directory, built as the game builds them, for the widgets' places and colours; with
// `banner`, screens are laid out below the banner, as the window lays them out while one shows.
class SceneData {
public:
    // `banner`: the pictures were taken with the menu's banner up, so the screens lie below it.
    explicit SceneData(const fs::path& content, bool banner = false) : loader_(content), banner_(banner) {}
    platform::Object* Find(const std::string& scene, const std::string& path) {
        auto it = scenes_.find(scene);
        if (it == scenes_.end()) it = scenes_.emplace(scene, loader_.Build(scene, -1, loader_.Read(scene))).first;
        return it->second->FindPath(path);
    }
    // Where a widget lands in a 1280 x 720 screenshot.
    Box BoxOf(const platform::Widget& w) const {
        platform::ScreenInsets insets;
        if (banner_) insets.top = BannerPixels();
        frontend::CanvasLayout layout(kWindow, {1920.0f, 1080.0f}, insets);
        glm::vec4 r = layout.ToPixels(layout.RectOf(w));
        return {int(r.x), int(kWindow.y - r.y - r.w), int(r.z), int(r.w)};
    }
    // The banner's height in a 1280 x 720 screenshot.
    static int BannerPixels() { return int(platform::Ads::kBannerHeight * frontend::CanvasLayout(kWindow).Scale()); }

private:
    platform::Engine engine_;
    platform::SceneLoader loader_;
    bool banner_ = false;
    std::map<std::string, std::unique_ptr<platform::Scene>> scenes_;
};

struct WindowRun {
    int status = -1;
    std::string output;
    fs::path shots;
};

WindowRun RunWindow(const fs::path& dir, const std::string& script, const std::vector<std::string>& extra,
                    const std::string& display) {
    fs::create_directories(dir);
    std::ofstream(dir / "script.txt") << script;
    WindowRun run;
    run.shots = dir / "shots";
    std::string cmd = "env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=" + display + " LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy " +
                      Quote(STREAK_BINARY) + " --data-dir " + Quote((dir / "data").string()) + " --script " +
                      Quote((dir / "script.txt").string()) + " --screenshot-dir " + Quote(run.shots.string());
    for (auto& a : extra) cmd += " " + Quote(a);
    cmd += " > " + Quote((dir / "output.txt").string()) + " 2>&1 < /dev/null";
    int raw = std::system(cmd.c_str());
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::stringstream ss;
    ss << std::ifstream(dir / "output.txt").rdbuf();
    run.output = ss.str();
    return run;
}

const fs::path kGameData = fs::path(STREAK_TEST_DIR) / ".." / "data";
const fs::path kOwnContent = fs::path(STREAK_TEST_DIR) / "frontend" / "desktop" / "content";

// What a player must see of a widget: a button's face in its own colour (read beside the label), or a
// text's strokes.
void ExpectButton(const Png& png, SceneData& data, const std::string& scene, const std::string& path) {
    SCOPED_TRACE(path);
    platform::Object* o = data.Find(scene, path);
    ASSERT_NE(o, nullptr) << "no such object in " << scene;
    auto* b = o->Get<platform::Button>();
    ASSERT_NE(b, nullptr);
    Box box = data.BoxOf(*b);
    Rgb want{int(b->color.r * 255), int(b->color.g * 255), int(b->color.b * 255)};
    // A see-through button mixes with what is behind it; allow for that much.
    int slack = int((1.0f - b->color.a) * 3 * 255) + 40;
    // Beside the label: by the left edge, and above the letters.
    Rgb left = png.At(box.x + std::max(3, box.w / 25), box.y + box.h / 2), top = png.At(box.x + box.w / 2, box.y + box.h / 9);
    Rgb got = left.Distance(want) < top.Distance(want) ? left : top;
    EXPECT_LE(got.Distance(want), slack) << "face colour " << got.r << "," << got.g << "," << got.b << " wanted "
                                         << want.r << "," << want.g << "," << want.b;
    if (!b->label.empty()) EXPECT_GT(Ink(png, box), 30) << "the label is drawn";
}

void ExpectText(const Png& png, SceneData& data, const std::string& scene, const std::string& path, int minInk) {
    SCOPED_TRACE(path);
    platform::Object* o = data.Find(scene, path);
    ASSERT_NE(o, nullptr) << "no such object in " << scene;
    auto* t = o->Get<platform::Text>();
    ASSERT_NE(t, nullptr);
    EXPECT_GT(Ink(png, data.BoxOf(*t)), minInk) << "text \"" << t->text << "\" is drawn";
}

void ExpectNotBlank(const Png& png) {
    ASSERT_EQ(png.width, 1280);
    ASSERT_EQ(png.height, 720);
    EXPECT_GT(png.Colours(), 40u) << "a picture, not a blank screen";
}

class GameWindow : public ::testing::Test {
protected:
    void SetUp() override {
        if (!Xvfb::Get().Up()) {
            if (testing_support::MayRunWithoutDisplay()) GTEST_SKIP() << Xvfb::Get().Why();
            FAIL() << Xvfb::Get().Why() << " (" << testing_support::kNoDisplayHint << ")";
        }
    }
    // Runs `script` once per suite under `key` and keeps its screenshots.
    static const WindowRun& Cached(const std::string& key, const std::string& script, const std::vector<std::string>& extra) {
        static std::map<std::string, WindowRun> runs;
        static TempDir dir("window");
        auto it = runs.find(key);
        if (it == runs.end()) it = runs.emplace(key, RunWindow(dir.path / key, script, extra, Xvfb::Get().Display())).first;
        return it->second;
    }
    static Png Shot(const WindowRun& run, const std::string& name) {
        Png png;
        EXPECT_TRUE(png.Load(run.shots / (name + ".png"))) << name << ".png was not saved\n" << run.output;
        return png;
    }
};

// The runs the screens are taken in, each played once per suite.
enum class Play {
    Tour,     // start-up to the shop, as a new player goes, with a look at the settings on the way
    Journey,  // start-up to level 1 through the menu (its banner stays up), the cutscene skipped
    Fight,  // level 1 fought and won with the real controls (the same script wins it headless)
    City,   // the renderer's own scene: every shape, a sky, the minimap, a greyed button
};

struct Screen;

class GameScreen : public GameWindow, public ::testing::WithParamInterface<Screen> {
protected:
    static const WindowRun& Played(Play which) {
        switch (which) {
            case Play::Tour:
                return Cached("tour", "frames 10\nscreenshot consent\npress Ok\nwait 2.5\nscreenshot menu\npress Settings\nframes 2\n"
                                      "screenshot settings\npress Cross\nframes 2\npress Play\nwait 1\nscreenshot shop\n"
                                      "wait 0.6\nscreenshot shop-turned\n", {});
            case Play::Journey:
                return Cached("journey",
                              "frames 10\npress Ok\nwait 2.5\npress Play\nwait 1\npress Next\nwait 1\nscreenshot levels\n"
                              "press Level 2 Lock\nframes 2\nscreenshot locked\npress Level 1\nwait 2\nscreenshot cutscene\n"
                              "press Skip\nframes 2\nscreenshot skipped\nwait 5.5\nscreenshot objective\npress Objective Next\n"
                              "wait 1\nscreenshot hud\npress Pause\nframes 2\nscreenshot pause\npress Resume\nframes 2\n"
                              "focus lost\nframes 3\nscreenshot away\n",
                              {});
            case Play::Fight: {
                // The headless winning script, with a picture taken 0.2 s after the first punch (a screenshot
                // takes no frames, so the fight plays out the same).
                std::string script = testing_support::ReadTestScript("level1.txt");
                const std::string firstPunch = "press Punch\nwait 1.1\n";
                script.replace(script.find(firstPunch), firstPunch.size(),
                               "screenshot before-punch\npress Punch\nwait 0.12\nscreenshot sparks\nwait 0.08\n"
                               "screenshot fight\nwait 0.9\n");
                return Cached("fight", script + "wait 6\nscreenshot won\n", {"--level", "1", "--seed", "3"});
            }
            case Play::City:
                return Cached("city", "frames 3\nscreenshot city\n", {"--content-dir", kOwnContent.string(), "--scene", "City"});
        }
        throw std::logic_error("no such run");
    }
};

// Checks of a screen's own beyond its buttons and texts.
using ScreenCheck = void (*)(const Png&, SceneData&);

// One screen a player meets: the run and picture it is taken from, the scene its widgets come from, the
// buttons that must show in their colours and the texts (with the least ink their strokes make).
struct Screen {
    const char* name;
    Play run;
    const char* shot;
    const char* scene;
    std::vector<std::string> buttons;
    std::vector<std::pair<std::string, int>> texts;
    ScreenCheck more = nullptr;
    bool banner = false;  // taken with the menu's banner up
};

void PrintTo(const Screen& s, std::ostream* os) { *os << s.name; }

void MenuBanner(const Png& png, SceneData&) {
    // The menu asks for a banner: a light strip across the top with its text.
    Rgb strip = png.At(640, 5);
    EXPECT_GT(strip.r + strip.g + strip.b, 3 * 220) << "the banner's strip";
    EXPECT_GT(Ink(png, {80, 5, 700, 60}), 200) << "the banner's text";
}

void ShopPortrait(const Png& png, SceneData& data) {
    // The first look's portrait, drawn from its picture name.
    auto* item = data.Find("Menu", "/Canvas/Character Selection/Background/Item 1");
    ASSERT_NE(item, nullptr);
    EXPECT_GT(Ink(png, data.BoxOf(*item->Get<platform::Image>())), 500);
}

void FightHud(const Png& png, SceneData& data) {
    // The health bar's fill in its colour.
    auto* fill = data.Find("Game", "/Canvas/Health Bar/Fill");
    ASSERT_NE(fill, nullptr);
    auto* fillImage = fill->Get<platform::Image>();
    Box hb = data.BoxOf(*fillImage);
    Rgb bar = png.At(hb.x + 6, hb.y + hb.h / 2);
    EXPECT_LE(bar.Distance({int(fillImage->color.r * 255), int(fillImage->color.g * 255), int(fillImage->color.b * 255)}), 40);
    // The joystick's rim and thumb stand out from the street behind them.
    auto* stick = data.Find("Game", "/Canvas/Joystick");
    ASSERT_NE(stick, nullptr);
    EXPECT_GT(Ink(png, data.BoxOf(*stick->Get<platform::Joystick>())), 300);
    // The world: the middle of the screen (the hero among the thugs) is no flat colour, and there is sky.
    EXPECT_GT(Ink(png, {440, 200, 400, 320}), 2000);
    int blue = 0;
    for (int y = 0; y < 360; y += 2)
        for (int x = 0; x < 1280; x += 2) {
            Rgb c = png.At(x, y);
            blue += c.b > c.r + 30;
        }
    EXPECT_GT(blue, 1000) << "blue sky above the street";
}

void CityGreyButtonMinimapAndSky(const Png& png, SceneData& data) {
    // A button that cannot be pressed is greyed: duller than its own colour.
    auto* fireObject = data.Find("City", "/Canvas/Fireball");
    ASSERT_NE(fireObject, nullptr);
    Box fb = data.BoxOf(*fireObject->Get<platform::Button>());
    Rgb dull = png.At(fb.x + fb.w / 25, fb.y + fb.h / 2);
    EXPECT_LT(std::max({dull.r, dull.g, dull.b}) - std::min({dull.r, dull.g, dull.b}), 100) << "little colour left";
    EXPECT_LT(dull.r, 200);
    // The minimap in the top-right corner: its white rim and the markers' dots.
    EXPECT_GT(Ink(png, {1050, 110, 220, 220}), 400);
    // The sky at the top of the street, in the scene's sky colours (blue over white).
    Rgb sky = png.At(640, 120);
    EXPECT_GT(sky.b, 200);
}

// With the banner up: its strip across the top, and nothing of the screen's own drawn over it.
void BannerOnTop(const Png& png, SceneData&) {
    int h = SceneData::BannerPixels();
    for (int x : {300, 640, 1260}) {
        Rgb strip = png.At(x, h / 2 + 8);
        EXPECT_GT(strip.r + strip.g + strip.b, 3 * 220) << "the banner's strip at x " << x;
    }
    EXPECT_GT(Ink(png, {80, 5, 700, h - 10}), 200) << "the banner's text";
}

void SettingsBlockTheMenu(const Png& png, SceneData& data) {
    BannerOnTop(png, data);
    // The popup lies over the menu's buttons: the middle of "Rate Us" is the popup's colour now.
    auto* panel = data.Find("Menu", "/Canvas/Settings");
    ASSERT_NE(panel, nullptr);
    Box b = data.BoxOf(*panel->Get<platform::Image>());
    Rgb inside = png.At(b.x + 30, b.y + b.h / 2);
    EXPECT_LT(inside.Distance({31, 41, 71}), 60) << "the popup's own colour";
}

void HudBelowTheBanner(const Png& png, SceneData& data) {
    BannerOnTop(png, data);
    // The health bar's fill, in its colour, below the banner.
    auto* fill = data.Find("Game", "/Canvas/Health Bar/Fill")->Get<platform::Image>();
    Box hb = data.BoxOf(*fill);
    EXPECT_GT(hb.y, SceneData::BannerPixels());
    Rgb bar = png.At(hb.x + 6, hb.y + hb.h / 2);
    EXPECT_LE(bar.Distance({int(fill->color.r * 255), int(fill->color.g * 255), int(fill->color.b * 255)}), 40);
    EXPECT_GT(data.BoxOf(*data.Find("Game", "/Game Menu/Pause")->Get<platform::Button>()).y, SceneData::BannerPixels());
}

void LockSaysWhatOpensIt(const Png& png, SceneData& data) {
    BannerOnTop(png, data);
    EXPECT_GT(Ink(png, data.BoxOf(*data.Find("Menu", "/Canvas/Level Selection/Locked Message")->Get<platform::Text>())), 300);
}

const Screen kScreens[] = {
    {"ConsentDialog", Play::Tour, "consent", "Startup", {"/Canvas/Dialog/Ok", "/Canvas/Dialog/No"},
     {{"/Canvas/Dialog/Title", 60}, {"/Canvas/Dialog/Message", 500}}},
    {"MainMenuWithItsBanner", Play::Tour, "menu", "Menu", {"/Canvas/Main Menu/Play", "/Canvas/Main Menu/Exit"},
     {{"/Canvas/Main Menu/Title", 60}}, MenuBanner, true},
    {"SettingsPopupOverTheMenu", Play::Tour, "settings", "Menu", {"/Canvas/Settings/Reset", "/Canvas/Settings/Cross"},
     {{"/Canvas/Settings/Title", 60}, {"/Canvas/Settings/Volume Label", 60}}, SettingsBlockTheMenu, true},
    {"Shop", Play::Tour, "shop", "Menu",
     {"/Canvas/Character Selection/Background/Next", "/Canvas/Character Selection/Background/Next Car"},
     {{"/Canvas/Character Selection/Background/Energy Label", 20}}, ShopPortrait, true},
    {"LevelSelectionBelowTheBanner", Play::Journey, "levels", "Menu",
     {"/Canvas/Level Selection/Level 1", "/Canvas/Level Selection/Level Back"},
     {{"/Canvas/Level Selection/Title", 60}}, BannerOnTop, true},
    {"LockedLevelSaysWhatOpensIt", Play::Journey, "locked", "Menu", {"/Canvas/Level Selection/Level 1"}, {},
     LockSaysWhatOpensIt, true},
    {"CutsceneWithItsSkipButton", Play::Journey, "cutscene", "Menu", {"/Cutscene Canvas/Skip"}, {}, BannerOnTop, true},
    {"SkippedCutsceneShowsTheLoadingScreen", Play::Journey, "skipped", "Menu", {},
     {{"/Loading Canvas/Loading Screen/Title", 60}, {"/Loading Canvas/Loading Screen/Hint", 200}}, BannerOnTop, true},
    {"ObjectiveBelowTheBanner", Play::Journey, "objective", "Game", {"/Canvas/Objective/Objective Next"},
     {{"/Canvas/Objective/Objective Title", 60}}, BannerOnTop, true},
    {"LevelOneHudReachedThroughTheMenu", Play::Journey, "hud", "Game",
     {"/Canvas/Foot Controls/Punch", "/Canvas/Foot Controls/Kick", "/Game Menu/Pause"},
     {{"/Canvas/Countdown", 60}, {"/Canvas/Enemy Count", 20}, {"/Canvas/Enemies Label", 60}}, HudBelowTheBanner, true},
    {"PauseMenuBelowTheBanner", Play::Journey, "pause", "Game",
     {"/Game Menu/Pause Menu/Resume", "/Game Menu/Pause Menu/Main Menu"}, {{"/Game Menu/Pause Menu/Pause Title", 60}},
     BannerOnTop, true},
    {"FocusLostPausesTheLevel", Play::Journey, "away", "Game", {"/Game Menu/Pause Menu/Resume"},
     {{"/Game Menu/Pause Menu/Pause Title", 60}}, BannerOnTop, true},
    {"LevelOneHudInAFight", Play::Fight, "fight", "Game",
     {"/Canvas/Foot Controls/Punch", "/Canvas/Foot Controls/Kick", "/Canvas/Foot Controls/Fireball",
      "/Canvas/Foot Controls/Storm"},
     {{"/Canvas/Countdown", 60}}, FightHud},
    {"LevelWonPanel", Play::Fight, "won", "Game", {"/Canvas/Level Won/Next", "/Canvas/Level Won/Main Menu"},
     {{"/Canvas/Level Won/Level Won Title", 60}}},
    {"CityOfEveryShapeWithMinimap", Play::City, "city", "City", {"/Canvas/Punch"}, {{"/Canvas/Timer", 60}},
     CityGreyButtonMinimapAndSky},
};

TEST_P(GameScreen, ShowsWhatAPlayerMustSee) {
    const Screen& screen = GetParam();
    const WindowRun& run = Played(screen.run);
    ASSERT_EQ(run.status, 0) << run.output;
    Png png = Shot(run, screen.shot);
    ASSERT_NO_FATAL_FAILURE(ExpectNotBlank(png));
    SceneData data(screen.run == Play::City ? kOwnContent : kGameData, screen.banner);
    for (auto& b : screen.buttons) ExpectButton(png, data, screen.scene, b);
    for (auto& [path, ink] : screen.texts) ExpectText(png, data, screen.scene, path, ink);
    if (screen.more) screen.more(png, data);
}

INSTANTIATE_TEST_SUITE_P(Screens, GameScreen, ::testing::ValuesIn(kScreens),
                         [](const ::testing::TestParamInfo<Screen>& info) { return std::string(info.param.name); });

// Pixels of `box` for which `pick` holds.
template <class Pick>
int Count(const Png& png, Box box, Pick pick) {
    int n = 0;
    for (int y = box.y; y < box.y + box.h; ++y)
        for (int x = box.x; x < box.x + box.w; ++x) n += pick(png.At(x, y)) ? 1 : 0;
    return n;
}

class GameLooks : public GameScreen {};

TEST_F(GameLooks, TheShopTurnsEachLookOnItsStand) {
    const WindowRun& run = Played(Play::Tour);
    ASSERT_EQ(run.status, 0) << run.output;
    Png a = Shot(run, "shop"), b = Shot(run, "shop-turned");
    // The portrait's panel, found by the hero's red suit in the first picture.
    const Box panel{200, 140, 420, 520};
    auto red = [](Rgb c) { return c.r > 140 && c.g < 70 && c.b < 70; };
    EXPECT_GT(Count(a, panel, red), 300) << "the red suit of the first look";
    // Turning, the model covers other pixels a moment later.
    int changed = 0;
    for (int y = panel.y; y < panel.y + panel.h; ++y)
        for (int x = panel.x; x < panel.x + panel.w; ++x) changed += a.At(x, y).Distance(b.At(x, y)) > 60 ? 1 : 0;
    EXPECT_GT(changed, 200) << "the model turns on its stand";
}

TEST_F(GameLooks, ABlowThatLandsThrowsSparks) {
    const WindowRun& run = Played(Play::Fight);
    ASSERT_EQ(run.status, 0) << run.output;
    Png before = Shot(run, "before-punch"), sparks = Shot(run, "sparks");
    // Round the hero and the thug he punches: hot yellow-white specks that were not there before.
    const Box fight{440, 200, 400, 320};
    auto hot = [](Rgb c) { return c.r > 230 && c.g > 170 && c.b < 190 && c.r - c.b > 70; };
    EXPECT_GT(Count(sparks, fight, hot), Count(before, fight, hot) + 60);
}

TEST_F(GameLooks, EachLightingTreatmentLightsTheCityItsOwnWay) {
    const WindowRun& run = Cached("sky",
                                  "frames 2\npress Objective Next\nwait 0.5\nscreenshot day\n"
                                  "press Pause\npress Sky\npress Resume\nframes 3\nscreenshot sunset\n"
                                  "press Pause\npress Sky\npress Resume\nframes 3\nscreenshot night\n",
                                  {"--level", "1", "--seed", "3"});
    ASSERT_EQ(run.status, 0) << run.output;
    // The sky above the far end of the street (the buildings at the world's edge close the street below it,
    // the HUD's count is under it) and the street in front of the hero, averaged.
    auto mean = [](const Png& png, Box box) {
        long r = 0, g = 0, b = 0, n = 0;
        for (int y = box.y; y < box.y + box.h; ++y)
            for (int x = box.x; x < box.x + box.w; ++x, ++n) {
                Rgb c = png.At(x, y);
                r += c.r;
                g += c.g;
                b += c.b;
            }
        return Rgb{int(r / n), int(g / n), int(b / n)};
    };
    const Box sky{620, 2, 60, 18}, street{500, 560, 120, 80};
    Png day = Shot(run, "day"), sunset = Shot(run, "sunset"), night = Shot(run, "night");
    Rgb daySky = mean(day, sky), sunsetSky = mean(sunset, sky), nightSky = mean(night, sky);
    EXPECT_GT(daySky.b, daySky.r + 30) << "a blue day sky";
    EXPECT_GT(sunsetSky.r, sunsetSky.b) << "a warm sunset sky";
    EXPECT_LT(nightSky.r + nightSky.g + nightSky.b, 3 * 70) << "a dark night sky";
    auto luma = [](Rgb c) { return c.r + c.g + c.b; };
    Rgb dayStreet = mean(day, street), nightStreet = mean(night, street);
    EXPECT_GT(luma(dayStreet), luma(nightStreet) + 40) << "the street is darker at night";
    EXPECT_GT(luma(nightStreet), 3 * 25) << "but not black: the city glows";
}

TEST_F(GameWindow, BadScreenshotNamesAreRefusedAndTheRunGoesOn) {
    TempDir dir("window-names");
    WindowRun run = RunWindow(dir.path, "frames 2\nscreenshot ../outside\nscreenshot inside\n",
                              {"--content-dir", kOwnContent.string(), "--scene", "Screens"}, Xvfb::Get().Display());
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("refused"), std::string::npos) << run.output;
    EXPECT_FALSE(fs::exists(dir.path / "outside.png"));
    EXPECT_TRUE(fs::exists(run.shots / "inside.png"));
}

TEST_F(GameWindow, ARecordedSessionPlaysBackHeadlessWithTheSameEvents) {
    // A fight (keys held and tapped, the stick, HUD presses, a pause by key, random punches) and the shop
    // (a rewarded video), each played in the window with --record and the recording then run headless
    // from the same progress: the event logs agree byte for byte.
    struct Session {
        const char* name;
        std::string script;
        std::vector<std::string> args;  // the window's; the replay takes the seed from the recording
        std::vector<std::string> replayArgs;
        std::string progress;
    } sessions[] = {
        {"fight",
         "frames 2\npress Objective Next\ndown W\nframes 40\nup W\njoystick 0.5 0.5\nwait 0.5\njoystick 0 0\n"
         "key J\nhold K 0.3\npress Punch\nstate\nwait 1\nkey Escape\nframes 5\nstate\nkey Escape\nwait 1\nstate\n",
         {"--level", "1", "--seed", "4"}, {"--level", "1"}, ""},
        {"shop",
         "wait 1.2\npress Play\nframes 2\npress Next Car\npress Buy 2\nframes 2\nrewarded complete\npress Watch\n"
         "frames 3\npress Buy 2\nframes 2\nstate\n",
         {}, {}, R"({"PlayFirst": 1, "PersonalAds": 1, "Current Cash": 300})"},
    };
    for (const Session& s : sessions) {
        SCOPED_TRACE(s.name);
        TempDir dir(std::string("window-record-") + s.name);
        fs::create_directories(dir.path / "data");
        fs::create_directories(dir.path / "replay");
        if (!s.progress.empty()) {
            std::ofstream(dir.path / "data" / "progress.json") << s.progress;
            std::ofstream(dir.path / "replay" / "progress.json") << s.progress;
        }
        const fs::path recording = dir.path / "session.txt";
        std::vector<std::string> args = s.args;
        for (const char* a : {"--events", "--record"}) args.push_back(a), args.push_back((dir.path / (std::string(a + 2) + ".txt")).string());
        WindowRun window = RunWindow(dir.path, s.script, args, Xvfb::Get().Display());
        ASSERT_EQ(window.status, 0) << window.output;
        const fs::path windowEvents = dir.path / "events.txt";
        fs::rename(dir.path / "record.txt", recording);

        std::stringstream recorded;
        recorded << std::ifstream(recording).rdbuf();
        EXPECT_NE(recorded.str().find("\nframe 0.016666668"), std::string::npos) << recorded.str();
        auto replay = testing_support::RunGame(dir.path / "replay", recorded.str(), s.replayArgs);
        ASSERT_EQ(replay.status, 0) << replay.output;
        std::stringstream a, b;
        a << std::ifstream(windowEvents).rdbuf();
        b << std::ifstream(dir.path / "replay" / "events.jsonl").rdbuf();
        EXPECT_FALSE(replay.Of("state").empty());
        EXPECT_EQ(a.str(), b.str()) << recorded.str();
    }
}

TEST(GameWindowWithoutDisplay, SaysSoAndPointsToHeadless) {
    TempDir dir("window-nodisplay");
    std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " + Quote(STREAK_BINARY) + " --data-dir " +
                      Quote((dir.path / "data").string()) + " --content-dir " + Quote(kOwnContent.string()) + " --frames 5 > " +
                      Quote((dir.path / "out.txt").string()) + " 2>&1";
    int raw = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 1);
    std::stringstream ss;
    ss << std::ifstream(dir.path / "out.txt").rdbuf();
    EXPECT_NE(ss.str().find("no display"), std::string::npos) << ss.str();
    EXPECT_NE(ss.str().find("--headless"), std::string::npos) << ss.str();
}

}  // namespace
#endif
