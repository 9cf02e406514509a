// How the shipped screens and characters are drawn is said by typed fields, not by their names: the ability
// buttons' glyphs, the health bar's jolt, the pictures' icons and the poses of every clip the game plays.
#ifdef STREAK_HAS_DESKTOP
#include <gtest/gtest.h>

#include "flow/MenuHandler.hpp"
#include "frontend/gl/UiRenderer.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Object.hpp"
#include "platform/core/ProcessValues.hpp"
#include "platform/data/SceneLoader.hpp"
#include "platform/look/Look.hpp"
#include "platform/store/Preferences.hpp"
#include "platform/ui/Widgets.hpp"

namespace {

using platform::Button;
using platform::Model;

TEST(TypedLooks, TheHudAndTheCharactersSayHowTheyAreDrawn) {
    platform::ProcessValues::ResetAll();
    platform::Engine e;
    e.prefs = std::make_unique<platform::Preferences>();
    auto loader = std::make_shared<platform::SceneLoader>(STREAK_DATA_DIR);
    e.scenes.SetSource(loader);
    game::MenuHandler::levelIndex = 1;
    ASSERT_TRUE(e.scenes.LoadNow("Game")) << e.FailMessage();
    auto find = [&](const std::string& path) { return e.scenes.Current().FindPath(path); };

    const std::pair<const char*, Button::Glyph> glyphs[] = {
        {"/Canvas/Foot Controls/Punch", Button::Glyph::Fist},    {"/Canvas/Foot Controls/Kick", Button::Glyph::Boot},
        {"/Canvas/Foot Controls/Fireball", Button::Glyph::Flame}, {"/Canvas/Foot Controls/Storm", Button::Glyph::Whirlwind},
        {"/Canvas/Foot Controls/Blur", Button::Glyph::Bolt}};
    for (auto& [path, glyph] : glyphs) {
        SCOPED_TRACE(path);
        platform::Object* o = find(path);
        ASSERT_NE(o, nullptr);
        auto* b = o->Get<Button>();
        EXPECT_EQ(b->glyph, glyph);
        b->label = "Renamed";  // the picture stays with the button, whatever its label says
        EXPECT_EQ(frontend::UiRenderer::GlyphName(b->glyph), frontend::UiRenderer::GlyphName(glyph));
    }
    EXPECT_EQ(find("/Canvas/Drive")->Get<Button>()->glyph, Button::Glyph::None);
    EXPECT_TRUE(find("/Canvas/Health Bar")->Get<platform::Image>()->jolt);
    EXPECT_FALSE(find("/Canvas/Foot Controls/Punch")->Get<platform::Widget>()->jolt);
    // The HUD's portrait is the hero's face in the chosen look, whatever look name it is given.
    EXPECT_EQ(find("/Canvas/Flash Icon")->Get<platform::Image>()->icon, platform::Image::Icon::Portrait);

    // Every clip the hero and the enemies play has its pose.
    const std::pair<const char*, std::vector<std::pair<const char*, Model::Pose>>> characters[] = {
        {"Hero", {{"Punching1", Model::Pose::RightPunch}, {"Punching2", Model::Pose::LeftPunch},
                  {"Kicking", Model::Pose::Kick}, {"Fireball", Model::Pose::Throw}}},
        {"Civilian", {{"Attacking", Model::Pose::RightPunch}, {"PunchReaction", Model::Pose::Recoil},
                      {"KickReaction", Model::Pose::HardRecoil}, {"FireballReaction", Model::Pose::BlastRecoil},
                      {"Death", Model::Pose::Fall}}},
        {"Stoneman", {{"Attacking", Model::Pose::RightPunch}, {"Death", Model::Pose::Fall}}},
        {"Superhero", {{"Attacking", Model::Pose::RightPunch}, {"Death", Model::Pose::Fall}}},
    };
    for (auto& [prefab, clips] : characters) {
        SCOPED_TRACE(prefab);
        const Model* body = nullptr;
        std::vector<const platform::Object*> open;
        for (auto& o : e.Prefabs().Objects())
            if (o->name == prefab && !o->Parent()) open.push_back(o.get());
        if (std::string(prefab) == "Hero") open = {find("/Hero/Body")};
        while (!open.empty() && !body) {
            const platform::Object* o = open.back();
            open.pop_back();
            if (auto* m = o->Get<Model>(); m && m->shape == Model::Shape::Humanoid) body = m;
            open.insert(open.end(), o->Children().begin(), o->Children().end());
        }
        ASSERT_NE(body, nullptr);
        for (auto& [clip, pose] : clips) EXPECT_EQ(body->PoseFor(clip), pose) << clip;
        EXPECT_EQ(body->PoseFor("NoSuchClip"), Model::Pose::None);
    }
}

}  // namespace
#endif
