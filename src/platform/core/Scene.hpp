#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Object.hpp"

namespace platform {

// Owns a tree of objects. A scene is live once it has been loaded into the engine; objects of a scene
// that is not live (a scene still being built, the prefab library) are never active.
class Scene {
public:
    explicit Scene(std::string name, int buildIndex = -1) : name_(std::move(name)), buildIndex_(buildIndex) {}
    ~Scene();
    Scene(const Scene&) = delete;

    const std::string& Name() const { return name_; }
    int BuildIndex() const { return buildIndex_; }
    bool Live() const { return live_; }
    // Makes the scene live and activates its roots (their components hear OnCreate / OnActivate).
    void GoLive();

    Object& CreateObject(std::string name, Object* parent = nullptr);
    const std::vector<Object*>& Roots() const { return roots_; }
    const std::vector<std::unique_ptr<Object>>& Objects() const { return objects_; }
    // Finds an object by path from the scene root ("/A/B"); empty or "/" finds nothing.
    Object* FindPath(std::string_view path) const;
    Object* FindActiveByTag(std::string_view tag) const;
    Object* FindActiveByName(std::string_view name) const;

    // Moves a root object and its subtree into another scene (keep-alive objects go to the engine's
    // persistent scene).
    void MoveRootTo(Object& root, Scene& other);
    // Frees the objects marked destroyed. Returns how many were freed.
    size_t Sweep();
    void ForgetRoot(Object& o);
    void AddRoot(Object& o) { roots_.push_back(&o); }

private:
    friend class Object;
    std::string name_;
    int buildIndex_;
    bool live_ = false;
    std::vector<std::unique_ptr<Object>> objects_;
    std::vector<Object*> roots_;
};

}  // namespace platform
