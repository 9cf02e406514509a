#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "platform/data/Describe.hpp"

namespace game {

// data/settings.json, read and checked as scene data is: one description of its fields, unknown keys and
// wrong types refused with the file, the JSON location and the reason.
//   scenes                  the build list: scene names (plain file names of scenes/), at least one
//   gameRateUsLink, moreAppsLink, privacyPolicyLink   http or https addresses the game opens
//   crossPromotionHost      the feed server: a host name, optionally with ":port"
//   interstitialCapSeconds  seconds, 0 or more
//   pauseInterstitialCapSeconds   seconds, 0 or more
//   interstitialsForNewPlayers    true or false
//   maxSceneObjects         the most objects a scene or prefab file may build, at least 1
class SettingsFile {
public:
    // A scene of the build list, a web address, a host: text with its own rule, checked when read.
    struct SceneName {
        std::string text;
    };
    struct Address {
        std::string text;
    };
    struct Host {
        std::string text;
    };
    struct Seconds {
        float value = 0.0f;
    };
    struct Count {
        int value = 0;
    };

    std::vector<SceneName> scenes;
    Address gameRateUsLink, moreAppsLink, privacyPolicyLink;
    Host crossPromotionHost;
    Seconds interstitialCapSeconds, pauseInterstitialCapSeconds;
    bool interstitialsForNewPlayers = false;
    Count maxSceneObjects;

    static void Describe(platform::Describer<SettingsFile>& d);

    // Reads and checks `file`; returns its JSON as the engine keeps it. Throws std::runtime_error
    // ("<file>: <location>: <reason>") for a file that is refused.
    static nlohmann::json Read(const std::filesystem::path& file);
    // Checks settings already parsed (`file` names them in the refusal).
    static void Check(const nlohmann::json& settings, const std::string& file);
};

}  // namespace game

namespace platform {
template <>
struct FieldCodec<game::SettingsFile::SceneName> {
    static void Load(game::SettingsFile::SceneName& v, const nlohmann::json& j, LoadContext&, const std::string& p);
    static nlohmann::json Dump(const game::SettingsFile::SceneName& v) { return v.text; }
};
template <>
struct FieldCodec<game::SettingsFile::Address> {
    static void Load(game::SettingsFile::Address& v, const nlohmann::json& j, LoadContext&, const std::string& p);
    static nlohmann::json Dump(const game::SettingsFile::Address& v) { return v.text; }
};
template <>
struct FieldCodec<game::SettingsFile::Host> {
    static void Load(game::SettingsFile::Host& v, const nlohmann::json& j, LoadContext&, const std::string& p);
    static nlohmann::json Dump(const game::SettingsFile::Host& v) { return v.text; }
};
template <>
struct FieldCodec<game::SettingsFile::Seconds> {
    static void Load(game::SettingsFile::Seconds& v, const nlohmann::json& j, LoadContext&, const std::string& p);
    static nlohmann::json Dump(const game::SettingsFile::Seconds& v) { return v.value; }
};
template <>
struct FieldCodec<game::SettingsFile::Count> {
    static void Load(game::SettingsFile::Count& v, const nlohmann::json& j, LoadContext&, const std::string& p);
    static nlohmann::json Dump(const game::SettingsFile::Count& v) { return v.value; }
};
}  // namespace platform
