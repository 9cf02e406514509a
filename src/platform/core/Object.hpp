#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/ComponentHooks.hpp"
#include "platform/core/Ref.hpp"
#include "platform/core/Transform.hpp"

namespace platform {

class Component;
class Scene;

// A node of a scene: name, tag, active flag, transform, components and children. Scenes own objects;
// everyone else holds Ref<Object>.
class Object : public Tracked {
public:
    Object(Scene& scene, std::string name);
    ~Object() override;

    std::string name;
    std::string tag = "Untagged";
    Transform transform{*this};

    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    // Switches the object on or off; components of the subtree hear OnActivate / OnDeactivate.
    void SetActive(bool on);

    Object* Parent() const { return parent_; }
    const std::vector<Object*>& Children() const { return children_; }
    Object* FindChild(std::string_view childName) const;
    // Re-parents, keeping the world pose when `keepWorld` is true.
    void SetParent(Object* parent, bool keepWorld = true);
    Object& Root();

    Scene& GetScene() const { return *scene_; }
    bool IsDestroyed() const { return destroyed_; }

    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }
    template <class T>
    T* Get() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    T* GetInParents() const {
        for (const Object* o = this; o; o = o->parent_)
            if (auto* t = o->Get<T>()) return t;
        return nullptr;
    }
    template <class T>
    T* GetInChildren() const {
        if (auto* t = Get<T>()) return t;
        for (Object* c : children_)
            if (auto* t = c->GetInChildren<T>()) return t;
        return nullptr;
    }
    template <class T>
    void GetAllInChildren(std::vector<T*>& out) const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (Object* c : children_) c->GetAllInChildren(out);
    }
    // Adds a component; it is created (and activated) at once when the object is live and active.
    template <class T, class... Args>
    T& Add(Args&&... args) {
        auto* raw = new T(std::forward<Args>(args)...);
        raw->hooks = HooksOf<T>();
        AddComponent(std::unique_ptr<Component>(raw));
        return *raw;
    }
    Component& AddComponent(std::unique_ptr<Component> c);

    // Path from the scene root ("/Level 3/Spawn/Point 2").
    std::string Path() const;

    // Engine bookkeeping, used by Scene and Engine.
    void RefreshActive();
    void MarkDestroyed();
    // Moves on whenever an object may have come to wait for the sweep in a scene the engine sweeps: one is
    // marked destroyed, or objects change scene. While it stands still a sweep has nothing to find.
    static uint64_t SweepSerial() { return sweepSerial_; }
    static void NoteSweepWork() { ++sweepSerial_; }
    uint64_t CreationIndex() const { return creation_; }
    // The scene-file text this object was built from, so that it can be copied; null for code-built objects.
    std::shared_ptr<const void> source;

private:
    friend class Scene;
    Scene* scene_;
    Object* parent_ = nullptr;
    std::vector<Object*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroyed_ = false;
    uint64_t creation_ = 0;
    static inline uint64_t sweepSerial_ = 0;
};

}  // namespace platform
