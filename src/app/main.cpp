#include <cstdio>

#include "app/GameSetup.hpp"
#include "frontend/headless/HeadlessRunner.hpp"
#include "platform/core/Engine.hpp"
#ifdef STREAK_HAS_DESKTOP
#include "frontend/desktop/DesktopRunner.hpp"
#endif
#ifdef STREAK_HAS_WEB
#include "frontend/web/WebPage.hpp"
#include "frontend/web/WebRunner.hpp"
#endif

#ifdef STREAK_HAS_WEB
// In the page the game outlives main(): the browser calls each frame after it has returned. The page
// passes its query string as the command line; every event goes to the page.
static int RunInPage(const frontend::RunOptions& options) {
    auto* events = new frontend::EventWriter;
    events->onLine = [](const std::string& line) { frontend::WebPage::Event(line); };
    auto* engine = new platform::Engine;
    if (int status = app::SetUpGame(*engine, options, events)) {
        frontend::WebPage::Ended(status);
        return status;
    }
    return frontend::RunWeb(*engine, options);
}
#endif

int main(int argc, char** argv) {
    frontend::RunOptions options;
    std::string error;
    if (!options.Parse(argc, argv, error)) {
        std::fprintf(stderr, "streak: %s\n", error.c_str());
        return 1;
    }
    if (options.help) {
        std::fputs(frontend::RunOptions::Usage().c_str(), stdout);
        return 0;
    }
#ifdef STREAK_HAS_WEB
    return RunInPage(options);
#endif
#ifndef STREAK_HAS_DESKTOP
    if (!options.headless) {
        std::fprintf(stderr, "streak: this build has no window; starting headless (--headless)\n");
        options.headless = true;
    }
#endif
    frontend::EventWriter events;
    if (!options.events.empty() && !events.Open(options.events)) {
        std::fprintf(stderr, "streak: cannot write events to %s\n", options.events.c_str());
        return 1;
    }
    platform::Engine engine;
    if (int status = app::SetUpGame(engine, options, options.events.empty() ? nullptr : &events)) return status;
#ifdef STREAK_HAS_DESKTOP
    if (!options.headless) return frontend::RunDesktop(engine, options);
#endif
    return frontend::RunHeadless(engine, options);
}
