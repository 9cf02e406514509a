// What the shipped screens draw while popups are up: the dim layer lies just under the top popup, and the
// words of a popup it covers are not drawn, so that two panels never mix their texts.
#include "frontend/common/UiDrawList.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "flow/MenuHandler.hpp"
#include "flow/MenuWorld.hpp"
#include "platform/core/Object.hpp"
#include "platform/data/SceneLoader.hpp"
#include "platform/packages/Ads.hpp"
#include "platform/ui/Widgets.hpp"

namespace {

using frontend::UiDrawList;
using platform::Object;
using Step = UiDrawList::Step;

bool Inside(const Object* o, const Object* root) {
    for (; o; o = o->Parent())
        if (o == root) return true;
    return false;
}

// The words the list draws, each with the object it is drawn for: texts and button labels.
std::vector<std::pair<const Object*, std::string>> DrawnWords(const std::vector<Step>& steps) {
    std::vector<std::pair<const Object*, std::string>> out;
    for (const Step& s : steps) {
        if (s.kind != Step::Kind::Widgets || !s.texts) continue;
        for (auto& comp : s.object->Components()) {
            if (!comp->Enabled()) continue;
            if (auto* t = dynamic_cast<const platform::Text*>(comp.get()); t && !t->text.empty()) out.push_back({s.object, t->text});
            if (auto* b = dynamic_cast<const platform::Button*>(comp.get()); b && !b->label.empty()) out.push_back({s.object, b->label});
        }
    }
    return out;
}

// One dim layer, directly under `top`; `covered` (when set) is still drawn under it, without a word.
void ExpectModal(const std::vector<Step>& steps, const Object* top, const Object* covered) {
    size_t dims = 0, dim = 0;
    for (size_t i = 0; i < steps.size(); ++i)
        if (steps[i].kind == Step::Kind::Dim) ++dims, dim = i;
    ASSERT_EQ(dims, 1u);
    ASSERT_LT(dim + 1, steps.size());
    EXPECT_EQ(steps[dim + 1].object, top) << "the dim lies just under the top popup";
    bool topWords = false;
    for (auto& [o, word] : DrawnWords(steps)) {
        if (covered) {
            EXPECT_FALSE(Inside(o, covered)) << "\"" << word << "\" of " << covered->name << " shows through";
        }
        topWords = topWords || Inside(o, top);
    }
    EXPECT_TRUE(topWords) << "the top popup keeps its words";
    if (!covered) return;
    bool panelUnder = false;
    for (size_t i = 0; i < dim; ++i) panelUnder = panelUnder || steps[i].object == covered;
    EXPECT_TRUE(panelUnder) << "the covered popup's panel lies under the dim";
}

bool Drawn(const std::vector<Step>& steps, const std::string& word) {
    for (auto& [o, w] : DrawnWords(steps))
        if (w == word) return true;
    return false;
}

class PlayScreens : public flow_test::MenuWorld {
protected:
    void Play(int level) {
        engine.scenes.SetSource(std::make_shared<platform::SceneLoader>(STREAK_DATA_DIR));
        game::MenuHandler::levelIndex = level;
        Load("Game");
        Frame(2);
    }
};

TEST_F(PlayScreens, APopupOverTheObjectiveDimsItAndHidesItsWords) {
    Play(7);
    Object* objective = Find("/Canvas/Objective");
    ASSERT_TRUE(On("/Canvas/Objective"));
    // The objective alone: it is the top popup, dimming the world and the HUD, with its own words.
    auto alone = UiDrawList::Build(engine);
    ExpectModal(alone, objective, nullptr);
    EXPECT_TRUE(Drawn(alone, "Objective"));
    EXPECT_TRUE(Drawn(alone, "OK"));
    // The pause button's canvas lies over the HUD's, but a popup goes over every screen: the button is
    // dimmed under it, and a finger on it lands on the objective.
    Object* pause = Find("/Game Menu/Pause");
    size_t pauseAt = 0, dimAt = 0;
    for (size_t i = 0; i < alone.size(); ++i) {
        if (alone[i].object == pause) pauseAt = i;
        if (alone[i].kind == Step::Kind::Dim) dimAt = i;
    }
    EXPECT_LT(pauseAt, dimAt);
    std::string why;
    EXPECT_FALSE(frontend::PointerTarget::Reaches(engine, *pause->Get<platform::Button>(), {1920, 1080}, why));
    EXPECT_EQ(why, "is covered by \"Objective\"");

    struct Case {
        const char* name;
        const char* top;
    };
    const Case cases[] = {{"the low-health offer", "/Canvas/Low Health"}, {"the pause menu", "/Game Menu/Pause Menu"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Object* top = Find(c.top);
        top->SetActive(true);
        Frame();
        auto steps = UiDrawList::Build(engine);
        ExpectModal(steps, top, objective);
        EXPECT_FALSE(Drawn(steps, "Objective"));
        EXPECT_FALSE(Drawn(steps, "OK"));
        top->SetActive(false);
        Frame();
        ExpectModal(UiDrawList::Build(engine), objective, nullptr);
    }
}

TEST_F(PlayScreens, ThePlayScenesPopupsArePopups) {
    Play(1);
    for (const char* path : {"/Canvas/Objective", "/Canvas/Low Health", "/Canvas/Level Failed", "/Canvas/Game Over",
                             "/Canvas/Level Won", "/Game Menu/Pause Menu"}) {
        SCOPED_TRACE(path);
        EXPECT_TRUE(UiDrawList::IsPopup(*Find(path)));
    }
    EXPECT_FALSE(UiDrawList::IsPopup(*Find("/Canvas/Health Bar")));
}

class ShopScreens : public flow_test::MenuWorld {};

// A failed purchase's popup keeps its title for as long as it waits for an answer, and a second popup over
// it (no video to watch) takes the words off it while it is up.
TEST_F(ShopScreens, TheNotEnoughCashPopupKeepsItsTitleAndGivesWayToTheNoAdPopup) {
    OpenMenu();
    Press("Play");
    Frame();
    Press("Next Car");
    Press("Buy 2");
    const std::string bg = "/Canvas/Character Selection/Background";
    Object* popup = Find(bg + "/Not Enough Cash");
    Seconds(2.5);
    ASSERT_TRUE(On(bg + "/Not Enough Cash"));
    EXPECT_TRUE(On(bg + "/Not Enough Cash/Title"));
    auto steps = UiDrawList::Build(engine);
    ExpectModal(steps, popup, nullptr);
    EXPECT_TRUE(Drawn(steps, "Not enough cash!"));

    platform::Ads::Of(engine).QueueRewardedOutcome(platform::Ads::Outcome::Unavailable);
    Press("Watch");
    Frame();
    steps = UiDrawList::Build(engine);
    ExpectModal(steps, Find(bg + "/No Ad"), popup);
    EXPECT_FALSE(Drawn(steps, "Not enough cash!"));
    Seconds(3.1);  // the no-ad notice goes by itself; the offer and its title are back
    steps = UiDrawList::Build(engine);
    ExpectModal(steps, popup, nullptr);
    EXPECT_TRUE(Drawn(steps, "Not enough cash!"));
}

}  // namespace
