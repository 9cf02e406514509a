#include "frontend/common/SessionRecorder.hpp"

#include <cstdlib>

#include "frontend/common/RunOptions.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Services.hpp"
#include "platform/packages/Ads.hpp"

namespace frontend {

namespace {
// The shortest decimal that reads back as the same float (nine significant digits always do).
std::string Number(float v) {
    char buf[32];
    for (int digits = 6; digits <= 9; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, double(v));
        if (float(std::strtod(buf, nullptr)) == v) break;
    }
    return buf;
}
}  // namespace

SessionRecorder::~SessionRecorder() { Close(); }

bool SessionRecorder::Open(const std::string& path, platform::Engine& e, const RunOptions& o) {
    // "-" is standard output (the browser's console).
    own_ = path != "-";
    file_ = own_ ? std::fopen(path.c_str(), "w") : stdout;
    if (!file_) return false;
    std::string start;
    if (o.level) start += " --level " + std::to_string(*o.level);
    if (!o.scene.empty()) start += " --scene '" + o.scene + "'";
    if (o.offline) start += " --offline";
    if (o.online) start += " --online";
    std::fprintf(file_, "# A play session recorded by streak --record. Play it back with\n"
                        "#   streak --headless --script FILE%s\n"
                        "# from the same progress (--data-dir) and content.\n",
                 start.c_str());
    std::fprintf(file_, "seed %llu\n", static_cast<unsigned long long>(o.seed ? *o.seed : platform::Engine::kDefaultSeed));
    std::fflush(file_);
    held_ = e.input.Held();
    joystick_ = e.input.joystick;
    focused_ = e.Focused();
    platform::Ads& ads = platform::Ads::Of(e);
    ads.onRewardedShown = [this] {
        // Opened by a press: held open from before that press (Pressed moves it there); opened by the game
        // in a frame: from before that frame (AfterFrame moves it there).
        Add("rewarded open");
    };
    ads.onRewardedUnavailable = [this] { Add("rewarded unavailable"); };
    ads.onRewardedFinished = [this](bool completed) { Add(completed ? "rewarded complete" : "rewarded close"); };
    return true;
}

void SessionRecorder::Pressed(const std::string& name) {
    if (!file_ || inFrame_) return;  // a press inside a frame is the game's own (a key shortcut)
    // The press is told of once it has run: a rewarded video it opened is held open from before it, and
    // one that ended at once ends after it.
    size_t from = block_.size();
    while (from > 0 && block_[from - 1].rfind("rewarded ", 0) == 0) --from;
    std::vector<std::string> before(block_.begin(), block_.begin() + long(from)), after;
    for (size_t i = from; i < block_.size(); ++i)
        (block_[i] == "rewarded open" || block_[i] == "rewarded unavailable" ? before : after).push_back(block_[i]);
    before.push_back("press " + name);
    before.insert(before.end(), after.begin(), after.end());
    block_ = std::move(before);
}

void SessionRecorder::ScriptLine(const std::string& line) {
    if (line == "state") {
        if (file_) Add("state");
    } else if (line.rfind("press ", 0) == 0) {
        Pressed(line.substr(6));
    }
}

void SessionRecorder::BeforeFrame(platform::Engine& e, float frameSeconds) {
    if (!file_) return;
    const platform::InputState& in = e.input;
    std::vector<std::string> seen;
    if (e.Focused() != focused_) {
        focused_ = e.Focused();
        seen.push_back(focused_ ? "focus back" : "focus lost");
    }
    for (const std::string& k : held_)
        if (!in.Held().count(k)) seen.push_back("up " + k);
    for (const std::string& k : in.Held())
        if (!held_.count(k)) seen.push_back("down " + k);  // going down is a press too
    for (const std::string& k : in.Queued())
        if (!in.Held().count(k) || held_.count(k)) seen.push_back("key " + k);
    held_ = in.Held();
    if (in.joystick != joystick_) {
        joystick_ = in.joystick;
        seen.push_back("joystick " + Number(joystick_.x) + " " + Number(joystick_.y));
    }
    if (in.lookDelta != glm::vec2(0.0f)) seen.push_back("look " + Number(in.lookDelta.x) + " " + Number(in.lookDelta.y));
    block_.insert(block_.begin(), seen.begin(), seen.end());

    if (!block_.empty() || frameSeconds != stepSeconds_) WriteStep();
    for (const std::string& l : block_) std::fprintf(file_, "%s\n", l.c_str());
    block_.clear();
    stepSeconds_ = frameSeconds;
    ++stepCount_;
    inFrame_ = true;
}

void SessionRecorder::AfterFrame(platform::Engine&) {
    if (!file_) return;
    inFrame_ = false;
    // A rewarded video the frame opened must be held open from before that frame (and one it found
    // unavailable be so from before it): the frame's step is still unwritten, so those lines go in front
    // of it. Whatever else the frame brought belongs to the next.
    std::vector<std::string> rest, before;
    for (std::string& l : block_) (l == "rewarded open" || l == "rewarded unavailable" ? before : rest).push_back(std::move(l));
    block_ = std::move(rest);
    if (!before.empty()) {
        --stepCount_;
        WriteStep();
        for (const std::string& l : before) std::fprintf(file_, "%s\n", l.c_str());
        ++stepCount_;
    }
    std::fflush(file_);
}

void SessionRecorder::WriteStep() {
    if (stepCount_ > 0) {
        if (stepCount_ == 1) std::fprintf(file_, "frame %s\n", Number(stepSeconds_).c_str());
        else std::fprintf(file_, "frame %s %lld\n", Number(stepSeconds_).c_str(), stepCount_);
    }
    stepCount_ = 0;
}

void SessionRecorder::Flush() {
    if (!file_ || inFrame_) return;
    WriteStep();
    std::fflush(file_);
}

void SessionRecorder::Close() {
    if (!file_) return;
    WriteStep();
    for (const std::string& l : block_) std::fprintf(file_, "%s\n", l.c_str());
    block_.clear();
    if (own_) std::fclose(file_);
    else std::fflush(file_);
    file_ = nullptr;
}

}  // namespace frontend
