#pragma once
// A small play scene for level and HUD tests: the shared scene set-up with ads initialised, and helpers to
// make objects and widgets.
#include <string>

#include "platform/packages/Ads.hpp"
#include "platform/ui/Widgets.hpp"
#include "support/SceneWorld.hpp"

namespace flow_test {

using platform::Object;

class FlowScene : public testing_support::SceneTest {
protected:
    void SetUp() override { platform::Ads::Of(engine).Initialise(); }

    Object& Make(const std::string& name, Object* parent = nullptr, bool active = true) {
        Object& o = engine.scenes.Current().CreateObject(name, parent);
        o.SetActive(active);
        return o;
    }
    platform::Text& MakeText(const std::string& name) { return Make(name).Add<platform::Text>(); }
};

}  // namespace flow_test
