/*
 * Checks how the chosen character dresses the hero and how the car camera eases towards its
 * target. Both run in a bare engine with objects made in the test. A test fills in a component's
 * fields after adding it and then runs a frame, because the results appear during frames. The
 * character choice is a static that outlives each engine, so process-wide values are reset before
 * every test.
 */
#include <gtest/gtest.h>

#include "flow/GameVocabulary.hpp"
#include "flow/MenuHandler.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/ProcessValues.hpp"
#include "platform/core/Object.hpp"
#include "platform/look/Look.hpp"
#include "platform/ui/Widgets.hpp"
#include "player/CameraLookAt.hpp"
#include "player/FlashColorSelector.hpp"

namespace player_test {
namespace {

using platform::Object;

class LookAndCameraTest : public ::testing::Test {
protected:
    platform::Engine engine;
    void SetUp() override { platform::ProcessValues::ResetAll(); }
    Object& Make(const std::string& name, Object* parent = nullptr) {
        return engine.scenes.Current().CreateObject(name, parent);
    }
    void Frame() { engine.Frame(1.0f / 60); }
};

TEST_F(LookAndCameraTest, TheChosenCharacterGivesTheIconAndTheBodyTexture) {
    // The index counts from one: 3 takes the third entry of each list. Icon and texture are
    // checked against their own list's length, so one can change while the other keeps the scene's
    // value.
    struct Case {
        int characterIndex;
        std::vector<std::string> textures;
        const char* icon;     // expected
        const char* texture;  // expected
    } cases[] = {
        {3, {"t1", "t2", "t3", "t4"}, "i3", "t3"},
        {1, {"t1", "t2", "t3", "t4"}, "i1", "t1"},
        {0, {"t1", "t2", "t3", "t4"}, "scene icon", "scene look"},  // no shop choice yet in this run
        {5, {"t1", "t2", "t3", "t4"}, "scene icon", "scene look"},  // beyond the icons
        {-2, {"t1", "t2", "t3", "t4"}, "scene icon", "scene look"},
        {4, {"t1", "t2"}, "i4", "scene look"},  // an icon but no texture: the icon only
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.characterIndex);
        game::MenuHandler::characterIndex = c.characterIndex;
        Object& hero = Make("Hero");
        auto& body = Make("Body", &hero).Add<platform::Model>();
        body.shape = platform::Model::Shape::Humanoid;
        body.texture = "scene look";
        auto& other = Make("Other Hero").Add<platform::Model>();  // sharing the look, keeping it
        other.texture = "scene look";
        auto& icon = Make("Flash Icon").Add<platform::Image>();
        icon.pictureName = "scene icon";
        auto& selector = hero.Add<game::FlashColorSelector>();
        selector.flashColor = c.textures;
        selector.FlashSprite = {"i1", "i2", "i3", "i4"};
        selector.FlashIcon = &icon;
        Frame();
        EXPECT_EQ(icon.pictureName, c.icon);
        EXPECT_EQ(body.texture, c.texture);
        EXPECT_EQ(other.texture, "scene look");
        // Takes this case's selector out before the next one. The icons and other heroes stay
        // behind, which is why each selector is handed its own icon directly.
        engine.Destroy(hero);
        Frame();
    }
}

TEST_F(LookAndCameraTest, CameraLookAtClosesSixtyPercentOfTheGapEveryFrame) {
    Object& target = Make("Car Camera Point");
    target.transform.SetPosition({10, 0, 0});
    Object& camera = Make("Camera");
    camera.Add<game::CameraLookAt>().targetRotation = &target;
    // Each frame leaves 40 percent of the gap: 10, then 4, 1.6 and 0.64.
    const float left[] = {4.0f, 1.6f, 0.64f};
    for (float gap : left) {
        Frame();
        EXPECT_NEAR(10.0f - camera.transform.Position().x, gap, 1e-4f);
    }
    engine.SetTimeScale(0.0f);  // frames keep running, and so does the ease
    Frame();
    // 0.4 x 0.64 = 0.256, the same share as before, so the ease counts frames and not game time.
    EXPECT_NEAR(10.0f - camera.transform.Position().x, 0.256f, 1e-4f);
    EXPECT_GT(10.0f - camera.transform.Position().x, 0.0f);  // no exact arrival
}

TEST_F(LookAndCameraTest, CameraLookAtEasesEachAngleWithoutWrapAround) {
    Object& target = Make("Target");
    target.transform.SetEulerAngles({0, 10, 0});
    Object& camera = Make("Camera");
    // The short way from 350 to 10 is 20 degrees forward, which would put the first frame at 2.
    // The plain difference of -340 is what gets eased.
    camera.transform.SetEulerAngles({0, 350, 0});
    camera.Add<game::CameraLookAt>().targetRotation = &target;
    Frame();
    EXPECT_NEAR(camera.transform.EulerAngles().y, 146.0f, 1e-3f);  // 350 + 0.6 x (10 - 350): through 180
    Frame();
    // 146 + 0.6 x (10 - 146) = 64.4, continuing downwards from the angle the first frame left.
    EXPECT_NEAR(camera.transform.EulerAngles().y, 64.4f, 1e-3f);
}

}  // namespace
}  // namespace player_test
