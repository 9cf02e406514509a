/*
 * Keeps the object tree linked and works out from it which objects are active. Switching,
 * re-parenting and destruction in the sweep all end in RefreshActive, which compares the new state
 * with the stored one and runs component hooks only on a change. Marking an object destroyed frees
 * nothing: the engine's sweep later deactivates it and runs OnDestroy.
 */
#include "platform/core/Object.hpp"

#include <algorithm>

#include "platform/core/Component.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Scene.hpp"

namespace platform {

namespace {
// Counts from 1 across all scenes, which leaves 0 free to mean no object.
uint64_t NextCreation() {
    static uint64_t n = 0;
    return ++n;
}
}  // namespace

Object::Object(Scene& scene, std::string n) : name(std::move(n)), scene_(&scene), creation_(NextCreation()) {}

Object::~Object() = default;

Object* Object::FindChild(std::string_view childName) const {
    for (Object* c : children_)
        if (c->name == childName) return c;
    return nullptr;
}

Object& Object::Root() {
    Object* o = this;
    while (o->parent_) o = o->parent_;
    return *o;
}

std::string Object::Path() const {
    std::string p;
    for (const Object* o = this; o; o = o->parent_) p = "/" + o->name + p;
    return p;
}

void Object::SetParent(Object* parent, bool keepWorld) {
    if (parent == parent_) return;
    // The pose is read before the links change, so that it can be put back under the new parent.
    glm::vec3 pos = transform.Position();
    glm::quat rot = transform.Rotation();
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    } else {
        scene_->ForgetRoot(*this);
    }
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    else scene_->AddRoot(*this);
    if (keepWorld) {
        transform.SetPosition(pos);
        transform.SetRotation(rot);
    }
    RefreshActive();
}

Component& Object::AddComponent(std::unique_ptr<Component> c) {
    Component& ref = *c;
    if (ref.TypeName().empty()) ref.Attach(*this, "Component");
    else ref.Attach(*this, ref.TypeName());
    components_.push_back(std::move(c));
    // In a scene that is not live the component is only stored; on an inactive object, creation
    // waits for RefreshActive.
    if (scene_->Live()) {
        Engine::Current().Register(&ref);
        if (activeInHierarchy_) {
            ref.created_ = true;
            ref.OnCreate();
            // OnCreate may have switched the object off, so the flag is tested again.
            if (ref.Enabled() && activeInHierarchy_) ref.OnActivate();
        }
    }
    return ref;
}

void Object::SetActive(bool on) {
    if (activeSelf_ == on) return;
    activeSelf_ = on;
    RefreshActive();
}

// Recomputes "active in hierarchy" for this subtree and runs the hooks of whatever changed. Creation hooks
// of an object run before its activation hooks, and a parent's before its children's.
void Object::RefreshActive() {
    bool now = activeSelf_ && !destroyed_ && scene_->Live() && (!parent_ || parent_->activeInHierarchy_);
    if (now != activeInHierarchy_) {
        // Set before any hook runs: if an OnCreate calls SetActive(false), the nested call clears
        // this flag and the loops below stop.
        activeInHierarchy_ = now;
        // Hooks may switch things again; index loops tolerate components added meanwhile.
        if (now) {
            for (size_t i = 0; i < components_.size() && activeInHierarchy_; ++i) {
                Component* c = components_[i].get();
                if (!c->created_) {
                    c->created_ = true;
                    c->OnCreate();
                }
            }
            for (size_t i = 0; i < components_.size() && activeInHierarchy_; ++i)
                if (components_[i]->Enabled()) components_[i]->OnActivate();
        } else {
            // Components left uncreated when creation was cut short are passed over.
            for (size_t i = 0; i < components_.size() && !activeInHierarchy_; ++i)
                if (components_[i]->Enabled() && components_[i]->created_) components_[i]->OnDeactivate();
        }
    }
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->RefreshActive();
}

void Object::MarkDestroyed() {
    if (destroyed_) return;
    // The whole subtree is marked, so children never outlive their parent in the sweep.
    for (Object* c : children_) c->MarkDestroyed();
    destroyed_ = true;
    ++sweepSerial_;
}

}  // namespace platform
