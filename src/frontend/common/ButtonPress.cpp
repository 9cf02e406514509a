/*
 * Finds the single button an object name stands for and presses it if a finger could. Find does
 * the choosing, ByName adds the press, and key shortcuts go through the same Reachable test.
 */
#include "frontend/common/ButtonPress.hpp"

#include <vector>

#include "frontend/common/PointerTarget.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Object.hpp"
#include "platform/ui/Widgets.hpp"

namespace frontend {

using platform::Engine;

platform::Button* ButtonPress::Find(Engine& e, const std::string& name, std::string& why) {
    std::vector<platform::Button*> found;
    // Both scenes are searched together, so a button in the persistent scene clashes with one of
    // the same name in the current scene.
    for (platform::Scene* s : {&e.scenes.Current(), &e.scenes.Persistent()})
        for (auto& o : s->Objects())
            if (o->name == name && o->ActiveInHierarchy() && !o->IsDestroyed())
                for (auto& c : o->Components())
                    if (auto* b = dynamic_cast<platform::Button*>(c.get()); b && b->Enabled() && b->interactable)
                        found.push_back(b);
    if (found.empty()) {
        why = "no active, interactable button named \"" + name + "\"";
        return nullptr;
    }
    if (found.size() > 1) {
        why = "more than one active, interactable button named \"" + name + "\"";
        return nullptr;
    }
    // Covering is judged only once one candidate is left, so a covered duplicate still makes the
    // name ambiguous.
    std::string covered;
    if (!Reachable(e, *found[0], covered)) {
        why = "button \"" + name + "\" " + covered;
        return nullptr;
    }
    return found[0];
}

bool ButtonPress::ByName(Engine& e, const std::string& name, std::string& why) {
    platform::Button* b = Find(e, name, why);
    if (!b) return false;
    b->Press();
    return true;
}

bool ButtonPress::Reachable(Engine& e, platform::Button& b, std::string& why) {
    return PointerTarget::Reaches(e, b, kScreen, why);
}

void ButtonPress::GuardShortcuts(Engine& e) {
    // The callback lives in the engine it refers to; the reason is dropped because a shortcut only
    // needs yes or no.
    e.shortcutReaches = [&e](platform::Button& b) {
        std::string why;
        return Reachable(e, b, why);
    };
}

}  // namespace frontend
