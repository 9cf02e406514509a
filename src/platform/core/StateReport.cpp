#include "platform/core/StateReport.hpp"

#include <algorithm>

#include "platform/core/Engine.hpp"
#include "platform/core/Object.hpp"
#include "platform/core/ProcessValues.hpp"
#include "platform/store/Preferences.hpp"
#include "platform/ui/Widgets.hpp"

namespace platform {

namespace {
// How much of its canvas a panel covers, in square reference pixels: its own widget, or (for a panel that
// only groups its parts) its biggest part.
float Cover(const Object& panel) {
    auto area = [](const Object& o) {
        float a = 0.0f;
        for (auto& c : o.Components())
            if (auto* w = dynamic_cast<const Widget*>(c.get()); w && w->Enabled()) a = std::max(a, w->size.x * w->size.y);
        return a;
    };
    float a = area(panel);
    if (a > 0.0f) return a;
    for (const Object* c : panel.Children())
        if (c->ActiveInHierarchy()) a = std::max(a, area(*c));
    return a;
}
}  // namespace

std::string StateReport::ActiveScreen(Engine& e) {
    std::vector<const Canvas*> canvases;
    for (Scene* s : {&e.scenes.Current(), &e.scenes.Persistent()})
        for (auto& o : s->Objects())
            if (!o->IsDestroyed() && o->ActiveInHierarchy())
                if (auto* c = o->Get<Canvas>(); c && c->Enabled()) canvases.push_back(c);
    std::stable_sort(canvases.begin(), canvases.end(), [](auto* a, auto* b) { return a->order < b->order; });
    // The topmost panel that fills at least a sixth of its canvas is the screen the player is looking at;
    // with none, the world is (the scene's name).
    std::string screen = e.scenes.Current().Name();
    for (const Canvas* c : canvases) {
        const float sixth = c->referenceSize.x * c->referenceSize.y / 6.0f;
        for (const Object* panel : c->GetObject().Children())
            if (!panel->IsDestroyed() && panel->ActiveInHierarchy() && Cover(*panel) >= sixth) screen = panel->name;
    }
    return screen;
}

nlohmann::json StateReport::Collect() {
    Engine& e = Engine::Current();
    nlohmann::json s = nlohmann::json::object();
    nlohmann::json prefs = nlohmann::json::object();
    if (e.prefs)
        for (auto& [k, v] : e.prefs->All()) prefs[k] = v;
    s["prefs"] = prefs;
    s["timescale"] = e.clock.Scale();
    s["scene"] = e.scenes.Current().Name();
    s["screen"] = ActiveScreen(e);
    ProcessValues::Report(s);
    for (auto& r : Reporters()) r(s);
    return s;
}

}  // namespace platform
