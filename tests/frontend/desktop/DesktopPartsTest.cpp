// The window's parts that work without a window: the ads' overlays, meshes, poses, the canvas
// layout and screenshot names.
#ifdef STREAK_HAS_DESKTOP
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "frontend/gl/AdOverlay.hpp"
#include "frontend/common/CanvasLayout.hpp"
#include "frontend/gl/HumanoidPose.hpp"
#include "frontend/gl/MeshBuilder.hpp"
#include "frontend/gl/Screenshot.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Object.hpp"
#include "platform/core/Services.hpp"
#include "platform/packages/Ads.hpp"
#include "platform/ui/Widgets.hpp"

namespace {

using namespace frontend;

// Runs the ads service, an engine and the overlay together, so a test can let time pass and then
// look at what the player would see. Members are initialised in declaration order, and `ads` is
// looked up through `e`, so `e` must stay declared first.
struct AdsFixture {
    platform::Engine e;
    platform::Ads& ads = platform::Ads::Of(e);
    AdOverlay overlay;
    // Collects the outcome of each rewarded video in the order reported, so its size also shows
    // whether a video ended more than once.
    std::vector<bool> ends;
    AdsFixture() {
        ads.overlayDriven = true;
        ads.Initialise();
    }
    // Turns seconds into whole frames of 1/60 s: 0.1 gives 6 frames, 1.5 gives 90 and 0.05 gives
    // 3. Rounding rather than truncating keeps a product that lands just under a whole number from
    // losing a frame. The engine steps before the overlay, so the overlay sees the ads as that
    // frame left them.
    void Frames(float seconds) {
        for (int i = 0; i < int(std::lround(seconds * 60)); ++i) {
            e.Frame(1.0f / 60);
            overlay.Update(ads, 1.0f / 60);
        }
    }
};

TEST(DesktopAds, AnInterstitialClosesOnlyAfterTwoSeconds) {
    AdsFixture f;
    f.ads.ShowInterstitial();
    f.Frames(0.1f);
    ASSERT_EQ(f.overlay.Showing(), AdOverlay::Kind::Interstitial);
    glm::vec2 extent{1920, 1080};
    // The rectangle is x, y, width and height, so adding half of z and w gives the button's
    // centre.
    glm::vec4 close = AdOverlay::CloseButtonRect(extent);
    glm::vec2 onClose{close.x + close.z / 2, close.y + close.w / 2};
    // Together with the first 0.1 s the ad has now been up for 1.6 s, still short of two.
    f.Frames(1.5f);
    EXPECT_FALSE(f.overlay.CanClose());
    EXPECT_TRUE(f.overlay.Pointer(f.ads, false, onClose, extent)) << "the overlay takes the pointer";
    f.overlay.Pointer(f.ads, true, onClose, extent);
    EXPECT_TRUE(f.ads.interstitialOpen) << "too early to close";
    // 6 + 90 + 30 frames make 2.1 s, just past the limit.
    f.Frames(0.5f);
    EXPECT_TRUE(f.overlay.CanClose());
    // Closing is allowed by now, so only the pointer's position can keep the ad open here.
    f.overlay.Pointer(f.ads, false, {100, 100}, extent);
    f.overlay.Pointer(f.ads, true, {100, 100}, extent);
    EXPECT_TRUE(f.ads.interstitialOpen) << "only the close button closes it";
    f.overlay.Pointer(f.ads, false, onClose, extent);
    f.overlay.Pointer(f.ads, true, onClose, extent);
    EXPECT_FALSE(f.ads.interstitialOpen);
    EXPECT_EQ(f.overlay.Showing(), AdOverlay::Kind::None);
}

TEST(DesktopAds, ARewardedVideoClosedEarlyIsNotCompleted) {
    struct Case {
        float watched;
        bool completed;
    };
    // The last two cases run 294 and 306 frames, six either side of five seconds, so rounding in
    // the summed frame times cannot tip a case over the limit.
    for (Case c : {Case{1.0f, false}, Case{4.9f, false}, Case{5.1f, true}}) {
        SCOPED_TRACE(c.watched);
        AdsFixture f;
        // The callback refers to the fixture of this pass, which outlives the frames that deliver
        // the result.
        f.ads.ShowRewarded([&](bool completed, const std::string&) { f.ends.push_back(completed); });
        f.Frames(c.watched);
        EXPECT_EQ(f.overlay.Showing(), AdOverlay::Kind::Rewarded);
        // This holds for the 5.1 s case too: watching long enough does not end the video, closing
        // it does.
        EXPECT_TRUE(f.ends.empty()) << "the video waits for the player";
        EXPECT_TRUE(f.overlay.Close(f.ads));
        f.Frames(0.05f);  // the end arrives on the game thread in a later frame
        // Exactly one report is expected, and the assertion stops the test before `ends[0]` could
        // read an empty list.
        ASSERT_EQ(f.ends.size(), 1u);
        EXPECT_EQ(f.ends[0], c.completed);
    }
}

// The shapes are convex around the origin, so outwards at a triangle means away from the origin,
// and the triangle's own centre serves as that direction. The comparisons are strict, so a
// triangle with no area fails as well, for example one collapsed at a sphere's pole.
TEST(DesktopMeshes, ClosedShapesFaceOutwardsAndFitTheUnitBox) {
    struct Case {
        const char* name;
        MeshData mesh;
    };
    Case cases[] = {{"box", MeshBuilder::Box()}, {"sphere", MeshBuilder::Sphere()}, {"cylinder", MeshBuilder::Cylinder()},
                    {"capsule", MeshBuilder::Capsule()}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.mesh.indices.empty());
        ASSERT_EQ(c.mesh.indices.size() % 3, 0u);
        for (size_t i = 0; i < c.mesh.indices.size(); i += 3) {
            const auto& a = c.mesh.vertices[c.mesh.indices[i]];
            const auto& b = c.mesh.vertices[c.mesh.indices[i + 1]];
            const auto& d = c.mesh.vertices[c.mesh.indices[i + 2]];
            // For a box's +Z face with corners (-0.5, -0.5, 0.5), (0.5, -0.5, 0.5) and (0.5, 0.5,
            // 0.5) the edges are (1, 0, 0) and (1, 1, 0). Their cross product is (0, 0, 1), which
            // points the same way as the centre; swapping two corners would flip its sign.
            glm::vec3 wound = glm::cross(b.position - a.position, d.position - a.position);
            glm::vec3 centre = (a.position + b.position + d.position) / 3.0f;
            ASSERT_GT(glm::dot(wound, centre), 0.0f) << "triangle " << i / 3 << " winds inwards";
            ASSERT_GT(glm::dot(a.normal, centre), 0.0f) << "triangle " << i / 3 << " has an inward normal";
            for (const auto* v : {&a, &b, &d})
                ASSERT_LE(glm::max(glm::abs(v->position.x), glm::max(glm::abs(v->position.y), glm::abs(v->position.z))), 0.5f + 1e-5f);
        }
    }
}

// The specks' flat shapes: every triangle faces -Z (towards a camera looking along +Z) and the sides touch
// the circle of diameter 1, so four sides make exactly the unit square.
TEST(DesktopMeshes, FlatShapesFaceTheCameraAndFillTheirCircle) {
    for (int sides : {4, 8}) {
        SCOPED_TRACE(sides);
        MeshData m = MeshBuilder::Flat(sides);
        // A polygon of n sides splits into n - 2 triangles: 6 indices for the square, 18 for the
        // octagon.
        ASSERT_EQ(m.indices.size(), size_t(sides - 2) * 3);
        float area = 0, reach = 0;
        for (size_t i = 0; i < m.indices.size(); i += 3) {
            const auto& a = m.vertices[m.indices[i]];
            const auto& b = m.vertices[m.indices[i + 1]];
            const auto& d = m.vertices[m.indices[i + 2]];
            glm::vec3 wound = glm::cross(b.position - a.position, d.position - a.position);
            ASSERT_LT(wound.z, 0.0f) << "triangle " << i / 3 << " faces away from the camera";
            EXPECT_NEAR(a.normal.z, -1.0f, 1e-5f);
            // A triangle's area is half the length of the cross product, and z is negative here,
            // hence the minus sign. The square's triangles add 0.5 each, 1 in all.
            area += -wound.z / 2;
            for (const auto* v : {&a, &b, &d}) reach = std::max(reach, std::max(std::abs(v->position.x), std::abs(v->position.y)));
        }
        float inscribed = 3.14159265f * 0.25f;
        EXPECT_GE(area, inscribed);
        // A regular octagon drawn around a circle of radius 0.5 has an area of about 0.828 against
        // the circle's 0.785, a ratio of 1.055, so 1.06 leaves little slack.
        EXPECT_LE(area, sides == 4 ? 1.0f + 1e-5f : inscribed * 1.06f);
        // An octagon's reach along the axes depends on how it is turned, so only the square is
        // held to 0.5.
        if (sides == 4) {
            EXPECT_NEAR(reach, 0.5f, 1e-5f);
        }
    }
}

// Where a part of the posed body is (its centre, in the model's space).
glm::vec3 PartAt(const std::vector<HumanoidPose::Part>& parts, size_t i) { return glm::vec3(parts[i].local[3]); }

TEST(DesktopPoses, CharactersFollowTheirAnimationParameters) {
    // Parts in order: torso, head, hair, two eyes, right-side-last arms (upper, hand) x2, legs (leg, shoe) x2.
    const size_t kLeftHand = 6, kRightHand = 8, kLeftShoe = 10, kRightShoe = 12, kHead = 1;
    HumanoidPose::Input idle;
    auto standing = HumanoidPose::Pose(idle);
    // Indices 0 to 4 are torso, head, hair and eyes, 5 to 8 the arms and 9 to 12 the legs, left
    // side first. The fixed indices above depend on this count and order.
    ASSERT_EQ(standing.size(), 13u);
    EXPECT_NEAR(PartAt(standing, kHead).y, 0.78f, 0.1f) << "the head is at the top of a body centred on 0";
    EXPECT_LT(PartAt(standing, kRightHand).x, 0.0f + 1.0f);

    HumanoidPose::Input punch = idle;
    punch.pose = platform::Model::Pose::RightPunch;
    punch.clipTime = 0.3f * punch.clipLength;
    auto p = HumanoidPose::Pose(punch);
    EXPECT_GT(PartAt(p, kRightHand).z, PartAt(standing, kRightHand).z + 0.4f) << "the right fist goes forward";
    EXPECT_LT(std::fabs(PartAt(p, kLeftHand).z - PartAt(standing, kLeftHand).z), 0.2f);

    // Only the pose changes; the clip time stays at 0.3 of its length, so both fists are compared
    // at the same moment.
    punch.pose = platform::Model::Pose::LeftPunch;
    p = HumanoidPose::Pose(punch);
    EXPECT_GT(PartAt(p, kLeftHand).z, PartAt(standing, kLeftHand).z + 0.4f) << "the other punch uses the left fist";

    HumanoidPose::Input kick = idle;
    kick.pose = platform::Model::Pose::Kick;
    kick.clipTime = 0.3f * kick.clipLength;
    p = HumanoidPose::Pose(kick);
    EXPECT_GT(PartAt(p, kRightShoe).y, PartAt(standing, kRightShoe).y + 0.5f) << "the foot comes up";

    // Copied while `punch` holds the left punch, which is why the left hand is the one checked.
    HumanoidPose::Input over = punch;
    over.clipTime = over.clipLength + 0.1f;
    p = HumanoidPose::Pose(over);
    EXPECT_NEAR(PartAt(p, kLeftHand).z, PartAt(standing, kLeftHand).z, 0.05f) << "a finished clip lets go";

    HumanoidPose::Input walk = idle;
    walk.walking = true;
    walk.time = 0.3f;
    p = HumanoidPose::Pose(walk);
    // The product of the two shoes' shifts is negative only when they move in opposite directions;
    // a shoe that stays put gives zero and fails.
    EXPECT_LT((PartAt(p, kLeftShoe).z - PartAt(standing, kLeftShoe).z) * (PartAt(p, kRightShoe).z - PartAt(standing, kRightShoe).z), 0.0f)
        << "the legs swing opposite ways";

    for (const char* how : {"Dead", "Died"}) {
        SCOPED_TRACE(how);
        HumanoidPose::Input dead = idle;
        dead.dead = true;
        p = HumanoidPose::Pose(dead);
        for (size_t i = 0; i < p.size(); ++i) EXPECT_LT(PartAt(p, i).y, -0.55f) << "part " << i << " lies on the ground";
    }
}

TEST(DesktopCanvas, TheReferenceCanvasScalesToTheWindowAndKeepsAnchorsOnItsEdges) {
    platform::Engine e;
    auto& canvas = e.scenes.Current().CreateObject("Canvas");
    canvas.Add<platform::Canvas>();
    auto& o = e.scenes.Current().CreateObject("Pause", &canvas);
    auto& w = o.Add<platform::Button>();
    // Anchored to the top-right corner with its centre 100 units in from both edges. Being 100
    // wide, it ends 50 units short of them: on a 1920 canvas the centre is at 1820 and the right
    // edge at 1870.
    w.anchor = {1, 1};
    w.offset = {-100, -100};
    w.size = {100, 100};
    struct Case {
        glm::vec2 window;
        float scale;
        glm::vec2 extent;
    };
    // The expected scale is the smaller of width / 1920 and height / 1080, and the extent is the
    // window divided by it. At 1024 x 768 the width decides: 768 / 0.5333 gives a canvas 1440
    // high. At 2560 x 1080 the height decides, and the canvas grows to 2560 wide.
    for (Case c : {Case{{1920, 1080}, 1.0f, {1920, 1080}}, Case{{1280, 720}, 2.0f / 3.0f, {1920, 1080}},
                   Case{{1024, 768}, 1024.0f / 1920.0f, {1920, 1440}}, Case{{2560, 1080}, 1.0f, {2560, 1080}}}) {
        SCOPED_TRACE(c.window.x);
        CanvasLayout l(c.window);
        EXPECT_NEAR(l.Scale(), c.scale, 1e-4f);
        EXPECT_NEAR(l.Extent().x, c.extent.x, 0.5f);
        EXPECT_NEAR(l.Extent().y, c.extent.y, 0.5f);
        glm::vec4 r = l.RectOf(w);
        EXPECT_NEAR(r.x + r.z, c.extent.x - 50, 0.5f) << "still 50 units from the right edge";
        EXPECT_NEAR(r.y + r.w, c.extent.y - 50, 0.5f) << "and from the top";
        // Going to the window and back must return the same point, so what is drawn and what is
        // clicked agree.
        glm::vec2 p = l.ToCanvas(l.ToWindow({r.x + 1, r.y + 1}));
        EXPECT_NEAR(p.x, r.x + 1, 1e-3f);
        EXPECT_NEAR(p.y, r.y + 1, 1e-3f);
    }
    EXPECT_EQ(CanvasLayout({1280, 720}).ToCanvas({0, 0}), glm::vec2(0, 1080)) << "the window's top-left is the canvas's top";
}

TEST(DesktopScreenshots, ScriptNamesCannotLeaveTheScreenshotDirectory) {
    EXPECT_EQ(Screenshot::FileNameFor("main menu"), "main menu.png");
    // A name that already ends in .png does not get the extension twice.
    EXPECT_EQ(Screenshot::FileNameFor("level-1_hud.png"), "level-1_hud.png");
    // The list covers slashes of both kinds, names that begin with a dot and a character with a
    // meaning in shells.
    for (const char* bad : {"../escape", "/tmp/x", "a/b", ".hidden", "..", "", "a\\b", "name;rm"})
        EXPECT_EQ(Screenshot::FileNameFor(bad), "") << bad;
}

}  // namespace
#endif
