/*
 * Reads a script, checks it whole and then plays it between frames. Load and LoadText turn the
 * text into `commands_`; after that Prepare is called once before each frame and, through
 * BeforeFrame, runs commands until one needs time to pass. Such a command only sets a counter
 * (`framesLeft_` or `secondsLeft_`), which later calls use up before the next command gets its
 * turn. `error_` is shared by loading and running, and once set it stops the script until another
 * text is loaded.
 */
#include "frontend/common/ScriptRunner.hpp"

#include <cmath>
#include <cstdio>
#include <sstream>

#include "frontend/common/ButtonPress.hpp"
#include "frontend/common/WholeNumber.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Object.hpp"
#include "platform/core/Services.hpp"
#include "platform/core/StateReport.hpp"
#include "platform/data/RegularFile.hpp"
#include "platform/input/KeyTable.hpp"
#include "platform/packages/Ads.hpp"
#include "platform/ui/Widgets.hpp"

namespace frontend {

using platform::Engine;

// BeforeFrame answers Running when a command made the game fail or quit, so the engine is asked
// here. Failure is tested before quitting: a game that did both ends with Stop. A script error is
// reported on each call, so the caller should stop at the first.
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
    std::string text, reason;
    if (path == "-") {
        if (!platform::RegularFile::ReadStandardInput(kMaxScriptBytes, text, reason)) {
            error_ = "the script on standard input cannot be read (" + reason + ")";
            return false;
        }
    } else if (platform::RegularFile::Read(path, kMaxScriptBytes, text, reason) != platform::RegularFile::Found::Bytes) {
        error_ = "script " + path + " cannot be read (" + reason + ")";
        return false;
    }
    return LoadText(text);
}

namespace {
// Dropping "\r" lets scripts with Windows line ends work: "wait 2\r" becomes "wait 2".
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

bool Seconds(const std::string& token, double& s) {
    return WholeNumber::Decimal(token, s) && s >= 0 && s <= ScriptRunner::kMaxSeconds;
}
bool Drag(const std::string& token, double& d) {
    return WholeNumber::Decimal(token, d) && std::abs(d) <= ScriptRunner::kMaxLook;
}

}  // namespace

bool ScriptRunner::LoadText(const std::string& text) {
    commands_.clear();
    next_ = 0;
    error_.clear();
    // An editor's byte-order mark before the first line is not part of the script.
    const std::string body = text.rfind("\xEF\xBB\xBF", 0) == 0 ? text.substr(3) : text;
    std::stringstream ss(body);
    std::string line;
    // The whole script is checked before its first line runs: a bad line anywhere changes nothing.
    for (size_t lineNo = 1; std::getline(ss, line); ++lineNo) {
        // Parse gives nullopt for a comment as well as for a bad line, so `error_` is what tells
        // them apart. Blank lines and comments count in `lineNo`, which keeps the numbers in
        // messages equal to an editor's.
        std::optional<Command> c = Parse(line, lineNo);
        if (!error_.empty()) {
            commands_.clear();
            return false;
        }
        if (c) commands_.push_back(std::move(*c));
    }
    return true;
}

std::optional<ScriptRunner::Command> ScriptRunner::Parse(const std::string& raw, size_t lineNo) {
    Command c;
    c.line = Trim(raw);
    if (c.line.empty() || c.line[0] == '#') return std::nullopt;
    c.lineNo = lineNo;
    // "press Level 3" gives the name "press", the rest "Level 3" and the words "Level" and "3".
    // Commands that take a name use the rest, so the name may contain spaces; commands with
    // numbers use the words.
    c.name = c.line.substr(0, c.line.find_first_of(" \t"));
    c.rest = c.line.size() > c.name.size() ? Trim(c.line.substr(c.name.size())) : "";
    const std::vector<std::string> args = Words(c.rest);
    auto fail = [&](const std::string& why) {
        error_ = "script line " + std::to_string(lineNo) + ": " + why + " (\"" + c.line + "\")";
        return std::nullopt;
    };
    const std::string limit = std::to_string(int(kMaxSeconds));
    const std::string& cmd = c.name;
    if (cmd == "wait") {
        if (args.size() != 1 || !Seconds(args[0], c.x)) return fail("wait needs a number of seconds, 0 to " + limit);
    } else if (cmd == "frames") {
        if (args.size() != 1 || !WholeNumber::Integer(args[0], c.count) || c.count < 0 || c.count > kMaxFrames)
            return fail("frames needs a count, 0 to " + std::to_string(kMaxFrames));
    } else if (cmd == "frame") {
        c.count = 1;
        // Written as !(x > 0) so that a NaN would be refused as well. Zero must not pass, because
        // BeforeFrame reads a length of 0 as the frontend's own pace.
        if (args.empty() || args.size() > 2 || !WholeNumber::Decimal(args[0], c.x) || !(c.x > 0.0) || c.x > 1.0)
            return fail("frame needs a length in seconds, above 0 and at most 1");
        if (args.size() == 2 && (!WholeNumber::Integer(args[1], c.count) || c.count < 1 || c.count > kMaxFrames))
            return fail("frame needs a count of at least 1 and at most " + std::to_string(kMaxFrames));
    } else if (cmd == "press") {
        if (c.rest.empty()) return fail("press needs a button name");
    } else if (cmd == "key") {
        if (c.rest.empty()) return fail("key needs a key name");
        if (!platform::KeyTable::IsKey(c.rest)) return fail("no key named \"" + c.rest + "\"");
    } else if (cmd == "hold") {
        if (args.size() != 2 || !Seconds(args[1], c.x)) return fail("hold needs a key and a number of seconds, 0 to " + limit);
        if (!platform::KeyTable::IsKey(args[0])) return fail("no key named \"" + args[0] + "\"");
        // Cuts the seconds off, so Execute finds the bare key name in `rest` as it does for `key`
        // and `down`.
        c.rest = args[0];
    } else if (cmd == "down" || cmd == "up") {
        if (!platform::KeyTable::IsKey(c.rest)) return fail("no key named \"" + c.rest + "\"");
    } else if (cmd == "look") {
        if (args.size() != 2 || !Drag(args[0], c.x) || !Drag(args[1], c.y))
            return fail("look needs X and Y, each -" + std::to_string(int(kMaxLook)) + " to " + std::to_string(int(kMaxLook)));
    } else if (cmd == "seed") {
        if (args.size() != 1 || !WholeNumber::Unsigned(args[0], c.seed)) return fail("seed needs a number");
    } else if (cmd == "joystick") {
        if (args.size() != 2 || !WholeNumber::Decimal(args[0], c.x) || !WholeNumber::Decimal(args[1], c.y) ||
            std::abs(c.x) > 1 || std::abs(c.y) > 1)
            return fail("joystick needs X and Y in -1..1");
    } else if (cmd == "rewarded") {
        if (c.rest != "complete" && c.rest != "close" && c.rest != "unavailable" && c.rest != "open")
            return fail("rewarded needs complete, close, unavailable or open");
    } else if (cmd == "focus") {
        if (c.rest != "lost" && c.rest != "back") return fail("focus needs lost or back");
    } else if (cmd == "state") {
        if (!c.rest.empty()) return fail("state takes nothing after it");
    } else if (cmd == "screenshot") {
        if (c.rest.empty()) return fail("screenshot needs a name");
    } else {
        return fail("unknown command \"" + cmd + "\"");
    }
    return c;
}

// Relies on Parse for names and ranges, so the last `else` of a chain can stand for the one word
// left, such as `open` for `rewarded`. Only `press` can fail here, as it depends on what is on the
// screen.
bool ScriptRunner::Execute(Engine& e, const Command& c) {
    const std::string& cmd = c.name;
    const std::string& rest = c.rest;
    auto fail = [&](const std::string& why) {
        error_ = "script line " + std::to_string(c.lineNo) + ": " + why + " (\"" + c.line + "\")";
        return false;
    };
    if (cmd == "wait") {
        secondsLeft_ = c.x;
    } else if (cmd == "frames") {
        framesLeft_ = c.count;
        // Clears the length an earlier `frame` line left behind, which would otherwise set the
        // pace of these frames too.
        frameLength_ = 0.0f;
    } else if (cmd == "frame") {
        framesLeft_ = c.count;
        frameLength_ = float(c.x);
    } else if (cmd == "press") {
        std::string why;
        if (!ButtonPress::ByName(e, rest, why)) return fail(why);
    } else if (cmd == "key") {
        e.input.Press(rest);
    } else if (cmd == "hold") {
        // The key goes down now, and BeforeFrame lets it go once `secondsLeft_` has run out. One
        // `heldKey_` is enough, because no further command runs until then. `hold K 0` is released
        // before any frame passes.
        e.input.SetHeld(rest, true);
        heldKey_ = rest;
        secondsLeft_ = c.x;
    } else if (cmd == "down" || cmd == "up") {
        e.input.SetHeld(rest, cmd == "down");
    } else if (cmd == "look") {
        // Added, not set: `look 10 0` and `look 5 2` ahead of the same frame turn the camera by
        // 15, 2 together.
        e.input.lookDelta += glm::vec2(float(c.x), float(c.y));
    } else if (cmd == "seed") {
        e.Seed(c.seed);
    } else if (cmd == "joystick") {
        e.input.joystick = {float(c.x), float(c.y)};
    } else if (cmd == "rewarded") {
        if (rest == "complete") platform::Ads::Of(e).QueueRewardedOutcome(true);
        else if (rest == "close") platform::Ads::Of(e).QueueRewardedOutcome(false);
        else if (rest == "unavailable") platform::Ads::Of(e).QueueRewardedOutcome(platform::Ads::Outcome::Unavailable);
        else platform::Ads::Of(e).HoldNextRewarded();
    } else if (cmd == "focus") {
        bool focused = rest == "back";
        if (onFocus) onFocus(focused);
        else e.SetFocused(focused);
    } else if (cmd == "state") {
        e.events.Emit("state", platform::StateReport::Collect());
    } else if (cmd == "screenshot") {
        if (onScreenshot) onScreenshot(rest);
    }
    return true;
}

ScriptRunner::Status ScriptRunner::BeforeFrame(Engine& e, float frameSeconds) {
    if (!error_.empty()) return Status::Error;
    // A length holds for one frame only; the next call sets it again while frames of a `frame`
    // line are left.
    coming_.reset();
    for (;;) {
        if (framesLeft_ > 0) {
            --framesLeft_;
            if (frameLength_ > 0.0f) coming_ = frameLength_;
            return Status::Running;
        }
        // The small margin absorbs rounding. Fifty frames of 0.02f add up to slightly less than 1,
        // so `wait 1` has about 0.00000002 s left, which would cost a 51st frame if compared with
        // 0. A wait that ends within a frame takes that whole frame.
        if (secondsLeft_ > 1e-6) {
            secondsLeft_ -= frameSeconds;
            return Status::Running;
        }
        // Comes before the end test, so a `hold` on the last line still lets its key go.
        if (!heldKey_.empty()) {
            e.input.SetHeld(heldKey_, false);
            heldKey_.clear();
        }
        if (next_ >= commands_.size()) return Status::Finished;
        // `c` points into `commands_`, so neither Execute nor `onLine` may load another script
        // while it is in use.
        const Command& c = commands_[next_++];
        if (!Execute(e, c)) return Status::Error;
        if (onLine) onLine(c.line);
        // Leaves the remaining commands unrun once the game has failed or quit; without this, a
        // `press` that quits the game would be followed at once by the next line.
        if (e.Failed() || e.QuitRequested()) return Status::Running;
    }
}

}  // namespace frontend
