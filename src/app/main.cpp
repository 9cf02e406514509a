#include <cstdio>

#include "app/GameSetup.hpp"
#include "frontend/headless/HeadlessRunner.hpp"
#include "platform/core/Engine.hpp"
#ifdef STREAK_HAS_DESKTOP
#include "frontend/desktop/DesktopRunner.hpp"
#endif

int main(int argc, char** argv) {
    frontend::RunOptions options;
    std::string error;
    if (!options.Parse(argc, argv, error)) {
        std::fprintf(stderr, "streak: %s\n", error.c_str());
        return 1;
    }
    if (options.help) {
        std::fputs(frontend::RunOptions::Usage(), stdout);
        return 0;
    }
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
