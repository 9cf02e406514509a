/*
 * Finds the canvases that show and walks their objects, both in drawing order, so that code which
 * draws and code which needs the same order can share it.
 */
#include "frontend/common/WidgetWalk.hpp"

#include <algorithm>

#include "platform/core/Engine.hpp"
#include "platform/core/Object.hpp"
#include "platform/ui/Widgets.hpp"

namespace frontend {

std::vector<platform::Canvas*> VisibleCanvases(platform::Engine& e) {
    std::vector<platform::Canvas*> out;
    for (platform::Scene* s : {&e.scenes.Current(), &e.scenes.Persistent()})
        for (auto& o : s->Objects()) {
            if (o->IsDestroyed() || !o->ActiveInHierarchy()) continue;
            auto* c = o->Get<platform::Canvas>();
            if (!c || !c->Enabled()) continue;
            // A canvas inside another canvas draws as part of it.
            bool nested = false;
            // The search goes up through all ancestors, and one that has a canvas counts even if
            // that canvas is switched off.
            for (platform::Object* p = o->Parent(); p && !nested; p = p->Parent()) nested = p->Get<platform::Canvas>();
            if (!nested) out.push_back(c);
        }
    // The sort must be stable: canvases of equal `order` keep the order they were gathered in, the
    // current scene's before the persistent one's.
    std::stable_sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->order < b->order; });
    return out;
}

namespace {
void Visit(platform::Object& o, const std::function<void(platform::Object&)>& visit) {
    // Stops the whole branch: children of an inactive or destroyed object are not visited either.
    if (o.IsDestroyed() || !o.ActiveInHierarchy()) return;
    visit(o);
    for (platform::Object* c : o.Children()) Visit(*c, visit);
}
}  // namespace

void VisitInDrawOrder(platform::Canvas& canvas, const std::function<void(platform::Object&)>& visit) {
    Visit(canvas.GetObject(), visit);
}

}  // namespace frontend
