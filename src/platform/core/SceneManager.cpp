/*
 * Scene requests are recorded and carried out by ApplyPending, while LoadNow and Adopt act at
 * once. A load reads its text from the source, builds a scene from it and passes that to Adopt,
 * which tears down the old scene before the new one goes live. Because building comes first, a
 * scene that is refused leaves the current one in place. Background loads wait in a list until one
 * is ready and allowed to switch.
 */
#include "platform/core/SceneManager.hpp"

#include <chrono>
#include <stdexcept>

#include "platform/core/Engine.hpp"

namespace platform {

bool SceneLoad::IsRead() const {
    if (!text_.valid()) return false;
    // Blocks only once the minimum time is up; before that the answer is no anyway.
    if (waitForRead_ && now_() >= readyAt_) text_.wait();
    if (text_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return false;
    return now_() >= readyAt_;
}

// The elapsed share of the minimum time is scaled to 0.9 and capped at 0.89, so 0.9 itself means
// read. With a minimum of 2 seconds, 1 second gives 0.45, and 3 seconds with the read still
// running gives 0.89. Without a minimum it stays 0 until read. The call can block, through IsRead,
// when waitForRead_ is set.
float SceneLoad::Progress() const {
    if (done_) return 1.0f;
    if (IsRead()) return 0.9f;
    double span = readyAt_ - startedAt_;
    if (span <= 0) return 0.0f;
    double p = (now_() - startedAt_) / span;
    return static_cast<float>(std::min(0.89, std::max(0.0, p * 0.9)));
}

SceneManager::SceneManager(Engine& engine) : engine_(engine), persistent_(std::make_unique<Scene>("(kept)")) {}

SceneManager::~SceneManager() { Clear(); }

int SceneManager::IndexOf(const std::string& name) const {
    for (size_t i = 0; i < buildList_.size(); ++i)
        if (buildList_[i] == name) return static_cast<int>(i);
    return -1;
}

std::string SceneManager::NameOf(int index) const {
    if (index < 0 || index >= static_cast<int>(buildList_.size())) return {};
    return buildList_[index];
}

void SceneManager::Adopt(std::unique_ptr<Scene> scene) {
    if (!persistent_->Live()) persistent_->GoLive();
    if (current_) {
        // The old objects are marked and swept while current_ still holds their scene; the
        // assignment below then frees the scene itself.
        for (auto& o : current_->Objects()) o->MarkDestroyed();
        engine_.Sweep();
    }
    // Must come before GoLive, so that hooks of the new scene asking for Current() get that scene.
    current_ = std::move(scene);
    Object::NoteSweepWork();
    current_->GoLive();
}

void SceneManager::Load(int buildIndex) {
    pending_ = true;
    pendingIndex_ = buildIndex;
    // An index outside the build list gives an empty name, which ApplyPending reports. A later
    // Load in the same frame overwrites this one.
    pendingName_ = NameOf(buildIndex);
}

void SceneManager::Load(const std::string& name) {
    pending_ = true;
    pendingName_ = name;
    // A name missing from the build list gets index -1 but is still loaded by name.
    pendingIndex_ = IndexOf(name);
}

std::shared_ptr<SceneLoad> SceneManager::LoadInBackground(int buildIndex) {
    return LoadInBackground(NameOf(buildIndex));
}

std::shared_ptr<SceneLoad> SceneManager::LoadInBackground(const std::string& name) {
    auto load = std::make_shared<SceneLoad>();
    load->name_ = name;
    load->index_ = IndexOf(name);
    Engine* e = &engine_;
    load->now_ = [e] { return e->clock.UnscaledTime(); };
    load->startedAt_ = engine_.clock.UnscaledTime();
    load->readyAt_ = load->startedAt_ + minimumLoadSeconds;
    load->waitForRead_ = waitForReads;
    // The reader holds its own share of the source, so SetSource can replace source_ during a
    // read.
    auto source = source_;
    auto read = [source, name]() -> std::shared_ptr<const void> {
        if (!source) return nullptr;
        try {
            return source->Read(name);
        } catch (...) {
            return nullptr;  // reported when the switch is attempted
        }
    };
#ifdef __EMSCRIPTEN__
    // The browser build has no threads: the file is read here (from the page's packed data, so quickly);
    // the switch-over is held back by the same rules as a background read.
    std::promise<std::shared_ptr<const void>> done;
    done.set_value(read());
    load->text_ = done.get_future().share();
#else
    // A future from std::async waits for its task when the last reference goes, so dropping an
    // unfinished load can block until its read ends.
    load->text_ = std::async(std::launch::async, read).share();
#endif
    background_.push_back(load);
    return load;
}

bool SceneManager::LoadNow(const std::string& name) {
    if (!source_) {
        engine_.Fail("no scene source to load \"" + name + "\" from");
        return false;
    }
    std::shared_ptr<const void> text;
    try {
        text = source_->Read(name);
    } catch (const std::exception& e) {
        engine_.Fail(e.what());
        return false;
    }
    return SwitchTo(name, IndexOf(name), text);
}

bool SceneManager::SwitchTo(const std::string& name, int index, std::shared_ptr<const void> text) {
    std::unique_ptr<Scene> built;
    try {
        if (!text) text = source_->Read(name);  // repeats the read to report its error
        built = source_->Build(name, index, text);
    } catch (const std::exception& e) {
        engine_.Fail(e.what());
        return false;
    }
    // Sent once the build has succeeded but before Adopt, so the event precedes anything the new
    // scene's hooks emit.
    engine_.events.Emit("scene", {{"name", name}, {"position", index}});
    Adopt(std::move(built));
    return true;
}

void SceneManager::ApplyPending() {
    if (pending_) {
        // Cleared before switching, so a Load called from the new scene's hooks is kept for the
        // next call.
        pending_ = false;
        background_.clear();  // a direct load wins over a held-back one
        if (pendingName_.empty()) {
            engine_.Fail("no scene at build position " + std::to_string(pendingIndex_));
            return;
        }
        if (!source_) {
            engine_.Fail("no scene source to load \"" + pendingName_ + "\" from");
            return;
        }
        std::shared_ptr<const void> text;
        try {
            text = source_->Read(pendingName_);
        } catch (const std::exception& e) {
            engine_.Fail(e.what());
            return;
        }
        SwitchTo(pendingName_, pendingIndex_, text);
        return;
    }
    for (size_t i = 0; i < background_.size(); ++i) {
        // This copy keeps the load alive when the list is cleared below. The earliest request that
        // is ready wins, and the others are dropped.
        auto load = background_[i];
        if (load->allowSwitch && load->IsRead()) {
            background_.clear();
            load->done_ = true;
            SwitchTo(load->name_, load->index_, load->text_.get());
            return;
        }
    }
}

}  // namespace platform
