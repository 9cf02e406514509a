#include "frontend/headless/HeadlessRunner.hpp"

#include "frontend/common/RunLoop.hpp"
#include "platform/core/Engine.hpp"

namespace frontend {

int RunHeadless(platform::Engine& e, const RunOptions& o) {
    constexpr float kFrame = 1.0f / 60.0f;
    e.scenes.waitForReads = true;  // frames are not paced: keep scene switches on the same frame every run
    RunLoop loop(e, o);
    loop.endWithAutoplay = true;
    if (loop.Start())
        while (!loop.Over() && loop.Step(kFrame)) {
        }
    return loop.Finish();
}

}  // namespace frontend
