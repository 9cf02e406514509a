#include "frontend/common/ScriptRunner.hpp"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "frontend/common/ButtonPress.hpp"
#include "frontend/common/WholeNumber.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Object.hpp"
#include "platform/core/Services.hpp"
#include "platform/core/StateReport.hpp"
#include "platform/input/KeyTable.hpp"
#include "platform/ui/Widgets.hpp"

namespace frontend {

using platform::Engine;

ScriptRunner::Next ScriptRunner::Prepare(Engine& e, float frameSeconds) {
    Status status = BeforeFrame(e, frameSeconds);
    if (status == Status::Error) {
        ReportError(e);
        return Next::ScriptError;
    }
    if (status == Status::Finished || e.Failed()) return Next::Stop;
    if (e.QuitRequested()) return Next::Quit;
    return Next::Frame;
}

void ScriptRunner::ReportError(Engine& e) const {
    std::fprintf(stderr, "streak: %s\n", error_.c_str());
    e.events.Emit("error", {{"text", error_}});
}

bool ScriptRunner::Load(const std::string& path) {
    std::stringstream ss;
    if (path == "-") {
        ss << std::cin.rdbuf();
    } else {
        std::error_code ec;
        if (std::filesystem::is_directory(path, ec)) {
            error_ = "script " + path + " is a directory, not a script file";
            return false;
        }
        std::ifstream in(path);
        if (!in) {
            error_ = "script " + path + " cannot be read";
            return false;
        }
        ss << in.rdbuf();
        if (in.bad()) {
            error_ = "script " + path + " cannot be read";
            return false;
        }
    }
    LoadText(ss.str());
    return true;
}

void ScriptRunner::LoadText(const std::string& text) {
    lines_.clear();
    std::stringstream ss(text);
    std::string line;
    while (std::getline(ss, line)) lines_.push_back(line);
    next_ = 0;
}

namespace {
std::string Trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return {};
    size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

std::vector<std::string> Words(const std::string& s) {
    std::vector<std::string> words;
    std::istringstream in(s);
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

bool Seconds(const std::string& token, double& s) { return WholeNumber::Real(token, s) && s >= 0; }

}  // namespace

bool ScriptRunner::Execute(Engine& e, const std::string& raw, size_t lineNo) {
    std::string line = Trim(raw);
    if (line.empty() || line[0] == '#') return true;
    std::string where = "script line " + std::to_string(lineNo) + ": ";
    std::string cmd = line.substr(0, line.find_first_of(" \t"));
    std::string rest = line.size() > cmd.size() ? Trim(line.substr(cmd.size())) : "";
    const std::vector<std::string> args = Words(rest);
    auto fail = [&](const std::string& why) {
        error_ = where + why + " (\"" + line + "\")";
        return false;
    };
    if (cmd == "wait") {
        double s;
        if (args.size() != 1 || !Seconds(args[0], s)) return fail("wait needs a number of seconds");
        secondsLeft_ = s;
    } else if (cmd == "frames") {
        long long n;
        if (args.size() != 1 || !WholeNumber::Integer(args[0], n) || n < 0) return fail("frames needs a count");
        framesLeft_ = n;
        frameLength_ = 0.0f;
    } else if (cmd == "frame") {
        double length;
        long long n = 1;
        if (args.empty() || args.size() > 2 || !WholeNumber::Real(args[0], length) || !(length > 0.0) || length > 1.0)
            return fail("frame needs a length in seconds, above 0 and at most 1");
        if (args.size() == 2 && (!WholeNumber::Integer(args[1], n) || n < 1)) return fail("frame needs a count of at least 1");
        framesLeft_ = n;
        frameLength_ = float(length);
    } else if (cmd == "press") {
        if (rest.empty()) return fail("press needs a button name");
        std::string why;
        if (!ButtonPress::ByName(e, rest, why)) return fail(why);
    } else if (cmd == "key") {
        if (rest.empty()) return fail("key needs a key name");
        if (!platform::KeyTable::IsKey(rest)) return fail("no key named \"" + rest + "\"");
        e.input.Press(rest);
    } else if (cmd == "hold") {
        double s;
        if (args.size() != 2 || !Seconds(args[1], s)) return fail("hold needs a key and a number of seconds");
        if (!platform::KeyTable::IsKey(args[0])) return fail("no key named \"" + args[0] + "\"");
        e.input.SetHeld(args[0], true);
        heldKey_ = args[0];
        secondsLeft_ = s;
    } else if (cmd == "down" || cmd == "up") {
        if (!platform::KeyTable::IsKey(rest)) return fail("no key named \"" + rest + "\"");
        e.input.SetHeld(rest, cmd == "down");
    } else if (cmd == "look") {
        double x, y;
        if (args.size() != 2 || !WholeNumber::Real(args[0], x) || !WholeNumber::Real(args[1], y))
            return fail("look needs X and Y");
        e.input.lookDelta += glm::vec2(float(x), float(y));
    } else if (cmd == "seed") {
        unsigned long long n;
        if (args.size() != 1 || !WholeNumber::Unsigned(args[0], n)) return fail("seed needs a number");
        e.Seed(n);
    } else if (cmd == "joystick") {
        double x, y;
        if (args.size() != 2 || !WholeNumber::Real(args[0], x) || !WholeNumber::Real(args[1], y) || std::abs(x) > 1 ||
            std::abs(y) > 1)
            return fail("joystick needs X and Y in -1..1");
        e.input.joystick = {float(x), float(y)};
    } else if (cmd == "rewarded") {
        if (rest == "complete") e.services->ads.QueueRewardedOutcome(true);
        else if (rest == "close") e.services->ads.QueueRewardedOutcome(false);
        else if (rest == "unavailable") e.services->ads.QueueRewardedOutcome(platform::Ads::Outcome::Unavailable);
        else if (rest == "open") e.services->ads.HoldNextRewarded();
        else return fail("rewarded needs complete, close, unavailable or open");
    } else if (cmd == "focus") {
        if (rest != "lost" && rest != "back") return fail("focus needs lost or back");
        bool focused = rest == "back";
        if (onFocus) onFocus(focused);
        else e.SetFocused(focused);
    } else if (cmd == "state") {
        e.events.Emit("state", platform::StateReport::Collect());
    } else if (cmd == "screenshot") {
        if (rest.empty()) return fail("screenshot needs a name");
        if (onScreenshot) onScreenshot(rest);
    } else {
        return fail("unknown command \"" + cmd + "\"");
    }
    return true;
}

ScriptRunner::Status ScriptRunner::BeforeFrame(Engine& e, float frameSeconds) {
    if (!error_.empty()) return Status::Error;
    coming_.reset();
    for (;;) {
        if (framesLeft_ > 0) {
            --framesLeft_;
            if (frameLength_ > 0.0f) coming_ = frameLength_;
            return Status::Running;
        }
        if (secondsLeft_ > 1e-6) {
            secondsLeft_ -= frameSeconds;
            return Status::Running;
        }
        if (!heldKey_.empty()) {
            e.input.SetHeld(heldKey_, false);
            heldKey_.clear();
        }
        if (next_ >= lines_.size()) return Status::Finished;
        size_t n = next_++;
        if (!Execute(e, lines_[n], n + 1)) return Status::Error;
        if (onLine) onLine(Trim(lines_[n]));
        if (e.Failed() || e.QuitRequested()) return Status::Running;
    }
}

}  // namespace frontend
