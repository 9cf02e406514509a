// The shipped play scene: the pause menu and its lighting, the end panels' buttons, and getting into the
// car of level 8 and out again.
#include <gtest/gtest.h>

#include "flow/MenuHandler.hpp"
#include "flow/ZoneScene.hpp"
#include "frontend/common/ButtonPress.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/data/SceneLoader.hpp"
#include "platform/look/Look.hpp"
#include "platform/packages/CarController.hpp"
#include "platform/packages/FollowCamera.hpp"
#include "platform/ui/Widgets.hpp"
#include "player/CameraLookAt.hpp"

namespace zone_test {
namespace {

// Loads the real play scene and works it through object paths, so a renamed or moved object in the
// scene data fails here with its path in the message.
class PlaySceneTest : public ZoneScene {
protected:
    // The level number has to be set before the load, because the scene starts the level it finds
    // there. The source is set on each call, since one test swaps it for empty scenes and then
    // calls Play again.
    void Play(int level) {
        engine.scenes.SetSource(std::make_shared<platform::SceneLoader>(STREAK_DATA_DIR));
        game::MenuHandler::levelIndex = level;
        ASSERT_TRUE(engine.scenes.LoadNow("Game")) << engine.FailMessage();
        // Gives the scene's objects their first frames before the objective panel is closed by its
        // own button.
        Frame(2);
        Press("/Canvas/Objective/Objective Next");
    }
    Object* Find(const std::string& path) {
        Object* o = engine.scenes.Current().FindPath(path);
        EXPECT_NE(o, nullptr) << path;
        return o;
    }
    // Presses the button directly once it is active together with all its parents. Whether another
    // panel covers it is not checked here; the last test deals with that for keys.
    void Press(const std::string& path) {
        Object* o = Find(path);
        ASSERT_TRUE(o && o->ActiveInHierarchy()) << path << " is not shown";
        ASSERT_TRUE(o->Get<platform::Button>()->Press()) << path;
    }
    bool Shown(const std::string& path) { return Find(path)->ActiveInHierarchy(); }
    // Level 8's hero, from a few steps behind the car's driver's door, walks along the street up to it.
    void WalkUpToTheCar() {
        // Starts four units from the Get Out Point along x and pushes the stick fully forward for
        // one second. The stick is then released, so the hero stays beside the door.
        Find("/Hero")->transform.SetPosition(Find("/Level 8/Car/Get Out Point")->transform.Position() -
                                             glm::vec3(4.0f, 0.0f, 0.0f));
        engine.input.joystick = {0.0f, 1.0f};
        Seconds(1.0);
        engine.input.joystick = {0.0f, 0.0f};
    }
};

TEST_F(PlaySceneTest, PauseMenuStopsTimeSetsTheVolumeAndCyclesTheSky) {
    Play(1);
    Press("/Game Menu/Pause");
    EXPECT_EQ(Scale(), 0.0f);
    EXPECT_TRUE(Shown("/Game Menu/Pause Menu"));
    Find("/Game Menu/Pause Menu/Volume")->Get<platform::Slider>()->SetValue(0.4f);
    // The slider's value reaches the camera's sound in the next frame, even though the pause holds
    // time at 0.
    Frame();
    EXPECT_FLOAT_EQ(Find("/Main Camera")->Get<platform::AudioSource>()->volume, 0.4f);

    auto* sky = Find("/Sky")->Get<platform::Sky>();
    const glm::vec4 day = sky->skyTop;
    std::vector<glm::vec4> seen;
    // Three presses go once round the cycle: dusk, night, and day again, compared by the colour of
    // the upper sky.
    for (int i = 0; i < 3; ++i) {
        Press("/Game Menu/Pause Menu/Sky");
        seen.push_back(sky->skyTop);
    }
    EXPECT_NE(seen[0], day) << "dusk";
    EXPECT_NE(seen[1], day) << "night";
    EXPECT_NE(seen[0], seen[1]);
    EXPECT_EQ(seen[2], day) << "back to day after the third";

    Press("/Game Menu/Pause Menu/Resume");
    EXPECT_EQ(Scale(), 1.0f);
    EXPECT_FALSE(Shown("/Game Menu/Pause Menu"));
}

TEST_F(PlaySceneTest, EveryEndPanelButtonIsBoundToTheMenuHandler) {
    // The level is the one expected after the press: Next turns 3 into 4, while Restart and Main
    // Menu leave it at 3.
    struct Case {
        const char* button;
        const char* scene;
        int level;
    } cases[] = {
        {"/Canvas/Level Won/Next", "Game", 4},        {"/Canvas/Level Won/Restart", "Game", 3},
        {"/Canvas/Level Won/Main Menu", "Menu", 3},   {"/Canvas/Game Over/Restart", "Game", 3},
        {"/Canvas/Game Over/Main Menu", "Menu", 3},   {"/Canvas/Level Failed/Restart", "Game", 3},
        {"/Canvas/Level Failed/Main Menu", "Menu", 3}, {"/Game Menu/Pause Menu/Restart", "Game", 3},
        {"/Game Menu/Pause Menu/Main Menu", "Menu", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        Play(3);
        // Play has already loaded a scene, and only the switch asked for by the button may be
        // counted below.
        scenes.clear();
        std::string path = c.button;
        // Cutting at the last slash gives the panel: "/Canvas/Level Won/Next" becomes
        // "/Canvas/Level Won". Showing it by hand saves playing the level to its end.
        Find(path.substr(0, path.rfind('/')))->SetActive(true);  // the panel is up
        // The panels appear with time stopped. The button has to start it again, or the next scene
        // would begin frozen.
        engine.SetTimeScale(0.0f);
        Press(path);
        EXPECT_EQ(Scale(), 1.0f);
        engine.scenes.SetSource(std::make_shared<EmptyScenes>());  // the next scene itself is not needed
        // The press only asks for the scene; the switch happens in this frame, which is why the
        // empty source has to be in place before it.
        Frame();
        ASSERT_EQ(scenes.size(), 1u);
        EXPECT_EQ(scenes[0], c.scene);
        EXPECT_EQ(game::MenuHandler::levelIndex, c.level);
    }
}

TEST_F(PlaySceneTest, TheHeroGetsIntoTheCarOfLevelEightAndOutAgainBesideIt) {
    Play(8);
    Object* hero = Find("/Hero");
    Object* car = Find("/Level 8/Car");
    auto* follow = Find("/Main Camera")->Get<platform::FollowCamera>();
    auto* carCamera = Find("/Main Camera")->Get<game::CameraLookAt>();
    EXPECT_FALSE(Shown("/Canvas/Drive"));
    WalkUpToTheCar();
    Frame();
    ASSERT_TRUE(Shown("/Canvas/Drive")) << "the hero stands beside the car";
    // Kept from before the ride, because getting out must restore the direction the hero faced.
    const float yaw = hero->transform.EulerAngles().y;

    Press("/Canvas/Drive");
    // Getting in is one exchange made within the press: the hero and the following camera go off,
    // the car camera and the car controls come on. No frame is needed before these checks.
    EXPECT_FALSE(hero->ActiveSelf());
    EXPECT_FALSE(follow->Enabled());
    EXPECT_TRUE(carCamera->Enabled());
    EXPECT_FALSE(Shown("/Canvas/Foot Controls"));
    EXPECT_TRUE(Shown("/Canvas/Car Controls"));
    EXPECT_TRUE(Shown("/Canvas/Joystick")) << "the same stick drives";
    // The Drive button is different: it is shown or hidden by a check made each frame, so it
    // disappears one frame later.
    Frame();
    EXPECT_FALSE(Shown("/Canvas/Drive"));

    const glm::vec3 parked = car->transform.Position();
    engine.input.SetHeld("Up", true);
    Seconds(2.0);
    engine.input.SetHeld("Up", false);
    // The street runs along x, so driving forward has to show as growth in x.
    EXPECT_GT(car->transform.Position().x - parked.x, 10.0f) << "down the street, the way the car faces";
    EXPECT_LT(glm::distance(Find("/Main Camera")->transform.Position(),
                            Find("/Level 8/Car/Camera Point")->transform.Position()),
              1.0f)
        << "the camera rides behind the car";

    Press("/Canvas/Car Controls/Get Out");
    EXPECT_TRUE(hero->ActiveSelf());
    // The hero is put on the Get Out Point of the car where it stands now, more than 10 units from
    // where he got in.
    EXPECT_LT(glm::distance(hero->transform.Position(), Find("/Level 8/Car/Get Out Point")->transform.Position()), 1e-3f);
    EXPECT_NEAR(hero->transform.EulerAngles().y, yaw, 1e-3f);
    EXPECT_TRUE(follow->Enabled());
    EXPECT_FALSE(carCamera->Enabled());
    EXPECT_TRUE(Shown("/Canvas/Foot Controls"));
    EXPECT_FALSE(Shown("/Canvas/Car Controls"));
    // With its controller disabled the car no longer answers the controls the hero uses on foot.
    EXPECT_FALSE(car->Get<platform::CarController>()->Enabled());
    Frame();
    EXPECT_TRUE(Shown("/Canvas/Drive")) << "still beside the car, the offer is back";
}

TEST_F(PlaySceneTest, TheCarsEngineSoundsWhileItIsDrivenAndItsNoteRisesWithTheSpeed) {
    Play(8);
    auto* engineSound = Find("/Level 8/Car")->Get<platform::AudioSource>();
    ASSERT_NE(engineSound, nullptr);
    EXPECT_EQ(engineSound->clip, "engine");
    EXPECT_FALSE(engineSound->playing) << "a parked car is quiet";
    WalkUpToTheCar();
    Frame();
    Press("/Canvas/Drive");
    Frame();
    EXPECT_TRUE(engineSound->playing);
    // Taken after one frame at the wheel, before any key is held, as the base for the rise in
    // pitch.
    const float idle = engineSound->pitch;
    engine.input.SetHeld("Up", true);
    Seconds(1.5);
    engine.input.SetHeld("Up", false);
    EXPECT_GT(engineSound->pitch, idle + 0.5f) << "the note follows the speed";
    Press("/Canvas/Car Controls/Get Out");
    // Checked with no frame in between: getting out itself stops the sound.
    EXPECT_FALSE(engineSound->playing);
}

// The keyboard drives too: E gets in beside the car and out again, both buttons say so, and the help line
// while driving tells how to steer.
TEST_F(PlaySceneTest, EGetsIntoTheCarAndOutAgainAndTheButtonsSaySo) {
    Play(8);
    Object* hero = Find("/Hero");
    WalkUpToTheCar();
    Frame();
    ASSERT_TRUE(Shown("/Canvas/Drive"));
    EXPECT_EQ(Find("/Canvas/Drive")->Get<platform::Button>()->label, "Drive (E)");
    EXPECT_EQ(Find("/Canvas/Car Controls/Get Out")->Get<platform::Button>()->label, "Get Out (E)");

    engine.input.Press("E");
    Frame();
    EXPECT_FALSE(hero->ActiveSelf());
    EXPECT_TRUE(Shown("/Canvas/Car Controls"));
    // The same key belongs to Drive and Get Out, and Get Out is on screen by now. A press that
    // lasted beyond its frame would put the hero straight out again.
    Frame(5);
    EXPECT_FALSE(hero->ActiveSelf()) << "one press gets in, and only in";
    const std::string help = Find("/Canvas/Car Controls/Car Help")->Get<platform::Text>()->text;
    EXPECT_NE(help.find("steer"), std::string::npos) << help;

    engine.input.Press("E");
    Frame();
    EXPECT_TRUE(hero->ActiveSelf());
    EXPECT_FALSE(Shown("/Canvas/Car Controls"));
    EXPECT_LT(glm::distance(hero->transform.Position(), Find("/Level 8/Car/Get Out Point")->transform.Position()), 1e-3f);
}

// A key presses its button only where a tap could: with the level-won panel over the car's controls, E
// leaves the hero at the wheel, and Escape does not pause behind the panel.
TEST_F(PlaySceneTest, KeysDoNotPressButtonsUnderTheLevelWonPanel) {
    // The guard is switched on for this engine before any key is pressed; the other tests in this
    // fixture do not call it.
    frontend::ButtonPress::GuardShortcuts(engine);
    Play(8);
    Object* hero = Find("/Hero");
    WalkUpToTheCar();
    engine.input.Press("E");
    Frame(2);
    ASSERT_FALSE(hero->ActiveSelf()) << "at the wheel";

    // What the finish zone does when the car reaches it.
    Find("/Canvas/Level Won")->SetActive(true);
    // Time is stopped as after a win. Keys are still handled in such frames, so the loop below
    // does put the guard to the test.
    engine.SetTimeScale(0.0f);
    Frame(2);
    ASSERT_TRUE(Shown("/Canvas/Level Won"));
    // Both keys have a button behind the panel: E would press Get Out and bring the hero back,
    // Escape would open the pause menu.
    for (const char* key : {"E", "Escape"}) {
        engine.input.Press(key);
        Frame(2);
        EXPECT_FALSE(hero->ActiveSelf()) << key << ": still at the wheel";
        EXPECT_FALSE(Shown("/Game Menu/Pause Menu")) << key;
    }
}

}  // namespace
}  // namespace zone_test
