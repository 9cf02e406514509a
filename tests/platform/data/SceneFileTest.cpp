/*
 * Writes small JSON scenes and prefabs into a directory of its own per test and loads them through
 * SceneLoader. Reading a file and building a scene from it are separate steps, and the built scene
 * takes effect once the engine adopts it. The tests follow references and button actions into the
 * loaded objects and into copies of prefabs, then check that a bad file is refused with its place
 * and reason and leaves nothing behind. The last ones go through the scene manager, where a load
 * is requested first and carried out by later frames.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/core/Engine.hpp"
#include "platform/data/Describe.hpp"
#include "platform/data/SceneLoader.hpp"
#include "platform/physics/Volume.hpp"
#include "platform/ui/Widgets.hpp"

namespace fs = std::filesystem;
using platform::Engine;

namespace {

// A component with one field of each kind the loader knows.
struct Sample : platform::Component {
    int count = 0;
    float speed = 0;
    bool flag = false;
    std::string label;
    glm::vec3 offset{0};
    platform::Ref<platform::Object> target;
    platform::Ref<platform::Text> text;
    std::vector<platform::Ref<platform::Object>> list;
    std::vector<std::string> names;
    // Raised by both Hit and Add, so that a test can see which copy's component a button reached.
    int pressed = 0;
    std::string lastArg;
    void Hit() { ++pressed; }
    void Say(std::string s) { lastArg = s; }
    void Add(int n) { pressed += n; }
    // Ties the keys used in the JSON to members. The member's type decides what a key accepts, so
    // "count": "3" is refused for an int. An operation's signature likewise decides its argument:
    // Say takes a string, Add an integer, Hit none.
    static void Describe(platform::Describer<Sample>& d) {
        d.Field("count", &Sample::count).Field("speed", &Sample::speed).Field("flag", &Sample::flag)
            .Field("label", &Sample::label).Field("offset", &Sample::offset).Field("target", &Sample::target)
            .Field("text", &Sample::text).Field("list", &Sample::list).Field("names", &Sample::names)
            .Op("Hit", &Sample::Hit).Op("Say", &Sample::Say).Op("Add", &Sample::Add);
    }
};
STREAK_COMPONENT(Sample);

class SceneFiles : public ::testing::Test {
protected:
    fs::path dir;
    void SetUp() override {
        // Process id and test name together keep runs side by side out of each other's files. An
        // id can come round again, so what an earlier run left is removed first.
        dir = fs::temp_directory_path() / ("streak-scenes-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "scenes");
        fs::create_directories(dir / "prefabs");
    }
    void TearDown() override { fs::remove_all(dir); }
    // Replaces the whole file. The stream is a temporary, closed at the end of the statement, so a
    // loader called next reads the full text. The folder must exist already, as opening a file
    // doesn't create it.
    void Write(const std::string& rel, const std::string& text) {
        std::ofstream(dir / rel) << text;
    }
};

}  // namespace

TEST_F(SceneFiles, LoadsFieldsReferencesActionsAndPrefabCopies) {
    // In a prefab, "." is the object that holds the component and "./" leads to its children, so
    // these paths hold wherever a copy is placed. Core is stored switched off, which must not keep
    // references from finding it.
    Write("prefabs/Ball.json", R"({"name": "Ball", "tag": "RangeBlast",
        "children": [{"name": "Core", "active": false, "components": [{"type": "Text", "text": "core"}]},
                     {"prefab": "Spark", "name": "Spark", "position": [0, 1, 0]}],
        "components": [{"type": "Sample", "target": "./Core", "count": 7, "text": "./Core",
                        "list": ["./Spark/Glow", "."]},
                       {"type": "Volume", "isTrigger": true, "radius": 0.5},
                       {"type": "Button", "onClick": [{"target": ".", "component": "Sample", "op": "Hit"}]}]})");
    // Has no position of its own: the (0, 1, 0) checked below comes from the place in Ball where
    // it is included.
    Write("prefabs/Spark.json", R"({"name": "Spark", "children": [{"name": "Glow", "scale": [2, 2, 2]}]})");
    // Paths with a leading slash start at the scene's roots. The same kind of path serves both an
    // object field and a component field: "/Label" given to "text" finds the Text on that object.
    // The list mixes a path with a prefab, which yields a template and not a copy.
    Write("scenes/Main.json", R"({"objects": [
        {"name": "Level", "active": false, "position": [1, 2, 3], "rotation": [0, 90, 0],
         "children": [{"name": "Spawn", "position": [0, 0, 5]}]},
        {"name": "Label", "components": [{"type": "Text", "text": "hi"}]},
        {"name": "Ctl", "components": [{"type": "Sample", "count": 3, "speed": 1.5, "flag": true, "label": "x",
            "offset": [1, 2, 3], "target": "/Level/Spawn", "text": "/Label", "list": ["/Level", {"prefab": "Ball"}],
            "names": ["a", "b"]}]},
        {"name": "Go", "components": [{"type": "Button", "onClick": [
            {"target": "/Ctl", "component": "Sample", "op": "Hit"},
            {"target": "/Ctl", "component": "Sample", "op": "Say", "arg": "Play"}]}]}
    ]})");
    Engine e;
    platform::SceneLoader loader(dir);
    auto scene = loader.Build("Main", 0, loader.Read("Main"));
    e.scenes.Adopt(std::move(scene));
    auto* ctl = e.FindByName("Ctl")->Get<Sample>();
    ASSERT_NE(ctl, nullptr);
    EXPECT_EQ(ctl->count, 3);
    EXPECT_FLOAT_EQ(ctl->speed, 1.5f);
    EXPECT_TRUE(ctl->flag);
    EXPECT_EQ(ctl->target->name, "Spawn");
    EXPECT_EQ(ctl->text->text, "hi");
    ASSERT_EQ(ctl->list.size(), 2u);
    EXPECT_EQ(ctl->names, (std::vector<std::string>{"a", "b"}));
    EXPECT_FALSE(ctl->target->ActiveInHierarchy());  // under a root stored switched off
    glm::vec3 spawn = ctl->target->transform.Position();
    // The parent stands at x = 1, and its quarter turn carries the child's local z onto the
    // world's x: 1 + 5 = 6.
    EXPECT_NEAR(spawn.x, 6, 1e-4);  // 5 ahead of a parent turned 90 degrees
    // One press runs both actions of the list, which the next two checks show separately.
    EXPECT_TRUE(e.FindByName("Go")->Get<platform::Button>()->Press());
    EXPECT_EQ(ctl->pressed, 1);
    EXPECT_EQ(ctl->lastArg, "Play");

    // Copies are made from the loaded template: its files are not read again.
    Write("prefabs/Ball.json", "not json");
    // Spoiled as well because Ball includes it: a copy that went back to either file would fail.
    Write("prefabs/Spark.json", "not json");
    // A copy of the prefab, and a copy of that copy: references point into each copy, not the template.
    auto& first = e.Spawn(*ctl->list[1], {10, 0, 0}, glm::quat(1, 0, 0, 0));
    // Copied from the first copy, so its references start out pointing into that one and must be
    // led over into the new one.
    auto& second = e.Spawn(first, {0, 0, 20}, glm::quat(1, 0, 0, 0));
    for (platform::Object* ball : {&first, &second}) {
        auto* s = ball->Get<Sample>();
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->count, 7);
        platform::Object* core = ball->FindChild("Core");
        // Compares addresses, not names: the template and the other copy have a Core too, and a
        // reference left pointing there would look right by name.
        EXPECT_EQ(s->target.Get(), core);
        EXPECT_EQ(s->text.Get(), core->Get<platform::Text>());
        EXPECT_EQ(s->text->text, "core");
        EXPECT_FALSE(core->ActiveSelf());
        ASSERT_EQ(s->list.size(), 2u);
        platform::Object* glow = ball->FindChild("Spark")->FindChild("Glow");
        EXPECT_EQ(s->list[0].Get(), glow);
        // The "." of the prefab must become the copy's own root.
        EXPECT_EQ(s->list[1].Get(), ball);
        EXPECT_EQ(glow->transform.localScale, glm::vec3(2, 2, 2));
        EXPECT_EQ(ball->FindChild("Spark")->transform.localPosition, glm::vec3(0, 1, 0));
        EXPECT_EQ(ball->tag, "RangeBlast");
        EXPECT_EQ(ball->name, "Ball");
        EXPECT_TRUE(ball->ActiveInHierarchy());
        EXPECT_TRUE(ball->Get<platform::Button>()->Press());
        // Each copy was pressed once. A count of 2 on one and 0 on the other would mean that a
        // button still worked on another's component; the template's count is checked after the
        // loop.
        EXPECT_EQ(s->pressed, 1);
    }
    EXPECT_EQ(first.transform.Position(), glm::vec3(10, 0, 0));
    EXPECT_EQ(second.transform.Position(), glm::vec3(0, 0, 20));
    EXPECT_FALSE(ctl->list[1]->ActiveInHierarchy());  // templates never run
    EXPECT_EQ(ctl->list[1]->Get<Sample>()->pressed, 0);
}

// `depth` objects, each the only child of the one before; `inner` is the last one's child.
std::string NestedChildren(int depth, const std::string& inner = "") {
    std::string s;
    for (int i = 0; i < depth; ++i) s += R"({"name": "N", "children": [)";
    s += inner;
    for (int i = 0; i < depth; ++i) s += "]}";
    return s;
}
// The JSON pointer to the object that many steps below the outermost: 2 gives
// "/children/0/children/0". The object at ChildPointer(200) is therefore the 201st in the chain,
// the first past the limit of 200.
std::string ChildPointer(int depth) {
    std::string p;
    for (int i = 0; i < depth; ++i) p += "/children/0";
    return p;
}

TEST_F(SceneFiles, BadFilesAreRefusedWholeWithLocationAndReason) {
    using Files = std::vector<std::pair<std::string, std::string>>;
    // The expected text need only occur in the message, so the temporary directory's path and the
    // end of a long message can be left out. Most cases need no prefabs, hence the default.
    struct Case { std::string name; std::string scene; std::string expected; Files prefabs = {}; };
    // In its case 70 bytes and 5 open levels come before this value. 507 brackets fill up the 512
    // levels, and the 508th, at byte 70 + 508 = 578, is the one refused.
    const std::string deepValue = std::string(1000000, '[') + std::string(1000000, ']');
    // Two of the places can be worked out. The unfinished scene has 13 bytes, so its error is at
    // byte 14, just past the end. With 100,000 nested children the same 13 bytes open 2 levels;
    // 255 children of 27 bytes and 2 levels each reach level 512 at byte 6898, and the next byte
    // opens one too many. For the limit across prefabs, 150 objects of the scene and 50 of Deep
    // make 200, so the object 50 steps below Deep's root is refused, with the prefab's file named
    // and not the scene's.
    const Case cases[] = {
        {"not json", R"({"objects": [)", "Main.json: byte 14: not valid JSON"},
        {"no objects", R"({"things": []})", "Main.json: /things: unknown key \"things\" of a scene"},
        {"unknown component", R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
         "Main.json: /objects/0/components/0/type: unknown component \"Nope\""},
        {"unknown field", R"({"objects": [{"name": "A", "components": [{"type": "Sample", "cuont": 1}]}]})",
         "Main.json: /objects/0/components/0/cuont: unknown field \"cuont\" of Sample"},
        {"wrong type", R"({"objects": [{"name": "A", "components": [{"type": "Sample", "count": "3"}]}]})",
         "Main.json: /objects/0/components/0/count: expected an integer, found a string"},
        {"unresolved path", R"({"objects": [{"name": "A", "components": [{"type": "Sample", "target": "/B"}]}]})",
         "Main.json: /objects/0/components/0/target: unresolved path \"/B\""},
        {"ambiguous path", R"({"objects": [{"name": "B"}, {"name": "B"},
            {"name": "A", "components": [{"type": "Sample", "target": "/B"}]}]})",
         "Main.json: /objects/2/components/0/target: path \"/B\" is ambiguous: more than one object is named \"B\""},
        {"nested wrong type", R"({"objects": [{"name": "A", "children": [{"name": "C", "position": [1, "x", 3]}]}]})",
         "Main.json: /objects/0/children/0/position/1: expected a number, found a string"},
        {"missing name", R"({"objects": [{"tag": "x"}]})", "Main.json: /objects/0: an object needs a \"name\""},
        {"unknown op", R"({"objects": [{"name": "A", "components": [{"type": "Sample"},
            {"type": "Button", "onClick": [{"target": "/A", "component": "Sample", "op": "Jump"}]}]}]})",
         "Main.json: /objects/0/components/1/onClick/0/op: Sample has no operation \"Jump\""},
        {"wrong argument", R"({"objects": [{"name": "A", "components": [{"type": "Sample"},
            {"type": "Button", "onClick": [{"target": "/A", "component": "Sample", "op": "Say", "arg": 3}]}]}]})",
         "Main.json: /objects/0/components/1/onClick/0/arg: Sample.Say takes a string argument"},
        {"missing prefab", R"({"objects": [{"name": "A", "components": [{"type": "Sample", "target": {"prefab": "Gone"}}]}]})",
         "Main.json: /objects/0/components/0/target: prefab \"Gone\" could not be loaded"},
        {"component reference of wrong kind", R"({"objects": [{"name": "L"}, {"name": "A", "components": [{"type": "Sample", "text": "/L"}]}]})",
         "Main.json: /objects/1/components/0/text: object \"/L\" has no component of the referenced type"},
        {"prefab includes itself", R"({"objects": [{"prefab": "Loop"}]})",
         "Loop.json: /children/0/prefab: prefab cycle: Loop -> Loop",
         {{"Loop", R"({"name": "Loop", "children": [{"prefab": "Loop"}]})"}}},
        {"prefabs include each other", R"({"objects": [{"name": "R", "children": [{"prefab": "A"}]}]})",
         "B.json: /children/0/children/0/prefab: prefab cycle: A -> B -> A",
         {{"A", R"({"name": "A", "children": [{"prefab": "B"}]})"},
          {"B", R"({"name": "B", "children": [{"name": "C", "children": [{"prefab": "A"}]}]})"}}},
        {"prefab name is an absolute path", R"({"objects": [{"prefab": "/any/where/x"}]})",
         "Main.json: /objects/0/prefab: \"/any/where/x\" is not a prefab name"},
        {"prefab name leaves the prefabs", R"({"objects": [{"prefab": "../scenes/Main"}]})",
         "Main.json: /objects/0/prefab: \"../scenes/Main\" is not a prefab name"},
        {"children nested 100,000 deep", R"({"objects": [)" + NestedChildren(100000) + "]}",
         "Main.json: byte 6899: nested deeper than 512 levels"},
        {"children nested past the object limit", R"({"objects": [)" + NestedChildren(201) + "]}",
         "Main.json: /objects/0" + ChildPointer(200) + ": objects nested deeper than 200 levels"},
        {"objects nested past the limit across prefabs", R"({"objects": [)" + NestedChildren(150, R"({"prefab": "Deep"})") + "]}",
         "Deep.json: " + ChildPointer(50) + ": objects nested deeper than 200 levels",
         {{"Deep", NestedChildren(60)}}},
        {"value nested 1,000,000 deep", R"({"objects": [{"name": "A", "components": [{"type": "Sample", "names": )" +
             deepValue + "}]}]}",
         "Main.json: byte 578: nested deeper than 512 levels"},
        {"integer out of range", R"({"objects": [{"name": "A", "components": [{"type": "Sample", "count": 10000000000}]}]})",
         "Main.json: /objects/0/components/0/count: integer 10000000000 is out of range (-2147483648 to 2147483647)"},
        {"negative integer out of range", R"({"objects": [{"name": "A", "components": [{"type": "Sample", "count": -2147483649}]}]})",
         "Main.json: /objects/0/components/0/count: integer -2147483649 is out of range"},
        {"integer argument out of range", R"({"objects": [{"name": "A", "components": [{"type": "Sample"},
            {"type": "Button", "onClick": [{"target": "/A", "component": "Sample", "op": "Add", "arg": 18446744073709551615}]}]}]})",
         "Main.json: /objects/0/components/1/onClick/0/arg: integer 18446744073709551615 is out of range"},
        {"number out of a float's range", R"({"objects": [{"name": "A", "components": [{"type": "Sample", "offset": [0, 1e39, 0]}]}]})",
         "Main.json: /objects/0/components/0/offset/1: number 1e+39 is out of range for a float"},
        {"misspelt model shape", R"({"objects": [{"name": "A", "components": [{"type": "Model", "shape": "humaniod"}]}]})",
         "Main.json: /objects/0/components/0/shape: unknown shape \"humaniod\" (the shapes are box, sphere, capsule, "
         "cylinder, plane, humanoid, car, building, particles)"},
        {"shortcut on a key the game does not know", R"({"objects": [{"name": "A", "components": [{"type": "Button"},
            {"type": "KeyShortcut", "key": "P"}]}]})",
         "Main.json: /objects/0/components/1/key: no key named \"P\" (the keys are W, A, S, D, Up"},
        {"misspelt volume shape", R"({"objects": [{"name": "A", "components": [{"type": "Volume", "shape": "sphre"}]}]})",
         "Main.json: /objects/0/components/0/shape: expected \"sphere\", \"box\" or \"capsule\", found a string"},
        {"missing model file", R"({"objects": [{"name": "A", "components": [{"type": "Model", "model": "Gone"}]}]})",
         "Main.json: /objects/0/components/0/model: model \"Gone\" could not be loaded: " + (dir / "models/Gone.glb").string() +
             ": no such file"},
        {"model file that is not glTF", R"({"objects": [{"name": "A", "components": [{"type": "Model", "model": "Junk"}]}]})",
         "models/Junk.glb: not a binary glTF file"},
        {"model name leaves the models", R"({"objects": [{"name": "A", "components": [{"type": "Model", "model": "../scenes/Main"}]}]})",
         "model \"../scenes/Main\" could not be loaded: \"../scenes/Main\" is not a model name"},
    };
    // SetUp makes no such folder, and Write can't. Gone.glb is left out on purpose, so that one
    // case meets a missing file and the next an existing one of the wrong kind.
    fs::create_directories(dir / "models");
    Write("models/Junk.glb", "PK\x03\x04 a zip, not a model");
    for (const Case& c : cases) {
        // Files stay for the cases that follow, since the directory lasts for the whole test. That
        // does no harm, as a prefab is read when a scene asks for it.
        for (auto& [name, text] : c.prefabs) Write("prefabs/" + name + ".json", text);
        Write("scenes/Main.json", c.scene);
        // A new engine and loader for each case, so that no prefab loaded by an earlier one is
        // still held.
        Engine e;
        platform::SceneLoader loader(dir);
        // Taken after the loader is made, so the later comparison covers just what the refused
        // load did.
        size_t before = e.ObjectCount();
        std::string message;
        // If nothing is thrown the message stays empty and the search below fails, so a bad file
        // that loads is reported too.
        try {
            loader.Build("Main", 0, loader.Read("Main"));
        } catch (const std::exception& ex) {
            message = ex.what();
        }
        EXPECT_NE(message.find(c.expected), std::string::npos) << c.name << ": got \"" << message << "\"";
        EXPECT_EQ(e.ObjectCount(), before) << c.name << ": nothing is half-loaded";
    }
}

TEST_F(SceneFiles, ARefusedPrefabLeavesNothingInTheLibrary) {
    // Refused while its fields are read (after its objects were made), and while its objects are made.
    Write("prefabs/Late.json", R"({"name": "Late", "components": [{"type": "Sample", "target": "./Nope"}]})");
    // The child's position is a string, so the refusal comes while the objects are still being
    // made, unlike the one above, whose fields are read once they exist.
    Write("prefabs/Early.json", R"({"name": "Early", "children": [{"name": "C", "position": "x"}]})");
    Engine e;
    platform::SceneLoader loader(dir);
    for (const char* name : {"Late", "Early"}) {
        // The second attempt must be refused as well: had the first left a broken prefab in the
        // library, asking again would find it and succeed.
        for (int attempt = 0; attempt < 2; ++attempt)
            EXPECT_THROW(loader.Prefab(name), std::runtime_error) << name << ", attempt " << attempt;
    }
    EXPECT_EQ(e.Prefabs().Objects().size(), 0u);
}

TEST_F(SceneFiles, RefusedSceneFailsTheRunWithStatusTwoAndKeepsTheCurrentScene) {
    Write("scenes/Good.json", R"({"objects": [{"name": "Here"}]})");
    Write("scenes/Bad.json", R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})");
    Engine e;
    e.scenes.SetSource(std::make_shared<platform::SceneLoader>(dir));
    // Load(1) below counts in this list from 0, so it asks for "Bad".
    e.scenes.SetBuildList({"Good", "Bad"});
    ASSERT_TRUE(e.scenes.LoadNow("Good"));
    // Only asks for the scene; the frame after it does the loading. The refusal therefore shows up
    // in the engine's failure state and not as an exception here.
    e.scenes.Load(1);
    e.Frame(1.0f / 60);
    EXPECT_TRUE(e.Failed());
    EXPECT_EQ(e.FailStatus(), 2);
    EXPECT_NE(e.FailMessage().find("Bad.json: /objects/0/components/0/type"), std::string::npos);
    // The old scene is still the current one, since nothing replaced it.
    EXPECT_NE(e.FindByName("Here"), nullptr);
}

TEST_F(SceneFiles, BackgroundLoadWaitsForReleaseAndForASlowRead) {
    Write("scenes/A.json", R"({"objects": [{"name": "InA"}]})");
    Write("scenes/B.json", R"({"objects": [{"name": "InB"}]})");
    Engine e;
    e.scenes.SetSource(std::make_shared<platform::SceneLoader>(dir));
    e.scenes.SetBuildList({"A", "B"});
    ASSERT_TRUE(e.scenes.LoadNow("A"));

    // A fast load is held back until released.
    auto load = e.scenes.LoadInBackground("B");
    // Set before any frame has run, so even a read that finishes at once can't cause a switch.
    load->allowSwitch = false;
    // The read runs on a worker thread: give it real time.
    for (int i = 0; i < 2000 && !load->IsRead(); ++i) {
        // Simulated frames take almost no real time, so without the pause the loop could end
        // before the worker thread is done. The 2000 rounds keep a read that never ends from
        // hanging the test.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        e.Frame(1.0f / 60);
    }
    ASSERT_TRUE(load->IsRead());
    // A further second of game time with the read finished: what holds the switch back now is the
    // flag alone.
    for (int i = 0; i < 60; ++i) e.Frame(1.0f / 60);
    EXPECT_NE(e.FindByName("InA"), nullptr);
    // Progress stands at 0.9 while the scene is read but not switched to; the rest belongs to the
    // switch.
    EXPECT_FLOAT_EQ(load->Progress(), 0.9f);
    load->allowSwitch = true;
    // One frame after the release is enough, as there is nothing left to wait for.
    e.Frame(1.0f / 60);
    EXPECT_NE(e.FindByName("InB"), nullptr);
    EXPECT_TRUE(load->IsDone());

    // A slow one (2 s) switches as soon as it is done when already released.
    e.scenes.minimumLoadSeconds = 2.0;
    e.scenes.waitForReads = true;  // unpaced frames: the read is waited for once its 2 s are up
    auto slow = e.scenes.LoadInBackground("A");
    int frames = 0;
    // The current scene is B, so InA can't be found until the switch. The cap of 600 frames, ten
    // seconds of game time, ends the loop if it never comes, and the check below then fails.
    while (!e.FindByName("InA") && frames < 600) {
        e.Frame(1.0f / 60);
        ++frames;
    }
    // Two seconds at 60 frames each make 120; the margin of 2 allows for the frame in which the
    // load begins or is taken over and for rounding in the summed time.
    EXPECT_NEAR(frames, 120, 2);
}
