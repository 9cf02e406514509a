#include "frontend/headless/HeadlessRunner.hpp"

#include "frontend/common/RunLoop.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Services.hpp"

namespace frontend {

int RunHeadless(platform::Engine& e, const RunOptions& o) {
    constexpr float kFrame = 1.0f / 60.0f;
    // Frames are not paced: scene switches and download results land on the same frame every run.
    e.scenes.waitForReads = true;
    e.services->waitForDownloads = true;
    RunLoop loop(e, o);
    loop.endWithAutoplay = true;
    if (loop.Start())
        while (!loop.Over() && loop.Step(kFrame)) {
        }
    return loop.Finish();
}

}  // namespace frontend
