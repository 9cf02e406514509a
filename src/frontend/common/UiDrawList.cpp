#include "frontend/common/UiDrawList.hpp"

#include "frontend/common/WidgetWalk.hpp"
#include "platform/core/Object.hpp"
#include "platform/ui/Widgets.hpp"

namespace frontend {

namespace {
bool Within(const platform::Object& o, const platform::Object& root) {
    for (const platform::Object* p = &o; p; p = p->Parent())
        if (p == &root) return true;
    return false;
}
}  // namespace

bool UiDrawList::IsPopup(const platform::Object& o) {
    for (auto& comp : o.Components())
        if (auto* w = dynamic_cast<const platform::Widget*>(comp.get()); w && w->Enabled() && w->popup) return true;
    return false;
}

platform::Object* UiDrawList::PopupOf(platform::Object& o) {
    for (platform::Object* p = &o; p; p = p->Parent()) {
        if (IsPopup(*p)) return p;
        if (p->Get<platform::Canvas>()) break;
    }
    return nullptr;
}

std::vector<UiDrawList::Step> UiDrawList::Build(platform::Engine& e) {
    std::vector<Step> steps;
    size_t top = 0;
    platform::Object* topPopup = nullptr;
    for (platform::Canvas* canvas : VisibleCanvases(e))
        VisitInDrawOrder(*canvas, [&](platform::Object& o) {
            if (IsPopup(o)) {
                top = steps.size();
                topPopup = &o;
            }
            steps.push_back({Step::Kind::Widgets, canvas, &o, true});
        });
    if (!topPopup) return steps;
    // Every other popup that shows lies under the top one: its words go while it is covered.
    for (Step& s : steps)
        if (platform::Object* p = PopupOf(*s.object); p && p != topPopup) s.texts = false;
    // The top popup (its subtree, which the walk visits in one run) goes over every screen, the canvases
    // above its own included (the pause button over the objective), with the dim under it.
    size_t end = top + 1;
    while (end < steps.size() && Within(*steps[end].object, *topPopup)) ++end;
    std::vector<Step> lifted(steps.begin() + std::ptrdiff_t(top), steps.begin() + std::ptrdiff_t(end));
    steps.erase(steps.begin() + std::ptrdiff_t(top), steps.begin() + std::ptrdiff_t(end));
    steps.push_back(Step{Step::Kind::Dim});
    steps.insert(steps.end(), lifted.begin(), lifted.end());
    return steps;
}

}  // namespace frontend
