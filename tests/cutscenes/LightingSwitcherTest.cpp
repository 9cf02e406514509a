/*
 * Builds a small scene with a sky, a sun and a `LightingSwitcher`, then checks which rig and
 * camera are up and what the sky and sun hold after each change. The fixture gives each treatment
 * values computed from its index, and `ExpectShowing` recomputes the same values to recognise
 * which one is applied. A test first fills the switcher, then runs one frame to apply the starting
 * treatment, and then cycles by direct calls. The last test instead loads the switcher's fields
 * from JSON and runs no frame.
 */
#include <gtest/gtest.h>

#include "cutscenes/LightingSwitcher.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Object.hpp"

namespace cutscene_test {
namespace {

using game::LightingSwitcher;
using platform::Object;

class LightingSwitcherTest : public ::testing::Test {
protected:
    platform::Engine engine;
    Object* sun = nullptr;
    platform::Sky* sky = nullptr;
    // Both lists run parallel to the switcher's treatments: entry i belongs to treatment i, which
    // `ExpectShowing` relies on.
    std::vector<Object*> rigs, cams;

    Object& Make(const std::string& name) { return engine.scenes.Current().CreateObject(name); }
    void SetUp() override {
        Make("Sky").Add<platform::Sky>();
        sky = engine.scenes.Current().FindPath("/Sky")->Get<platform::Sky>();
        sun = &Make("Sun");
    }
    // `n` treatments, each with its own rig and camera and a sky colour and sun angle of its own.
    LightingSwitcher& MakeSwitcher(int n, int startingIndex) {
        // The component's fields are filled after it is added, so the first `Frame()` has to come
        // later. Until then a test can still alter the treatments.
        auto& s = Make("Lighting").Add<LightingSwitcher>();
        s.sunTransform = sun;
        s.startingIndex = startingIndex;
        for (int i = 0; i < n; ++i) {
            rigs.push_back(&Make("Rig " + std::to_string(i)));
            cams.push_back(&Make("Camera " + std::to_string(i)));
            LightingSwitcher::SkyboxLightingPair t;
            t.lightingObject = rigs.back();
            t.camera = cams.back();
            // Treatment 2, for example, gets a sky red of 0.2, an ambient of 0.4 and sun angles of
            // (50, 80, 0). `ExpectShowing` repeats these formulas, so change both together.
            t.skyBoxMaterial.skyTop = {0.1f * i, 0.2f, 0.3f, 1.0f};
            t.skyBoxMaterial.ambient = 0.2f + 0.1f * i;
            t.sunEulerAngles = {10.0f + 20.0f * i, 40.0f * i, 0.0f};
            s.treatments.push_back(t);
        }
        return s;
    }
    void Frame() { engine.Frame(1.0f / 60.0f); }
    // Only treatment `i` has its rig and camera up; the sky and the sun are its.
    void ExpectShowing(int i) {
        for (size_t k = 0; k < rigs.size(); ++k) {
            EXPECT_EQ(rigs[k]->ActiveSelf(), static_cast<int>(k) == i) << "rig " << k;
            EXPECT_EQ(cams[k]->ActiveSelf(), static_cast<int>(k) == i) << "camera " << k;
        }
        EXPECT_FLOAT_EQ(sky->skyTop.x, 0.1f * i);
        EXPECT_FLOAT_EQ(sky->ambient, 0.2f + 0.1f * i);
        glm::vec3 e = sun->transform.LocalEulerAngles();
        EXPECT_NEAR(e.x, 10.0f + 20.0f * i, 1e-3f);
        EXPECT_NEAR(e.y, 40.0f * i, 1e-3f);
        glm::vec3 f = sun->transform.Forward();
        EXPECT_NEAR(glm::distance(sky->sunDirection, f), 0.0f, 1e-5f);  // the renderer's light follows the sun
    }
};

TEST_F(LightingSwitcherTest, StartsWithTheConfiguredTreatmentAndCyclesOnWrappingToTheFirst) {
    auto& s = MakeSwitcher(3, 2);
    Frame();
    EXPECT_EQ(s.currentIndex, 2);
    ExpectShowing(2);
    // Starting from 2, the first cycle passes the end of the three treatments and wraps to 0. No
    // frame runs between the cycle and the checks, so the change must be complete when the call
    // returns.
    for (int expected : {0, 1, 2, 0}) {
        s.CycleTreatments();
        EXPECT_EQ(s.currentIndex, expected);
        ExpectShowing(expected);
    }
}

TEST_F(LightingSwitcherTest, ASingleTreatmentIsHiddenAndShownAgainOnACycle) {
    auto& s = MakeSwitcher(1, 0);
    Frame();
    std::vector<std::string> seen;
    struct Watch : platform::Component {
        explicit Watch(std::vector<std::string>* l) : log(l) {}
        std::vector<std::string>* log;
        void OnActivate() override { log->push_back(GetObject().name + " on"); }
        void OnDeactivate() override { log->push_back(GetObject().name + " off"); }
    };
    rigs[0]->Add<Watch>(&seen);
    cams[0]->Add<Watch>(&seen);
    // Drops anything logged while the watchers were being added, leaving only the cycle's own
    // events.
    seen.clear();
    // Treatment 0 has an ambient of 0.2, so 0.9 survives unless the cycle from 0 back to 0 writes
    // the sky again.
    sky->ambient = 0.9f;
    s.CycleTreatments();
    EXPECT_EQ(seen, (std::vector<std::string>{"Camera 0 off", "Rig 0 off", "Rig 0 on", "Camera 0 on"}));
    ExpectShowing(0);  // the sky set again
}

TEST_F(LightingSwitcherTest, ACameraSharedByTwoTreatmentsStaysShown) {
    auto& s = MakeSwitcher(2, 0);
    // The old treatment must be hidden before the new one is shown; in the opposite order the
    // shared camera would end up off.
    s.treatments[1].camera = cams[0];
    Frame();
    s.CycleTreatments();
    EXPECT_TRUE(cams[0]->ActiveSelf());
    EXPECT_TRUE(rigs[1]->ActiveSelf());
    EXPECT_FALSE(rigs[0]->ActiveSelf());
}

TEST_F(LightingSwitcherTest, TreatmentsLoadFromSceneData) {
    // The shape the play scene's file gives them: materials inline, rigs and cameras by path.
    nlohmann::json j = {{"startingIndex", 1},
                        {"sunTransform", "/Sun"},
                        {"treatments",
                         {{{"skyBoxMaterial", {{"skyTop", {0.1, 0.2, 0.3, 1}}, {"ambient", 0.3}}},
                           {"lightingObject", "/Sky"},
                           {"camera", nullptr},
                           {"sunEulerAngles", {30, 0, 0}}},
                          {{"skyBoxMaterial", {{"skyHorizon", {0.9, 0.5, 0.2, 1}}}}, {"sunEulerAngles", {5, 90, 0}}}}}};
    // Resolves scene paths against the test's own scene; the data names no prefabs, so that lookup
    // can return null.
    struct Paths : platform::LoadContext {
        platform::Scene* scene;
        Object* ResolvePath(const std::string& p, const std::string&) override { return scene->FindPath(p); }
        Object* ResolvePrefab(const std::string&, const std::string&) override { return nullptr; }
    } ctx;
    ctx.scene = &engine.scenes.Current();
    LightingSwitcher s;
    platform::Registry::LoadFields(*platform::Registry::Find("LightingSwitcher"), &s, j, ctx, "", {});
    ASSERT_EQ(s.treatments.size(), 2u);
    EXPECT_EQ(s.startingIndex, 1);
    EXPECT_EQ(s.sunTransform.Get(), sun);
    EXPECT_FLOAT_EQ(s.treatments[0].skyBoxMaterial.ambient, 0.3f);
    // The second treatment leaves out its rig and camera, and its sky gives only a horizon colour,
    // whose second component is the 0.5 read here.
    EXPECT_FLOAT_EQ(s.treatments[1].skyBoxMaterial.skyHorizon.y, 0.5f);
    EXPECT_FLOAT_EQ(s.treatments[1].sunEulerAngles.y, 90.0f);
}

}  // namespace
}  // namespace cutscene_test
