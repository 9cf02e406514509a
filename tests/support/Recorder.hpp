#pragma once
#include <string>
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/core/Object.hpp"

namespace testing_support {

// A component that writes every hook it hears into a shared journal as "<name>:<hook>".
class Recorder : public platform::Component {
public:
    explicit Recorder(std::vector<std::string>* journal = nullptr, std::string name = "") : journal_(journal), name_(std::move(name)) {}
    void OnCreate() override { Note("create"); }
    void OnActivate() override { Note("activate"); }
    void OnStart() override { Note("start"); }
    void OnFrame() override { ++frames; Note("frame"); }
    void OnFixedStep() override { ++fixedSteps; }
    void OnLateFrame() override { Note("late"); }
    void OnDeactivate() override { Note("deactivate"); }
    void OnDestroy() override { Note("destroy"); }
    int frames = 0;
    int fixedSteps = 0;
    bool quiet = false;  // leave frame/late hooks out of the journal

private:
    void Note(const char* hook) {
        if (!journal_ || (quiet && (std::string(hook) == "frame" || std::string(hook) == "late"))) return;
        journal_->push_back((name_.empty() ? GetObject().name : name_) + ":" + hook);
    }
    std::vector<std::string>* journal_;
    std::string name_;
};

}  // namespace testing_support
