#include "app/GameSetup.hpp"

#include <csignal>
#include <cstdlib>
#include <memory>

#include "flow/ChosenLook.hpp"
#include "flow/GameVocabulary.hpp"
#include "flow/PrivacyPolicyScript.hpp"
#include "flow/SettingsFile.hpp"
#include "flow/SoundSettings.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Services.hpp"
#include "platform/data/SceneLoader.hpp"
#include "platform/packages/Ads.hpp"
#include "platform/store/Preferences.hpp"

namespace app {

using nlohmann::json;

int SetUpGame(platform::Engine& e, const frontend::RunOptions& o, frontend::EventWriter* events) {
    if (events) {
        platform::Engine* ep = &e;
        e.events.SetSink([ep, events](const std::string& type, json fields) {
            json line = {{"frame", ep->clock.FrameCount()}, {"time", ep->clock.UnscaledTime()}, {"type", type}};
            for (auto& [k, v] : fields.items())
                if (!line.contains(k)) line[k] = v;  // a field never hides the event's own frame, time or type
            events->Write(line.dump(-1, ' ', false, json::error_handler_t::replace));
        });
    }
    e.events.echo = true;

    std::filesystem::path content = o.contentDir.empty() ? std::filesystem::path(STREAK_DATA_DIR) : std::filesystem::path(o.contentDir);
    try {
        e.settings = game::SettingsFile::Read(content / "settings.json");
    } catch (const std::exception& ex) {
        e.Fail(ex.what());
        std::fprintf(stderr, "streak: %s\n", ex.what());
        return 2;
    }
    if (const char* host = std::getenv("STREAK_CROSSPROMO_HOST"); host && *host) e.settings["crossPromotionHost"] = host;

    std::filesystem::path dataDir = o.dataDir.empty() ? platform::Preferences::DefaultDataDir() : std::filesystem::path(o.dataDir);
    // One copy of the game writes a data folder: a second copy on the same folder would save its own view
    // of the progress over the first one's, so it stops here, before it has read or written anything.
    std::unique_ptr<platform::DataFolderLock> lock;
    {
        std::error_code ec;
        std::filesystem::create_directories(dataDir, ec);
        platform::DataFolderLock::Outcome outcome;
        std::string why;
        lock = platform::DataFolderLock::Take(dataDir, outcome, why);
        if (outcome == platform::DataFolderLock::Outcome::Taken) {
            const std::string message = "Streak City is already running: " + why +
                                        ". Close that copy first (or give this one another --data-dir).";
            e.Fail(message, kFolderInUse);
            std::fprintf(stderr, "streak: %s\n", message.c_str());
            return kFolderInUse;
        }
        if (outcome == platform::DataFolderLock::Outcome::Unusable) e.Log("Could not lock the data folder (" + why + ")");
    }
    e.prefs = std::make_unique<platform::Preferences>(dataDir, [&e](const std::string& w) { e.Log(w); });
    if (lock) e.prefs->Hold(std::move(lock));
    e.prefs->onWrite = [&e](const std::string& k, int v) { e.events.Emit("pref", {{"key", k}, {"value", v}}); };
    // A player is new to the ads package until a first level is won, which unlocks the second.
    platform::Ads::Of(e).isNewPlayer = [&e] { return e.prefs->GetInt(game::keys::LevelsUnlocked) < 2; };
    // The kill drill of the tests: STREAK_KILL_AT_SAVE_STEP=N kills the process outright at the Nth step of
    // saving progress, counting the moment before each save's rename and the moment after it, as a phone
    // killing the app would.
    if (const char* step = std::getenv("STREAK_KILL_AT_SAVE_STEP"); step && *step) {
        auto left = std::make_shared<long long>(std::atoll(step));
        auto countdown = [left] {
            if (--*left == 0) std::raise(SIGKILL);
        };
        e.prefs->beforeRename = countdown;
        e.prefs->afterRename = countdown;
    }

    game::SoundSettings::Restore(e);
    game::ChosenLook::Restore(e);
    if (o.seed) e.Seed(*o.seed);
    e.services->offline = o.offline;
    if (o.online) e.services->reachability = [] { return true; };
    e.scenes.minimumLoadSeconds = o.minimumLoadSeconds;

    // The settings were checked when read: the build list holds at least one scene name.
    std::vector<std::string> build;
    for (auto& s : e.settings["scenes"]) build.push_back(s.get<std::string>());
    e.scenes.SetBuildList(build);
    auto loader = std::make_shared<platform::SceneLoader>(content);
    if (auto limit = e.settings.find("maxSceneObjects"); limit != e.settings.end()) loader->objectLimit = limit->get<int>();
    e.scenes.SetSource(loader);

    std::string first = build[0];
    if (o.level) {
        game::SetLevelNumber(*o.level);
        first = "Game";
        // Straight into a level skips the start-up screen: the ads start as it starts them for a player
        // who answered before, so that the low-health offer's video plays as in a session from the menu.
        game::PrivacyPolicyScript::StartAdsWithStoredAnswer(e);
    }
    if (!o.scene.empty()) first = o.scene;
    if (!e.scenes.LoadNow(first)) {
        std::fprintf(stderr, "streak: %s\n", e.FailMessage().c_str());
        return e.FailStatus();
    }
    return 0;
}

}  // namespace app
