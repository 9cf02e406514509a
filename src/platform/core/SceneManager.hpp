#pragma once
#include <atomic>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Scene.hpp"

namespace platform {

// Where scenes come from. Read may run on a background thread; Build runs on the game thread and throws
// std::runtime_error (with file, location and reason) for a scene it refuses.
class SceneSource {
public:
    virtual ~SceneSource() = default;
    virtual std::shared_ptr<const void> Read(const std::string& name) = 0;
    virtual std::unique_ptr<Scene> Build(const std::string& name, int buildIndex,
                                         std::shared_ptr<const void> text) = 0;
};

// A background load. The switch-over waits until the scene is read and `allowSwitch` is true.
class SceneLoad {
public:
    bool allowSwitch = true;
    bool IsRead() const;
    bool IsDone() const { return done_; }
    // 0..0.9 while reading, 0.9 while held back, 1 once switched (as players expect a loading bar to go).
    float Progress() const;

private:
    friend class SceneManager;
    std::string name_;
    int index_ = -1;
    std::shared_future<std::shared_ptr<const void>> text_;
    double readyAt_ = 0.0;  // unscaled time before which the load does not count as read
    double startedAt_ = 0.0;
    bool done_ = false;
    bool waitForRead_ = false;
    std::function<double()> now_;
};

class Engine;

// The build list, the current scene, the persistent scene (keep-alive objects) and scene switching.
class SceneManager {
public:
    explicit SceneManager(Engine& engine);
    ~SceneManager();

    void SetSource(std::shared_ptr<SceneSource> source) { source_ = std::move(source); }
    void SetBuildList(std::vector<std::string> names) { buildList_ = std::move(names); }
    const std::vector<std::string>& BuildList() const { return buildList_; }
    int IndexOf(const std::string& name) const;

    Scene& Current() { return *current_; }
    Scene& Persistent() { return *persistent_; }

    // Replaces the current scene at the end of this frame.
    void Load(int buildIndex);
    void Load(const std::string& name);
    std::shared_ptr<SceneLoad> LoadInBackground(const std::string& name);
    std::shared_ptr<SceneLoad> LoadInBackground(int buildIndex);
    // Loads and switches right now (start-up and tests). Returns false and reports a refused scene.
    bool LoadNow(const std::string& name);
    // Puts a scene built in code in place of the current one, now.
    void Adopt(std::unique_ptr<Scene> scene);

    // Frees every scene without hooks (engine shutdown).
    void Clear() {
        background_.clear();
        current_.reset();
        persistent_.reset();
        Object::NoteSweepWork();
    }
    // Called by the engine at the end of every frame.
    void ApplyPending();
    // A background read takes at least this many unscaled seconds (a stand-in for slow storage).
    double minimumLoadSeconds = 0.0;
    // Headless runs: a background read still going when its minimum time is up is waited for, so that runs
    // with unpaced frames switch scenes on the same frame every time.
    bool waitForReads = false;

private:
    bool SwitchTo(const std::string& name, int index, std::shared_ptr<const void> text);
    std::string NameOf(int index) const;
    Engine& engine_;
    std::shared_ptr<SceneSource> source_;
    std::vector<std::string> buildList_;
    std::unique_ptr<Scene> current_;
    std::unique_ptr<Scene> persistent_;
    std::string pendingName_;
    int pendingIndex_ = -1;
    bool pending_ = false;
    std::vector<std::shared_ptr<SceneLoad>> background_;
};

}  // namespace platform
