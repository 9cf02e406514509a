/*
 * Objects live in one flat owning list, and the parent, child and root links are plain pointers
 * into it. CreateObject and MoveRootTo add to that list, and an object marked destroyed stays in
 * it until Sweep unlinks and frees it. GoLive hands the components to the engine and then
 * activates the tree from its roots.
 */
#include "platform/core/Scene.hpp"

#include <algorithm>

#include "platform/core/Component.hpp"
#include "platform/core/Engine.hpp"

namespace platform {

Scene::~Scene() {
    // Children before parents is not needed: objects hold no owning links to each other.
    objects_.clear();
}

Object& Scene::CreateObject(std::string name, Object* parent) {
    objects_.push_back(std::make_unique<Object>(*this, std::move(name)));
    Object& o = *objects_.back();
    if (parent) {
        o.parent_ = parent;
        parent->children_.push_back(&o);
    } else {
        roots_.push_back(&o);
    }
    // Before GoLive nothing is activated here; GoLive does that later, starting from the roots.
    if (live_) o.RefreshActive();
    return o;
}

void Scene::GoLive() {
    if (live_) return;
    live_ = true;
    Engine& e = Engine::Current();
    // The components are registered before any root is activated, so the hooks run by activation
    // find the loaded scene already registered.
    for (auto& o : objects_)
        for (auto& c : o->Components()) e.Register(c.get());
    // Roots may be added by hooks while we walk; index loop on purpose.
    std::vector<Object*> roots = roots_;
    for (Object* r : roots) r->RefreshActive();
}

// Takes one path part per level and the first match among siblings. In "/A/B", A ends at 2, so pos
// becomes 3 and B is sought among A's children. The <= in the loop lets "/A/" reach its empty last
// part and find nothing.
Object* Scene::FindPath(std::string_view path) const {
    if (path.empty() || path[0] != '/') return nullptr;
    const std::vector<Object*>* level = &roots_;
    Object* found = nullptr;
    size_t pos = 1;
    while (pos <= path.size()) {
        size_t end = path.find('/', pos);
        if (end == std::string_view::npos) end = path.size();
        std::string_view part = path.substr(pos, end - pos);
        if (part.empty()) return nullptr;
        found = nullptr;
        for (Object* o : *level)
            if (o->name == part && !o->IsDestroyed()) {
                found = o;
                break;
            }
        if (!found) return nullptr;
        level = &found->Children();
        pos = end + 1;
    }
    return found;
}

Object* Scene::FindActiveByTag(std::string_view tag) const {
    for (auto& o : objects_)
        if (o->ActiveInHierarchy() && o->tag == tag) return o.get();
    return nullptr;
}

Object* Scene::FindActiveByName(std::string_view name) const {
    for (auto& o : objects_)
        if (o->ActiveInHierarchy() && o->name == name) return o.get();
    return nullptr;
}

void Scene::ForgetRoot(Object& o) { roots_.erase(std::remove(roots_.begin(), roots_.end(), &o), roots_.end()); }

void Scene::MoveRootTo(Object& root, Scene& other) {
    if (&other == this || root.Parent()) return;
    Object::NoteSweepWork();
    ForgetRoot(root);
    other.roots_.push_back(&root);
    // The list grows while it is walked, hence the index: push_back can invalidate iterators.
    std::vector<Object*> subtree{&root};
    for (size_t i = 0; i < subtree.size(); ++i)
        for (Object* c : subtree[i]->children_) subtree.push_back(c);
    for (Object* o : subtree) {
        auto it = std::find_if(objects_.begin(), objects_.end(), [o](auto& p) { return p.get() == o; });
        // Moving the unique_ptr keeps the object's address, so links to it stay valid. The emptied
        // entry must go too, since the searches dereference every entry.
        other.objects_.push_back(std::move(*it));
        objects_.erase(it);
        o->scene_ = &other;
    }
}

size_t Scene::Sweep() {
    size_t before = objects_.size();
    // Unlinking comes before freeing, or surviving parents would keep dangling child pointers. A
    // destroyed parent is skipped because its child list goes with it.
    for (auto& o : objects_)
        if (o->IsDestroyed() && o->parent_ && !o->parent_->IsDestroyed()) {
            auto& sib = o->parent_->children_;
            sib.erase(std::remove(sib.begin(), sib.end(), o.get()), sib.end());
        }
    roots_.erase(std::remove_if(roots_.begin(), roots_.end(), [](Object* o) { return o->IsDestroyed(); }),
                 roots_.end());
    std::erase_if(objects_, [](auto& o) { return o->IsDestroyed(); });
    return before - objects_.size();
}

}  // namespace platform
