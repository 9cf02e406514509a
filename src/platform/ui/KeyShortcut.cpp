/*
 * Turns a key press into a press of the Button on the same object, ignoring the frame in which the
 * component was activated: switched on in frame 7, it first reads the key in frame 8.
 */
#include "platform/ui/KeyShortcut.hpp"

#include "platform/core/Engine.hpp"
#include "platform/input/KeyTable.hpp"
#include "platform/ui/Widgets.hpp"

namespace platform {

void KeyShortcut::OnActivate() { activatedFrame_ = Engine::Current().clock.FrameCount(); }

void KeyShortcut::OnFrame() {
    Engine& e = Engine::Current();
    if (key.empty() || e.clock.FrameCount() == activatedFrame_ || !e.input.KeyDown(key)) return;
    // Without a shortcutReaches hook the key reaches the button; Press still refuses one that is
    // off.
    if (auto* b = GetObject().Get<Button>(); b && (!e.shortcutReaches || e.shortcutReaches(*b))) b->Press();
}

void KeyShortcut::Describe(Describer<KeyShortcut>& d) { d.Field("key", &KeyShortcut::key, &KeyTable::Check); }

STREAK_COMPONENT(KeyShortcut);

}  // namespace platform
